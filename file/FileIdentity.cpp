#include "file/FileIdentity.h"

#include "base/Handles.h"
#include "file/PathRules.h"

FileIdentity FileIdentity::Of(const char* path)
{
    if (!path || !*path)
        return FileIdentity();
    // No read or write access: sharing modes of other openers do not refuse it.
    HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileIdentity();
    OwnedKernelHandle owned(file);
    return OfOpenFile(file);
}

FileIdentity FileIdentity::OfOpenFile(HANDLE file)
{
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info))
        return identity;
    identity.m_known = true;
    identity.m_volumeSerial = info.dwVolumeSerialNumber;
    identity.m_indexHigh = info.nFileIndexHigh;
    identity.m_indexLow = info.nFileIndexLow;
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return m_known && other.m_known && m_volumeSerial == other.m_volumeSerial &&
           m_indexHigh == other.m_indexHigh && m_indexLow == other.m_indexLow;
}

bool SameFile(const char* a, const char* b)
{
    if (SamePath(a, b))
        return true;
    // An unknown identity is no file's: the second name is not asked about (an
    // untitled document's empty path beside each file opened).
    FileIdentity first = FileIdentity::Of(a);
    return first.Known() && first == FileIdentity::Of(b);
}
