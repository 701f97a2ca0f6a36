/*
 * Streams bytes between callers and a CFile through one buffer, which serves either reading or
 * writing for the archive's whole life. Three pointers describe it: start, current position and
 * limit. When loading, the bytes between current and limit are read but undelivered; when storing,
 * that span is free room. Requests use the buffer first, move whole multiples of its size directly
 * to or from the file, and pass the remainder through the buffer again. Close must run, directly
 * or from the destructor, for the last stored bytes to reach the file.
 */
#include "file/Archive.h"

#include "file/ArchiveException.h"
#include "base/Exception.h"
#include "file/File.h"

#include <algorithm>
#include <cstring>
#include <new>

CArchive::CArchive(CFile* file, UINT mode, UINT bufferSize, void* buffer)
    : m_nMode(mode), m_pFile(file), m_nBufSize(std::max(bufferSize, ARCHIVE_MIN_BUFFER))
{
    // No file of ours hands out a buffer of its own, so the archive always buffers.
    if (buffer)
        m_lpBufStart = static_cast<BYTE*>(buffer);
    else
    {
        m_ownBuffer.reset(new (std::nothrow) BYTE[m_nBufSize]);
        if (!m_ownBuffer)
            ThrowMemoryException();
        m_lpBufStart = m_ownBuffer.get();
    }
    m_lpBufCur = m_lpBufStart;
    // A loading archive starts with limit equal to start, meaning nothing to deliver, so the first
    // Read goes to the file. A storing one starts with the whole buffer free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive()
{
    if (!m_pFile || (m_nMode & AM_NO_FLUSH_ON_DESTROY))
        return;
    // An exception must not leave a destructor, so a failure here is dropped. Callers who need to
    // know about it call Close themselves first.
    try
    {
        Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

const char* CArchive::FileName() const
{
    return m_pFile ? m_pFile->m_fileName.c_str() : nullptr;
}

UINT CArchive::Read(void* destination, UINT count)
{
    if (!IsLoading())
        CArchiveException::RaiseArchiveError(CArchiveException::writeOnly, FileName());
    auto* out = static_cast<BYTE*>(destination);
    UINT left = count - TakeFromBuffer(out, count);
    if (left == 0)
        return count;

    // Whole buffers go straight into the destination.
    UINT straight = left - left % m_nBufSize;
    // With a 4096-byte buffer and 10000 bytes left, 8192 are read here and the other 1808 come
    // through the buffer.
    UINT got = ReadStraight(out + (count - left), straight);
    left -= got;
    if (got < straight || left == 0)
        return count - left;

    FillBuffer(left);
    left -= TakeFromBuffer(out + (count - left), left);
    return count - left;
}

UINT CArchive::ReadStraight(BYTE* destination, UINT count)
{
    UINT got = 0;
    while (got < count)
    {
        // The file may deliver less than asked for, so only a read of 0 counts as its end.
        UINT read = m_pFile->Read(destination + got, count - got);
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

// Asks for a whole buffer, and again while data keeps coming and the needed
// bytes are not there yet.
UINT CArchive::FillBuffer(UINT needed)
{
    UINT filled = 0;
    UINT read;
    do
    {
        read = m_pFile->Read(m_lpBufStart + filled, m_nBufSize - filled);
        filled += read;
    } while (read != 0 && filled < needed);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + filled;
    return filled;
}

UINT CArchive::TakeFromBuffer(BYTE* destination, UINT count)
{
    UINT take = std::min(count, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    if (take)
        memcpy(destination, m_lpBufCur, take);
    m_lpBufCur += take;
    return take;
}

void CArchive::Write(const void* source, UINT count)
{
    if (!IsStoring())
        CArchiveException::RaiseArchiveError(CArchiveException::readOnly, FileName());
    const auto* in = static_cast<const BYTE*>(source);
    UINT left = count - PutIntoBuffer(in, count);
    if (left == 0)
        return;

    // The buffer is full here, and its bytes come before the rest of the source, so they must be
    // written first to keep the order.
    WriteBuffer();
    UINT straight = left - left % m_nBufSize;
    if (straight)
        m_pFile->Write(in + (count - left), straight);
    left -= straight;
    PutIntoBuffer(in + (count - left), left);
}

UINT CArchive::PutIntoBuffer(const BYTE* source, UINT count)
{
    UINT put = std::min(count, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    if (put)
        memcpy(m_lpBufCur, source, put);
    m_lpBufCur += put;
    return put;
}

void CArchive::WriteBuffer()
{
    UINT pending = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
    // The position is reset before the write, so if the write throws, a later Flush or Close does
    // not write the same bytes again.
    m_lpBufCur = m_lpBufStart;
    if (pending)
        m_pFile->Write(m_lpBufStart, pending);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsStoring())
    {
        WriteBuffer();
        return;
    }
    // Give back what was read ahead but not delivered.
    LONG unread = static_cast<LONG>(m_lpBufMax - m_lpBufCur);
    // The unread count has to be taken before this reset. After 4096 bytes read and 100 delivered,
    // the file moves back by 3996.
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    if (unread)
        m_pFile->Seek(-unread, SEEK_FROM_CURRENT);
}

void CArchive::Close()
{
    Flush();
    // Only the link is cut; the file stays open for its owner. A second Close finds no file and
    // does nothing.
    m_pFile = nullptr;
}
