#include "file/MirrorFile.h"

#include "file/FileException.h"
#include "file/PathRules.h"

#include <vector>

DEFINE_CLASS_INFO(CMirrorFile, CFile)

namespace
{
constexpr const char* TEMP_PREFIX = "QPD";
constexpr DWORD REPLACE_FLAGS = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

ULONGLONG FreeSpaceOf(const char* path)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(GetRootOfPath(path).c_str(), &sectorsPerCluster, &bytesPerSector,
                           &freeClusters, &totalClusters))
        return 0;
    return static_cast<ULONGLONG>(freeClusters) * sectorsPerCluster * bytesPerSector;
}

// Without twice the target's size free, the copy could fill the volume: write in place then.
bool RoomForCopy(const CFileStatus& target)
{
    return FreeSpaceOf(target.m_szFullName) > 2ULL * target.m_size;
}

// A new empty QPDxxxx.TMP in the target's directory, or empty.
std::string CreateTempBeside(const char* fullTargetName)
{
    std::string directory = fullTargetName;
    directory.erase(directory.find_last_of("\\/") + 1);
    char tempName[MAX_PATH];
    if (!GetTempFileNameA(directory.c_str(), TEMP_PREFIX, 0, tempName))
        return {};
    return tempName;
}

// Whether the open replaces the whole of an existing file (target then describes it).
bool ReplacesExisting(const char* name, UINT flags, CFileStatus& target)
{
    return (flags & FM_CREATE) && !(flags & FM_NO_TRUNCATE) && CFile::GetStatus(name, target);
}

// A move onto a target that another program holds open fails as "access denied";
// the user is told that the file is in use, as when it cannot be opened.
LONG ExplainReplaceFailure(const std::string& target, DWORD moveError)
{
    if (moveError != ERROR_ACCESS_DENIED)
        return static_cast<LONG>(moveError);
    HANDLE probe =
        CreateFileA(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE)
    {
        CloseHandle(probe);
        return ERROR_ACCESS_DENIED;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION
                                                     : ERROR_ACCESS_DENIED;
}

void CopyAccessList(const char* from, const char* to)
{
    DWORD needed = 0;
    GetFileSecurityA(from, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0)
        return;
    std::vector<BYTE> descriptor(needed);
    if (GetFileSecurityA(from, DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
        SetFileSecurityA(to, DACL_SECURITY_INFORMATION, descriptor.data());
}
} // namespace

CMirrorFile::~CMirrorFile()
{
    if (IsOpen() || !m_tempName.empty())
        Discard();
}

bool CMirrorFile::OpenPath(const char* name, UINT flags, CFileException* error)
{
    name = name ? name : "";
    m_tempName.clear();
    CFileStatus target;
    if (ReplacesExisting(name, flags, target))
    {
        // Some platforms let a move or a privileged user replace a read-only file: refuse it here.
        if (target.m_attribute & FILE_ATTRIBUTE_READONLY)
        {
            if (error)
                error->TakeOsError(ERROR_ACCESS_DENIED, name);
            return false;
        }
        if (OpenTempBeside(name, flags, target))
            return true;
    }
    return CFile::OpenPath(name, flags, error);
}

bool CMirrorFile::OpenTempBeside(const char* name, UINT flags, const CFileStatus& target)
{
    if ((target.m_attribute & FILE_ATTRIBUTE_DIRECTORY) || !RoomForCopy(target))
        return false;
    m_tempName = CreateTempBeside(target.m_szFullName);
    if (m_tempName.empty())
        return false;
    if (!CFile::OpenPath(m_tempName.c_str(), flags))
    {
        DeleteFileA(m_tempName.c_str());
        m_tempName.clear();
        return false;
    }
    m_fileName = name; // errors name the target, not the temporary file
    CopyTargetTraits(target);
    return true;
}

void CMirrorFile::CopyTargetTraits(const CFileStatus& target)
{
    FILETIME created = FileTimeOf(target.m_ctime);
    SetFileTime(m_hFileHandle, &created, nullptr, nullptr);
    CopyAccessList(target.m_szFullName, m_tempName.c_str());
}

void CMirrorFile::Close()
{
    std::string target = m_fileName;
    if (m_tempName.empty())
    {
        CFile::Close();
        return;
    }
    Flush();
    CFile::Close();
    ReplaceTarget(target);
}

void CMirrorFile::ReplaceTarget(const std::string& target)
{
    if (MoveFileExA(m_tempName.c_str(), target.c_str(), REPLACE_FLAGS))
    {
        m_tempName.clear();
        return;
    }
    DWORD moveError = GetLastError();
    // With the target gone the temporary file holds the only copy of the text: keep it.
    if (GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES)
        m_tempName.clear();
    if (moveError == ERROR_SUCCESS)
        CFileException::RaiseFileError(CFileException::generic, -1);
    CFileException::RaiseFromOsError(ExplainReplaceFailure(target, moveError));
}

void CMirrorFile::Discard()
{
    CFile::Discard();
    if (!m_tempName.empty())
        DeleteFileA(m_tempName.c_str());
    m_tempName.clear();
}
