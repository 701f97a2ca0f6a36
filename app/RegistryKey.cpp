/*
 * Answers whether a registry key has subkeys and deletes a key with everything below it, child by
 * child, since RegDeleteKeyA refuses a key that still has subkeys.
 */
#include "app/RegistryKey.h"

bool HasNoSubkeys(HKEY key)
{
    DWORD subkeys = 0;
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0;
}

LONG DeleteKeyTree(HKEY parent, const char* path)
{
    RegistryKey key;
    LONG status = RegOpenKeyExA(parent, path, 0, KEY_READ | KEY_WRITE, key.Receive());
    if (status != ERROR_SUCCESS)
        return status;
    constexpr DWORD NAME_SIZE = 256;
    char name[NAME_SIZE];
    for (;;)
    {
        DWORD size = NAME_SIZE;
        // Index 0 each time, because a deletion moves the next subkey to the front. The call
        // overwrites size, so each round sets it again.
        status = RegEnumKeyExA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS)
            break;
        status = DeleteKeyTree(key.Get(), name);
        if (status != ERROR_SUCCESS)
            break;
    }
    if (status == ERROR_NO_MORE_ITEMS || status == ERROR_KEY_DELETED)
    {
        // Closed first, since a deleted key goes away only when its last handle closes.
        key.Close();
        status = RegDeleteKeyA(parent, path);
    }
    return status;
}
