/*
 * Checks, joins, canonicalizes, compares and shortens path strings, and asks the platform where
 * the text alone cannot answer. MakeFullPath takes an answer from a live FullPathScope if there is
 * one, and otherwise has WorkOutFullPath ask the file system. The root from GetRootOfPath tells
 * WorkOutFullPath which volume to query and JoinPath where the removal of dots must stop.
 * FindBackslash and FileNameOffset walk from the start of the text and step over double-byte
 * pairs, because a second byte can have the value of '\'.
 */
#include "file/PathRules.h"

#include "base/Platform.h"
#include "file/FileConstants.h"
#include "file/FullPathScope.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shellapi.h>

#include <mbctype.h>

#include <cstring>
#include <vector>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Owns a COM interface pointer.
template <class T> class ComPtr
{
public:
    ~ComPtr()
    {
        if (m_p)
            m_p->Release();
    }
    // Call this on an empty pointer: an interface written over another one would leave the first
    // unreleased.
    T** Receive() { return &m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

class ComScope
{
public:
    // A repeated CoInitialize also succeeds and needs its own CoUninitialize; a failed one must
    // not be balanced, hence m_ok.
    ComScope() : m_ok(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (m_ok)
            CoUninitialize();
    }

private:
    bool m_ok;
};

constexpr size_t DRIVE_PREFIX_LENGTH = 2;   // "C:"
constexpr size_t ROOT_DIRECTORY_LENGTH = 3; // "C:\"
constexpr const char* ELLIPSIS = "\\...";

bool IsLeadByte(char c)
{
    return _ismbblead(static_cast<unsigned char>(c)) != 0;
}

// First '\' at or after from, never the second byte of a double-byte character.
size_t FindBackslash(const std::string& path, size_t from)
{
    // The walk starts at 0 even when from is larger, since starting inside a pair would mistake a
    // second byte for a character.
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (path[i] == '\\' && i >= from)
            return i;
        if (IsLeadByte(path[i]))
            ++i;
    }
    return std::string::npos;
}

} // namespace

std::string CutPath(const char* path)
{
    std::string text = path ? path : "";
    if (text.size() > static_cast<size_t>(PATH_MAX_CHARS))
        text.resize(PATH_MAX_CHARS);
    return text;
}

namespace
{
const char* const DEVICE_NAMES[] = {"CON", "PRN", "AUX", "NUL"};
const char* const NUMBERED_DEVICES[] = {"COM", "LPT"};
constexpr size_t NUMBERED_DEVICE_LENGTH = 4; // "COM1"

bool HasWildcards(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

// The last name of a path up to its first dot, without trailing blanks or colon.
std::string BaseNameOf(const std::string& path)
{
    size_t start = path.find_last_of("\\/");
    start = start == std::string::npos ? 0 : start + 1;
    if (path.size() > start + 1 && path[start + 1] == ':')
        start += 2; // "C:CON"
    // Without a dot the count becomes huge and substr takes the rest. "C:\aux.txt" gives "aux" and
    // "LPT1:" gives "LPT1" once the colon is dropped.
    std::string base = path.substr(start, path.find('.', start) - start);
    while (!base.empty() && (base.back() == ' ' || base.back() == ':'))
        base.pop_back();
    return base;
}

bool IsDeviceName(const std::string& base)
{
    for (const char* device : DEVICE_NAMES)
        if (lstrcmpiA(base.c_str(), device) == 0)
            return true;
    // "COM1" to "COM9" go on to the comparison; "COM0" and "COM10" are ordinary names.
    if (base.size() != NUMBERED_DEVICE_LENGTH || base[3] < '1' || base[3] > '9')
        return false;
    for (const char* device : NUMBERED_DEVICES)
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, base.c_str(), 3, device, 3) ==
            CSTR_EQUAL)
            return true;
    return false;
}

// The platform either asks for a larger buffer or, under Wine, fails with
// "file name too long" and no size at all.
bool FullPathTooLong(const std::string& path)
{
    DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return GetLastError() == ERROR_FILENAME_EXCED_RANGE;
    // The size asked for includes the terminating null, so it is compared with the buffer size and
    // not with the character limit.
    return needed > static_cast<DWORD>(PATH_BUFFER);
}
} // namespace

// The first problem found is the one reported: a path that is too long and has wildcards gives
// TooLong.
PathProblem CheckFilePath(const std::string& path)
{
    if (path.size() > static_cast<size_t>(PATH_MAX_CHARS) || FullPathTooLong(path))
        return PathProblem::TooLong;
    if (HasWildcards(path))
        return PathProblem::Wildcards;
    if (IsDeviceName(BaseNameOf(path)))
        return PathProblem::DeviceName;
    return PathProblem::None;
}

namespace
{
bool IsAbsolute(const std::string& name)
{
    // "C:name" counts as absolute too, so JoinPath does not put a folder before it.
    return (name.size() >= 2 && name[1] == ':') ||
           (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]));
}

// The path with "." and ".." names taken out after its root; never above the root.
std::string WithoutDots(const std::string& path, size_t rootLength)
{
    // With root length 3, "C:\a\.\b\..\c" leaves the names a and c and gives "C:\a\c". Empty parts
    // are dropped, so doubled and trailing separators disappear, and a ".." with no name left to
    // remove is ignored.
    std::vector<std::string> names;
    size_t start = rootLength;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!names.empty())
                names.pop_back();
        }
        else if (!part.empty() && part != ".")
            names.push_back(part);
        start = end + 1;
    }
    std::string result = path.substr(0, rootLength);
    for (size_t i = 0; i < names.size(); ++i)
        result += (i == 0 ? "" : "\\") + names[i];
    return result;
}
} // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string joined;
    if (IsAbsolute(name))
        joined = name;
    else if (!name.empty() && IsSeparator(name[0]))
        joined = folder.substr(0, DRIVE_PREFIX_LENGTH) + name; // "\dir" on the folder's drive
    else
        joined = folder + (folder.empty() || IsSeparator(folder.back()) ? "" : "\\") + name;
    std::string root = GetRootOfPath(joined.c_str());
    // A text such as "C:name" or "\\server\share" is its own root with no separator at the end;
    // nothing follows it that could be tidied.
    if (root.empty() || !IsSeparator(root.back()))
        return joined;
    return WithoutDots(joined, root.size());
}

std::string GetRootOfPath(const char* path)
{
    std::string text = CutPath(path);
    size_t n = text.size();
    size_t i = 0;
    bool network = false;
    for (size_t k = 0; k + 1 < n; ++k)
        if (IsSeparator(text[k]) && IsSeparator(text[k + 1]))
        {
            network = true;
            i = k + 2;
            break;
        }
    if (network)
    {
        // Skip the server and share names; the root ends after the separator that follows them.
        for (int names = 0; names < 2 && i < n; ++names)
        {
            while (i < n && !IsSeparator(text[i]))
                ++i;
            if (names == 0 && i < n)
                ++i;
        }
        // For "\\server\share\dir" i is 14 here, and the root is the first 15 characters,
        // "\\server\share\".
        return i < n ? text.substr(0, i + 1) : text;
    }
    size_t sep = text.find_first_of("\\/");
    // "C:\dir\x" gives "C:\". A text without any separator comes back whole, which JoinPath
    // recognizes by its last character.
    return sep == std::string::npos ? text : text.substr(0, sep + 1);
}

namespace
{
// The canonical full path of input, asked of the file system.
FullPathScope::Answer WorkOutFullPath(const std::string& input)
{
    if (input.size() > static_cast<size_t>(PATH_MAX_CHARS))
        return {input, false};
    char full[PATH_BUFFER];
    char* filePart = nullptr;
    DWORD len = GetFullPathNameA(input.c_str(), PATH_BUFFER, full, &filePart);
    // On success the length excludes the terminating null; a value of PATH_BUFFER or more is the
    // size that would have been needed, and full holds no usable path.
    if (len == 0 || len >= static_cast<DWORD>(PATH_BUFFER))
        return {input, false};
    std::string result = full;
    // filePart is null when the path ends in a separator; the offset then lies at the end and the
    // whole path counts as folder.
    size_t nameOffset = filePart ? static_cast<size_t>(filePart - full) : result.size();

    DWORD flags = 0;
    std::string root = GetRootOfPath(result.c_str());
    // A volume that does not answer still yields the full path, but marked as not ok.
    if (!GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return {result, false};
    if (!(flags & FS_CASE_IS_PRESERVED))
        CharUpperA(result.data());
    // On such a volume the last name is replaced by the one the directory stores: for
    // "C:\docs\readme.txt" the first 8 characters stay. A file that does not exist keeps the name
    // as given. Wildcards are left out because the search would put the first match in their
    // place.
    if (!(flags & FS_UNICODE_STORED_ON_DISK) && !HasWildcards(input))
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(input.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE)
        {
            FindClose(find);
            result = CutPath((result.substr(0, nameOffset) + data.cFileName).c_str());
        }
    }
    return {result, true};
}
} // namespace

std::string MakeFullPath(const char* path, bool* ok)
{
    std::string input = path ? path : "";
    const FullPathScope::Answer* known = FullPathScope::Recall(input);
    // Failed answers are remembered as well, so inside a scope a path that could not be worked out
    // is not tried again.
    FullPathScope::Answer answer = known ? *known : WorkOutFullPath(input);
    if (!known)
        FullPathScope::Remember(input, answer);
    if (ok)
        *ok = answer.ok;
    return answer.fullPath;
}

bool SamePath(const char* a, const char* b)
{
    if (lstrcmpiA(a, b) != 0)
        return false;
    // On a double-byte system equality without regard to case is not enough. The byte lengths must
    // agree, and so must the character types of double-byte characters, which tell upper from
    // lower case: two such letters differing in case make different paths.
    if (!Platform().doubleByte)
        return true;
    size_t len = strlen(a);
    if (len != strlen(b))
        return false;
    std::vector<WORD> typesA(len + 1), typesB(len + 1);
    GetStringTypeExA(GetThreadLocale(), CT_CTYPE1, a, static_cast<int>(len), typesA.data());
    GetStringTypeExA(GetThreadLocale(), CT_CTYPE1, b, static_cast<int>(len), typesB.data());
    for (size_t i = 0; i < len; ++i)
        if (IsDBCSLeadByte(static_cast<BYTE>(a[i])))
        {
            if (typesA[i] != typesB[i])
                return false;
            ++i;
        }
    return true;
}

// target is written on success alone; on each false return the caller's string is unchanged.
bool ResolveShortcut(HWND owner, const char* path, std::string& target)
{
    SHFILEINFOA info = {};
    if (!SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_ATTRIBUTES) ||
        !(info.dwAttributes & SFGAO_LINK))
        return false;
    // Declared before the interface pointers, so that they are released before COM is shut down.
    ComScope com;
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.Receive()))))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Receive()))))
        return false;
    // IPersistFile takes wide-character names, so the path is converted together with its
    // terminating null.
    wchar_t widePath[PATH_BUFFER];
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, PATH_BUFFER);
    constexpr DWORD ANY_MATCH = 0x2;
    if (FAILED(file->Load(widePath, STGM_READ)) || FAILED(link->Resolve(owner, ANY_MATCH)))
        return false;
    char resolved[PATH_BUFFER] = {};
    // GetPath can succeed without a path, when the link leads to something that is not a file; the
    // empty buffer shows that.
    if (FAILED(link->GetPath(resolved, PATH_BUFFER, nullptr, 0)) || !resolved[0])
        return false;
    target = resolved;
    return true;
}

// bufferSize counts the terminating null; it must be at least 1 and fit in a WORD.
std::string DisplayTitle(const char* path, int bufferSize)
{
    std::vector<char> title(static_cast<size_t>(bufferSize), '\0');
    // Zero means success here. Any other result leads to the scan below, which uses CharNextA so
    // that a second byte is not taken for a separator.
    if (GetFileTitleA(path, title.data(), static_cast<WORD>(bufferSize)) == 0)
        return title.data();
    const char* last = path;
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            last = p + 1;
    std::string text = last;
    // With a bufferSize of 8, "notebook.txt" becomes "noteboo", leaving room for the null.
    if (text.size() >= static_cast<size_t>(bufferSize))
        text.resize(static_cast<size_t>(bufferSize) - 1);
    return text;
}

// Offset of the file-name part: just after the last '\', '/' or ':'.
size_t FileNameOffset(const std::string& path)
{
    // "C:\docs\a.txt" gives 8. Without a separator the result is 0, and after a trailing one it is
    // the length of the path, meaning an empty name.
    size_t offset = 0;
    for (size_t i = 0; i < path.size(); ++i)
    {
        char c = path[i];
        if (c == '\\' || c == '/' || c == ':')
            offset = i + 1;
        else if (IsLeadByte(c))
            ++i;
    }
    return offset;
}

// "C:\docs\work\old\plan.txt" has 25 characters. For maxLength 24 it becomes
// "C:\docs\...\old\plan.txt", for 22 "C:\docs\...\plan.txt", and for 19 just "plan.txt".
void ShortenPath(std::string& path, int maxLength, bool atLeastName)
{
    const int length = static_cast<int>(path.size());
    if (length <= maxLength)
        return;
    const size_t nameOffset = FileNameOffset(path);
    const std::string name = path.substr(nameOffset);
    const int nameLength = static_cast<int>(name.size());
    if (maxLength < nameLength)
    {
        // With atLeastName the name is kept whole even though it exceeds maxLength.
        path = atLeastName ? name : std::string();
        return;
    }
    // The fixed prefix: drive, or server, then the first directory or share.
    size_t cut = DRIVE_PREFIX_LENGTH;
    if (path.compare(0, 2, "\\\\") == 0)
        cut = FindBackslash(path, cut);
    // "C:\docs\..." moves the cut from 2 to 7 and "\\server\share\..." from 8 to 14. A file
    // directly in a drive's root has no first directory, so its cut stays behind the drive.
    if (cut != std::string::npos && nameOffset > ROOT_DIRECTORY_LENGTH)
        cut = FindBackslash(path, cut + 1);
    // If no backslash was found, the full length makes the next test succeed, so substr below
    // never gets npos.
    const int prefixLength = cut == std::string::npos ? length : static_cast<int>(cut);
    const int ellipsisLength = static_cast<int>(strlen(ELLIPSIS));
    if (maxLength < prefixLength + ellipsisLength + 1 + nameLength)
    {
        path = name;
        return;
    }
    std::string rest = path.substr(cut);
    while (prefixLength + ellipsisLength + static_cast<int>(rest.size()) > maxLength)
    {
        // Searching from 1 passes over the backslash that rest begins with, so each round drops
        // one leading directory. The test above made sure that '\' plus the name fits.
        size_t next = FindBackslash(rest, 1);
        if (next == std::string::npos)
        {
            // A hand-edited entry whose last separators are not '\'.
            path = name;
            return;
        }
        rest.erase(0, next);
    }
    path = path.substr(0, cut) + ELLIPSIS + rest;
}

std::string LocalAppDataFolder()
{
    char folder[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return "";
    // Callers must check for an empty result first: JoinPath with an empty folder returns a
    // relative name.
    return folder;
}
