#pragma once

#include <windows.h>

#include <memory>

class CFile;
class CDocument;

// Archive modes.
constexpr UINT AM_STORE = 0;
constexpr UINT AM_LOAD = 1;
constexpr UINT AM_NO_FLUSH_ON_DESTROY = 2;

constexpr UINT ARCHIVE_MIN_BUFFER = 128;
constexpr UINT ARCHIVE_DEFAULT_BUFFER = 4096;

// A buffered reader or writer over a CFile. Reads may run ahead of what was
// delivered; Flush and Close give those bytes back to the file.
class CArchive
{
public:
    CArchive(CFile* file, UINT mode, UINT bufferSize = ARCHIVE_DEFAULT_BUFFER,
             void* buffer = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // The document that streams through the archive.
    CDocument* m_pDocument = nullptr;

    bool IsLoading() const { return (m_nMode & AM_LOAD) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_pFile; }

    // Fewer than count bytes only at the end of the file.
    UINT Read(void* destination, UINT count);
    void Write(const void* source, UINT count);
    void Flush();
    void Close();

private:
    UINT ReadStraight(BYTE* destination, UINT count);
    UINT FillBuffer(UINT needed);
    UINT TakeFromBuffer(BYTE* destination, UINT count);
    UINT PutIntoBuffer(const BYTE* source, UINT count);
    void WriteBuffer();
    const char* FileName() const;

    UINT m_nMode;
    CFile* m_pFile;
    UINT m_nBufSize;
    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
};
