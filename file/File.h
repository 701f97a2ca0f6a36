#pragma once

#include <windows.h>

#include <ctime>
#include <string>

#include "base/Object.h"

class CFileException;

// Mode flags of CFile::OpenPath: one value from each group.
constexpr UINT FM_READ = 0x0000;
constexpr UINT FM_WRITE = 0x0001;
constexpr UINT FM_READ_WRITE = 0x0002;
constexpr UINT FM_ACCESS_MASK = 0x0003;
constexpr UINT FM_SHARE_COMPAT = 0x0000;
constexpr UINT FM_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT FM_SHARE_DENY_WRITE = 0x0020;
constexpr UINT FM_SHARE_DENY_READ = 0x0030;
constexpr UINT FM_SHARE_DENY_NONE = 0x0040;
constexpr UINT FM_SHARE_MASK = 0x0070;
constexpr UINT FM_NO_INHERIT = 0x0080;
constexpr UINT FM_CREATE = 0x1000;
constexpr UINT FM_NO_TRUNCATE = 0x2000;
constexpr UINT FM_TEXT_MODE = 0x4000; // not supported: every file is raw
constexpr UINT FM_RAW_MODE = 0x8000;  // accepted and ignored

// Origins of CFile::Seek.
constexpr UINT SEEK_FROM_START = FILE_BEGIN;
constexpr UINT SEEK_FROM_CURRENT = FILE_CURRENT;
constexpr UINT SEEK_FROM_END = FILE_END;

const HANDLE FILE_HANDLE_NONE = INVALID_HANDLE_VALUE;

// A directory entry as GetStatus finds it; times are calendar seconds (UTC).
struct CFileStatus
{
    time_t m_ctime = 0;
    time_t m_mtime = 0;
    time_t m_atime = 0;
    DWORD m_size = 0;
    BYTE m_attribute = 0;
    char m_szFullName[MAX_PATH] = {};
};

// What tells whether another program changed a file: its last write time and size.
struct FileStamp
{
    bool exists = false;
    FILETIME writeTime = {};
    ULONGLONG size = 0;

    // The file a path names, through any symbolic link.
    static FileStamp Of(const char* path);
    static FileStamp OfOpenFile(HANDLE file);
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A thin object over a platform file handle: every platform failure becomes
// a file exception.
class CFile : public CObject
{
    DECLARE_CLASS_INFO()

public:
    CFile() = default;
    ~CFile() override;

    HANDLE m_hFileHandle = FILE_HANDLE_NONE;
    bool m_bCloseOnDestroy = false;
    std::string m_fileName;

    // False on failure; error (if given) then tells why, naming path as passed.
    virtual bool OpenPath(const char* path, UINT flags, CFileException* error = nullptr);
    virtual DWORD Seek(LONG offset, UINT origin);
    virtual DWORD Length();
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual void Discard();
    virtual void Flush();
    virtual void Close();

    bool IsOpen() const { return m_hFileHandle != FILE_HANDLE_NONE; }

    static bool GetStatus(const char* path, CFileStatus& status);

protected:
    // OpenPath without making the name canonical: m_fileName is path as given.
    bool OpenHandle(const char* path, UINT flags, CFileException* error = nullptr);

public:
    static void RemovePath(const char* path);
    static void RenamePath(const char* oldPath, const char* newPath);
};

// Writes bytes as the whole of a new file and flushes it: 0, or the platform's
// error (a short write counts as a full disk).
DWORD WriteWholeFile(const std::string& path, const std::string& bytes);

// Calendar seconds of a platform file time; 0 for a zero file time.
time_t CalendarTimeOf(const FILETIME& fileTime);
FILETIME FileTimeOf(time_t calendarTime);
