#include "file/MirrorFile.h"

#include "file/FileException.h"

#include <cstring>

DEFINE_CLASS_INFO(CMirrorFile, CFile)

// The existing file a save replaces, as found before anything is written.
struct CMirrorFile::Target
{
    const char* name = nullptr; // as the caller passed it
    std::string real;           // past any symbolic link
    BY_HANDLE_FILE_INFORMATION info = {};
};

namespace
{
constexpr const char* TEMP_PREFIX = "QPD";
constexpr DWORD REPLACE_FLAGS = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr SECURITY_INFORMATION OWNER_AND_ACCESS =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
constexpr const char* LOCAL_PREFIX = "\\\\?\\";
constexpr const char* NETWORK_PREFIX = "\\\\?\\UNC\\";

// "\\?\C:\x" is "C:\x" and "\\?\UNC\server\x" is "\\server\x".
std::string WithoutLongPathPrefix(const std::string& path)
{
    if (path.rfind(NETWORK_PREFIX, 0) == 0)
        return "\\\\" + path.substr(strlen(NETWORK_PREFIX));
    if (path.rfind(LOCAL_PREFIX, 0) == 0)
        return path.substr(strlen(LOCAL_PREFIX));
    return path;
}

// Finds the existing file name names; false when there is none to replace.
bool FindTarget(const char* name, BY_HANDLE_FILE_INFORMATION& info, std::string& real)
{
    HANDLE file = CreateFileA(name, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool found = GetFileInformationByHandle(file, &info) != FALSE;
    char path[MAX_PATH] = "";
    DWORD length = GetFinalPathNameByHandleA(file, path, MAX_PATH, FILE_NAME_NORMALIZED);
    real = length > 0 && length < MAX_PATH ? WithoutLongPathPrefix(path) : name;
    CloseHandle(file);
    return found;
}

// Owner and access list as the platform describes them; empty when it cannot tell.
std::vector<BYTE> SecurityOf(const char* path)
{
    DWORD needed = 0;
    GetFileSecurityA(path, OWNER_AND_ACCESS, nullptr, 0, &needed);
    std::vector<BYTE> descriptor(needed);
    if (needed == 0 ||
        !GetFileSecurityA(path, OWNER_AND_ACCESS, descriptor.data(), needed, &needed))
        descriptor.clear();
    return descriptor;
}

// Copying an access list onto a new file is not faithful everywhere (under
// Wine it widens the Unix mode): a temporary file is used only when it
// already has the target's owner and access list, or neither has any.
bool SameSecurity(const char* a, const char* b)
{
    return SecurityOf(a) == SecurityOf(b);
}

// A new empty QPDxxxx.TMP in the directory of path, or empty.
std::string CreateTempBeside(const std::string& path)
{
    std::string directory = path;
    directory.erase(directory.find_last_of("\\/") + 1);
    char tempName[MAX_PATH];
    if (!GetTempFileNameA(directory.c_str(), TEMP_PREFIX, 0, tempName))
        return {};
    return tempName;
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
    m_inPlace = false;
    m_oldBytes.clear();
    Target target;
    target.name = name;
    bool replaces = (flags & FM_CREATE) && !(flags & FM_NO_TRUNCATE) &&
                    FindTarget(name, target.info, target.real) &&
                    !(target.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!replaces)
        return CFile::OpenPath(name, flags, error);
    // Some platforms let a move or a privileged user replace a read-only file: refuse it here.
    if (target.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
    {
        if (error)
            error->TakeOsError(ERROR_ACCESS_DENIED, name);
        return false;
    }
    if (target.info.nNumberOfLinks <= 1 && OpenTempBeside(target, flags))
        return true;
    return OpenInPlace(name, flags, error);
}

bool CMirrorFile::OpenTempBeside(const Target& target, UINT flags)
{
    m_tempName = CreateTempBeside(target.real);
    if (m_tempName.empty())
        return false;
    if (!SameSecurity(target.real.c_str(), m_tempName.c_str()) ||
        !OpenHandle(m_tempName.c_str(), flags))
    {
        DeleteFileA(m_tempName.c_str());
        m_tempName.clear();
        return false;
    }
    m_fileName = target.name; // errors name the target, not the temporary file
    m_realTarget = target.real;
    m_targetAttributes = target.info.dwFileAttributes & KEPT_ATTRIBUTES;
    SetFileTime(m_hFileHandle, &target.info.ftCreationTime, nullptr, nullptr);
    return true;
}

bool CMirrorFile::OpenInPlace(const char* name, UINT flags, CFileException* error)
{
    if (!OpenHandle(name, flags | FM_NO_TRUNCATE, error))
        return false;
    try
    {
        m_oldBytes.resize(Length());
        DWORD read = 0;
        if (!m_oldBytes.empty() &&
            (!ReadFile(m_hFileHandle, m_oldBytes.data(), static_cast<DWORD>(m_oldBytes.size()),
                       &read, nullptr) ||
             read != m_oldBytes.size()))
            CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()), name);
        Seek(0, SEEK_FROM_START);
    }
    catch (CException* e)
    {
        auto* fileError =
            e->IsKindOf(&CFileException::classInfo) ? static_cast<CFileException*>(e) : nullptr;
        if (error)
            error->TakeOsError(fileError ? fileError->m_lOsError : ERROR_NOT_ENOUGH_MEMORY, name);
        e->Delete();
        CFile::Discard();
        return false;
    }
    m_inPlace = true;
    return true;
}

void CMirrorFile::Close()
{
    if (m_inPlace)
    {
        // The new text may be shorter than the old.
        if (!SetEndOfFile(m_hFileHandle))
            CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()), m_fileName.c_str());
        Flush();
        m_inPlace = false;
        m_oldBytes.clear();
    }
    if (m_tempName.empty())
    {
        CFile::Close();
        return;
    }
    Flush();
    CFile::Close();
    SetFileAttributesA(m_tempName.c_str(),
                       m_targetAttributes ? m_targetAttributes : FILE_ATTRIBUTE_NORMAL);
    ReplaceTarget();
}

void CMirrorFile::ReplaceTarget()
{
    if (MoveFileExA(m_tempName.c_str(), m_realTarget.c_str(), REPLACE_FLAGS))
    {
        m_tempName.clear();
        return;
    }
    DWORD moveError = GetLastError();
    // With the target gone the temporary file holds the only copy of the text: keep it.
    if (GetFileAttributesA(m_realTarget.c_str()) == INVALID_FILE_ATTRIBUTES)
        m_tempName.clear();
    if (moveError == ERROR_SUCCESS)
        CFileException::RaiseFileError(CFileException::generic, -1);
    CFileException::RaiseFromOsError(ExplainReplaceFailure(m_realTarget, moveError));
}

void CMirrorFile::PutOldBytesBack()
{
    DWORD written = 0;
    SetFilePointer(m_hFileHandle, 0, nullptr, FILE_BEGIN);
    if (!m_oldBytes.empty())
        WriteFile(m_hFileHandle, m_oldBytes.data(), static_cast<DWORD>(m_oldBytes.size()), &written,
                  nullptr);
    SetEndOfFile(m_hFileHandle);
    FlushFileBuffers(m_hFileHandle);
    m_oldBytes.clear();
    m_inPlace = false;
}

void CMirrorFile::Discard()
{
    if (m_inPlace && IsOpen())
        PutOldBytesBack();
    CFile::Discard();
    if (!m_tempName.empty())
        DeleteFileA(m_tempName.c_str());
    m_tempName.clear();
}
