#pragma once

#include <windows.h>

// Owns one open registry key.
class RegistryKey
{
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : m_key(key) {}
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY Get() const { return m_key; }
    HKEY* Receive()
    {
        Close();
        return &m_key;
    }
    void Close()
    {
        if (m_key)
            RegCloseKey(m_key);
        m_key = nullptr;
    }

private:
    HKEY m_key = nullptr;
};

// True only when the platform says the key has no subkeys: a key it cannot
// tell about may hold someone else's.
bool HasNoSubkeys(HKEY key);

// Deletes path and every key below it; answers the platform status.
LONG DeleteKeyTree(HKEY parent, const char* path);
