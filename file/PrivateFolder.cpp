/*
 * Makes a folder that only the user running the process may enter. Missing parent folders are made
 * first with ordinary rights, then the user's SID from the process token goes into a protected
 * access list, and the folder is created with that list already on it. An existing folder is
 * accepted as it is.
 */
#include "file/PrivateFolder.h"

#include "base/Handles.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace
{
constexpr DWORD INHERITED_BY_CONTENTS = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

// The user this process runs as, as the token tells it; empty when unknown.
std::vector<BYTE> CurrentUser()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return {};
    OwnedKernelHandle token(opened);
    DWORD size = 0;
    // This call only reports the size. The SID lies in the same buffer as the TOKEN_USER pointing
    // to it, so the buffer must outlive every use of the SID.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size))
        return {};
    return user;
}

// One entry: the owner may do everything, here and below; nothing is taken
// from the folder above.
bool MakeOwnerOnly(PSID owner, std::vector<BYTE>& list, SECURITY_DESCRIPTOR& descriptor)
{
    // For a 28-byte SID this is 8 + 12 + 28 = 48 bytes.
    list.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(owner));
    auto* acl = reinterpret_cast<PACL>(list.data());
    return InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION) &&
           AddAccessAllowedAceEx(acl, ACL_REVISION, INHERITED_BY_CONTENTS, FILE_ALL_ACCESS,
                                 owner) &&
           InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

bool FolderExists(const std::string& folder)
{
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool CreatePrivateFolder(const std::string& folder)
{
    if (FolderExists(folder))
        return true;
    size_t cut = folder.find_last_of('\\');
    if (cut != std::string::npos && cut > 0)
        SHCreateDirectoryExA(nullptr, folder.substr(0, cut).c_str(), nullptr);
    std::vector<BYTE> user = CurrentUser();
    std::vector<BYTE> list;
    SECURITY_DESCRIPTOR descriptor{};
    if (user.empty() ||
        !MakeOwnerOnly(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, list, descriptor))
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    // If another process made the folder since the first check, creation fails but the second
    // check still succeeds.
    return CreateDirectoryA(folder.c_str(), &attributes) || FolderExists(folder);
}
