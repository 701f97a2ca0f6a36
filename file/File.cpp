/*
 * Wraps platform file handles and turns their failures into file exceptions, next to a few helpers
 * for file times, stamps and whole-file writes. Opening translates the mode flags into platform
 * access, sharing and creation values; it reports failure by its result, while seeking, reading,
 * writing, flushing and closing throw. An open CFile holds its handle together with a flag saying
 * whether the destructor closes it. WriteWholeFile and FileStamp work without a CFile and do not
 * throw file exceptions: one returns an error code, the other a stamp that says the file does not
 * exist.
 */
#include "file/File.h"

#include "base/Handles.h"
#include "file/FileException.h"
#include "file/PathRules.h"

DEFINE_CLASS_INFO(CFile, CObject)

namespace
{
// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG EPOCH_OFFSET_TICKS = 116444736000000000ULL;
constexpr ULONGLONG TICKS_PER_SECOND = 10000000ULL;
constexpr BYTE ATTRIBUTE_MASK = 0x7F;

DWORD AccessOf(UINT flags)
{
    switch (flags & FM_ACCESS_MASK)
    {
    case FM_WRITE:
        return GENERIC_WRITE;
    case FM_READ_WRITE:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD SharingOf(UINT flags)
{
    // The flags name what others are denied, the results what they are still allowed: denying
    // writes leaves FILE_SHARE_READ. Compatible and exclusive modes both fall to the default and
    // share nothing.
    switch (flags & FM_SHARE_MASK)
    {
    case FM_SHARE_DENY_WRITE:
        return FILE_SHARE_READ;
    case FM_SHARE_DENY_READ:
        return FILE_SHARE_WRITE;
    case FM_SHARE_DENY_NONE:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return 0;
    }
}

DWORD CreationOf(UINT flags)
{
    if (!(flags & FM_CREATE))
        return OPEN_EXISTING;
    // FM_NO_TRUNCATE counts only together with FM_CREATE: it keeps the content of an existing
    // file, which CREATE_ALWAYS would empty.
    return (flags & FM_NO_TRUNCATE) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

// Text mode and the unused access value are programming errors: such an open fails.
bool ValidFlags(UINT flags)
{
    return !(flags & FM_TEXT_MODE) && (flags & FM_ACCESS_MASK) != FM_ACCESS_MASK;
}
} // namespace

time_t CalendarTimeOf(const FILETIME& fileTime)
{
    ULONGLONG ticks =
        (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // The subtraction is unsigned, so a time before 1970 would wrap to a huge value; it becomes 0
    // instead.
    if (ticks < EPOCH_OFFSET_TICKS)
        return 0;
    // Fractions of a second are cut off: 15000000 ticks after the epoch give 1. Going back through
    // FileTimeOf therefore need not yield the same file time.
    return static_cast<time_t>((ticks - EPOCH_OFFSET_TICKS) / TICKS_PER_SECOND);
}

FILETIME FileTimeOf(time_t calendarTime)
{
    ULONGLONG ticks = static_cast<ULONGLONG>(calendarTime) * TICKS_PER_SECOND + EPOCH_OFFSET_TICKS;
    FILETIME fileTime;
    fileTime.dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return fileTime;
}

DWORD WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // No sharing is granted, so nobody can open the half-written file, and an existing file of
    // that name is emptied.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    // Closes the handle on every return below. The returned GetLastError value is read before this
    // destructor runs, so closing cannot change it.
    OwnedKernelHandle owned(file);
    DWORD written = 0;
    // Empty content skips the write; written stays 0, matches the size, and the empty file counts
    // as a success.
    if (!bytes.empty() &&
        !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return GetLastError();
    if (written != bytes.size())
        return ERROR_DISK_FULL;
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

FileStamp FileStamp::Of(const char* path)
{
    // Asking for attributes only, and sharing everything, allows a stamp to be taken while another
    // program has the file open.
    HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileStamp();
    FileStamp stamp = OfOpenFile(file);
    CloseHandle(file);
    return stamp;
}

FileStamp FileStamp::OfOpenFile(HANDLE file)
{
    FileStamp stamp;
    BY_HANDLE_FILE_INFORMATION info = {};
    // If the query fails the stamp keeps its defaults, so it equals that of a missing file.
    if (GetFileInformationByHandle(file, &info))
    {
        stamp.exists = true;
        stamp.writeTime = info.ftLastWriteTime;
        stamp.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && size == other.size &&
           CompareFileTime(&writeTime, &other.writeTime) == 0;
}

CFile::~CFile()
{
    // A handle that was put into the object without m_bCloseOnDestroy belongs to someone else and
    // is left open.
    if (!IsOpen() || !m_bCloseOnDestroy)
        return;
    try
    {
        Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

bool CFile::OpenPath(const char* path, UINT flags, CFileException* error)
{
    path = path ? path : "";
    bool opened = OpenHandle(path, flags, error);
    // The full name is set after a failed open as well. It has to follow OpenHandle, which stores
    // the path as given and uses that form in the error.
    m_fileName = MakeFullPath(path);
    return opened;
}

bool CFile::OpenHandle(const char* path, UINT flags, CFileException* error)
{
    flags &= ~FM_RAW_MODE;
    if (IsOpen())
        CloseHandle(m_hFileHandle); // a reused object must not leak its old handle
    m_bCloseOnDestroy = false;
    m_hFileHandle = FILE_HANDLE_NONE;
    m_fileName = path;

    HANDLE handle = INVALID_HANDLE_VALUE;
    // Stands as the reason when the flags are refused and the platform is never asked. The cause
    // table has no row for it, so it is reported as generic.
    DWORD osError = ERROR_INVALID_PARAMETER;
    if (ValidFlags(flags))
    {
        // Child processes inherit the handle unless FM_NO_INHERIT is given.
        SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, !(flags & FM_NO_INHERIT)};
        handle = CreateFileA(path, AccessOf(flags), SharingOf(flags), &security, CreationOf(flags),
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        osError = GetLastError();
    }
    if (handle == INVALID_HANDLE_VALUE)
    {
        if (error)
            error->TakeOsError(static_cast<LONG>(osError), path);
        return false;
    }
    m_hFileHandle = handle;
    m_bCloseOnDestroy = true;
    return true;
}

DWORD CFile::Seek(LONG offset, UINT origin)
{
    DWORD position = SetFilePointer(m_hFileHandle, offset, nullptr, origin);
    // 0xFFFFFFFF can also be a real position. The last error is then 0, RaiseFromOsError returns
    // without throwing, and the position is handed back.
    if (position == INVALID_SET_FILE_POINTER)
        CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()));
    return position;
}

DWORD CFile::Length()
{
    DWORD current = Seek(0, SEEK_FROM_CURRENT);
    DWORD length = Seek(0, SEEK_FROM_END);
    Seek(static_cast<LONG>(current), SEEK_FROM_START);
    return length;
}

UINT CFile::Read(void* buffer, UINT count)
{
    // A request for nothing returns 0 without touching the handle. The archive's fill loop relies
    // on this to stop once its buffer is full.
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFileHandle, buffer, count, &read, nullptr))
        CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()));
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFileHandle, buffer, count, &written, nullptr))
        CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()), m_fileName.c_str());
    // The platform reported success but took fewer bytes than given. There is no error code to
    // pass on, hence -1.
    if (written < count)
        CFileException::RaiseFileError(CFileException::diskFull, -1, m_fileName.c_str());
}

void CFile::Flush()
{
    if (IsOpen() && !FlushFileBuffers(m_hFileHandle))
        CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()), m_fileName.c_str());
}

void CFile::Close()
{
    bool closed = true;
    DWORD osError = 0;
    if (IsOpen())
    {
        closed = CloseHandle(m_hFileHandle) != FALSE;
        osError = GetLastError();
    }
    // The fields are cleared before the throw, so even after a failed close the object can be
    // reused and its destructor does not close the handle again.
    m_hFileHandle = FILE_HANDLE_NONE;
    m_bCloseOnDestroy = false;
    m_fileName.clear();
    if (!closed)
        CFileException::RaiseFromOsError(static_cast<LONG>(osError));
}

void CFile::Discard()
{
    // Unlike Close, this ignores a failure and does not throw, which suits cleaning up after
    // another error.
    if (IsOpen())
        CloseHandle(m_hFileHandle);
    m_hFileHandle = FILE_HANDLE_NONE;
    m_bCloseOnDestroy = false;
    m_fileName.clear();
}

bool CFile::GetStatus(const char* path, CFileStatus& status)
{
    bool ok = false;
    std::string fullName = MakeFullPath(path, &ok);
    if (!ok)
    {
        status.m_szFullName[0] = '\0';
        return false;
    }
    lstrcpynA(status.m_szFullName, fullName.c_str(), MAX_PATH);

    // The directory entry is read without opening the file, so the sharing mode of a program that
    // holds it does not matter.
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(fullName.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);

    status.m_attribute = static_cast<BYTE>(entry.dwFileAttributes & ATTRIBUTE_MASK);
    status.m_size = entry.nFileSizeLow;
    status.m_mtime = CalendarTimeOf(entry.ftLastWriteTime);
    status.m_ctime = CalendarTimeOf(entry.ftCreationTime);
    status.m_atime = CalendarTimeOf(entry.ftLastAccessTime);
    // Some file systems keep no creation or access time. A zero file time arrives here as 0, and
    // the last write time takes its place.
    if (status.m_ctime == 0)
        status.m_ctime = status.m_mtime;
    if (status.m_atime == 0)
        status.m_atime = status.m_mtime;
    return true;
}

void CFile::RemovePath(const char* path)
{
    if (!DeleteFileA(path))
        CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()));
}

void CFile::RenamePath(const char* oldPath, const char* newPath)
{
    // MoveFileA does not replace an existing file, so a taken newPath ends in an exception.
    if (!MoveFileA(oldPath, newPath))
        CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()));
}
