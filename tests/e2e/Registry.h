#pragma once
// The current user's registry of the Wine prefix the tests run in. The
// driver runs in the same prefix as Quillpad, so it sees the same keys.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e
{

constexpr const char* kQuillpadKey = "Software\\Local Applications\\Quillpad";

struct RegistryValue
{
    std::string name;
    DWORD type = REG_NONE;
    std::string text; // REG_SZ / REG_EXPAND_SZ without the terminating zero
    DWORD number = 0; // REG_DWORD
};

// Paths are relative to HKEY_CURRENT_USER.
bool registryKeyExists(const std::string& path);
std::vector<std::string> registrySubkeys(const std::string& path);
std::vector<RegistryValue> registryValues(const std::string& path);
std::optional<RegistryValue> registryValue(const std::string& path, const std::string& name);

void writeRegistryString(const std::string& path, const std::string& name, const std::string& text);
void writeRegistryDword(const std::string& path, const std::string& name, DWORD number);
// Removes the key with everything below it; a missing key is fine.
void deleteRegistryTree(const std::string& path);

} // namespace e2e
