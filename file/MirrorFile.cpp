#include "file/MirrorFile.h"

#include "base/Platform.h"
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
constexpr UINT TEMP_NAMES = 0xFFFF; // QPD1.TMP to QPDFFFF.TMP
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

std::string DirectoryOf(const std::string& path)
{
    return path.substr(0, path.find_last_of("\\/") + 1);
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
    m_record.Finish();
}

bool CMirrorFile::OpenPath(const char* name, UINT flags, CFileException* error)
{
    name = name ? name : "";
    m_tempName.clear();
    m_inPlace = false;
    m_oldBytes.clear();
    m_newText.clear();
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
    // Under Wine a new file cannot take the old Unix mode: there every save is in place.
    if (!Platform().wine && target.info.nNumberOfLinks <= 1 && OpenTempBeside(target, flags))
        return true;
    return OpenInPlace(target, flags, error);
}

bool CMirrorFile::OpenTempBeside(const Target& target, UINT flags)
{
    m_tempName = CreateRecordedTemp(DirectoryOf(target.real));
    if (m_tempName.empty())
        return false;
    if (!SameSecurity(target.real.c_str(), m_tempName.c_str()) ||
        !OpenHandle(m_tempName.c_str(), flags))
    {
        DeleteFileA(m_tempName.c_str());
        m_record.ForgetTemporary(m_tempName);
        m_tempName.clear();
        return false;
    }
    m_fileName = target.name; // errors name the target, not the temporary file
    m_realTarget = target.real;
    m_targetAttributes = target.info.dwFileAttributes & KEPT_ATTRIBUTES;
    SetFileTime(m_hFileHandle, &target.info.ftCreationTime, nullptr, nullptr);
    return true;
}

bool CMirrorFile::OpenInPlace(const Target& target, UINT flags, CFileException* error)
{
    if (!OpenHandle(target.name, flags | FM_NO_TRUNCATE, error))
        return false;
    try
    {
        m_oldBytes.resize(Length());
        DWORD read = 0;
        if (!m_oldBytes.empty() &&
            (!ReadFile(m_hFileHandle, m_oldBytes.data(), static_cast<DWORD>(m_oldBytes.size()),
                       &read, nullptr) ||
             read != m_oldBytes.size()))
            CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()), target.name);
    }
    catch (CException* e)
    {
        auto* fileError =
            e->IsKindOf(&CFileException::classInfo) ? static_cast<CFileException*>(e) : nullptr;
        if (error)
            error->TakeOsError(fileError ? fileError->m_lOsError : ERROR_NOT_ENOUGH_MEMORY,
                               target.name);
        e->Delete();
        CFile::Discard();
        return false;
    }
    m_realTarget = target.real;
    m_inPlace = true;
    return true;
}

void CMirrorFile::Write(const void* buffer, UINT count)
{
    if (m_inPlace)
        m_newText.append(static_cast<const char*>(buffer), count);
    else
        CFile::Write(buffer, count);
}

void CMirrorFile::Close()
{
    if (m_inPlace)
    {
        RewriteInPlace();
        CFile::Close();
        return;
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
    m_record.Finish();
}

// The name is recorded before the file exists, so that no kill can leave one unrecorded.
std::string CMirrorFile::CreateRecordedTemp(const std::string& directory)
{
    if (directory.empty())
        return {};
    const UINT first = GetTickCount();
    for (UINT tried = 0; tried < TEMP_NAMES; ++tried)
    {
        UINT unique = (first + tried) % TEMP_NAMES + 1;
        char name[MAX_PATH];
        if (!GetTempFileNameA(directory.c_str(), TEMP_PREFIX, unique, name))
            return {};
        if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES)
            continue;
        m_record.NoteTemporary(name);
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE)
        {
            CloseHandle(file);
            return name;
        }
        m_record.ForgetTemporary(name);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        {
            SetLastError(error);
            return {};
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

std::string CMirrorFile::WriteCopy()
{
    DWORD firstError = 0;
    for (const std::string& folder : {DirectoryOf(m_realTarget), SaveRecord::Folder()})
    {
        std::string copy = CreateRecordedTemp(folder);
        DWORD failure = copy.empty() ? GetLastError() : 0;
        if (!copy.empty())
        {
            failure = WriteWholeFile(copy, m_newText);
            if (failure == 0)
                return copy;
            DeleteFileA(copy.c_str());
            m_record.ForgetTemporary(copy);
        }
        if (firstError == 0)
            firstError = failure;
    }
    CFileException::RaiseFromOsError(firstError ? static_cast<LONG>(firstError) : ERROR_DISK_FULL,
                                     m_fileName.c_str());
    return {};
}

// The file itself is touched only once the copy and the record are on disk.
void CMirrorFile::RewriteInPlace()
{
    std::string copy = WriteCopy();
    if (!m_record.NoteRewrite(m_realTarget, copy, static_cast<DWORD>(m_newText.size())))
    {
        DWORD recordError = GetLastError();
        DeleteFileA(copy.c_str());
        m_record.Finish();
        CFileException::RaiseFromOsError(
            recordError ? static_cast<LONG>(recordError) : ERROR_DISK_FULL, m_fileName.c_str());
    }
    try
    {
        Seek(0, SEEK_FROM_START);
        CFile::Write(m_newText.data(), static_cast<UINT>(m_newText.size()));
        if (!SetEndOfFile(m_hFileHandle))
            CFileException::RaiseFromOsError(static_cast<LONG>(GetLastError()), m_fileName.c_str());
        Flush();
    }
    catch (CException*)
    {
        // With the old bytes back the copy is of no use; otherwise the next start completes it.
        if (PutOldBytesBack())
        {
            DeleteFileA(copy.c_str());
            m_record.Finish();
        }
        else
            m_record.Keep();
        throw;
    }
    m_inPlace = false;
    m_oldBytes.clear();
    m_newText.clear();
    DeleteFileA(copy.c_str());
    m_record.Finish();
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

bool CMirrorFile::PutOldBytesBack()
{
    m_inPlace = false;
    DWORD written = 0;
    bool back = SetFilePointer(m_hFileHandle, 0, nullptr, FILE_BEGIN) == 0 &&
                (m_oldBytes.empty() ||
                 (WriteFile(m_hFileHandle, m_oldBytes.data(), static_cast<DWORD>(m_oldBytes.size()),
                            &written, nullptr) &&
                  written == m_oldBytes.size())) &&
                SetEndOfFile(m_hFileHandle) && FlushFileBuffers(m_hFileHandle);
    m_oldBytes.clear();
    return back;
}

void CMirrorFile::Discard()
{
    m_inPlace = false;
    m_oldBytes.clear();
    m_newText.clear();
    CFile::Discard();
    if (!m_tempName.empty())
        DeleteFileA(m_tempName.c_str());
    m_tempName.clear();
    m_record.Finish();
}
