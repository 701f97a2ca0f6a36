/*
 * Reads and writes the current user's registry for the tests. Each function opens its key through
 * a small owner object that closes it again, so no handle outlives a call. Readers treat a key
 * that cannot be opened as empty or absent, while writers create it and throw when a step fails.
 * Looking up one value goes through the listing of all values, so both decode data in the same
 * way.
 */
#include "Registry.h"

#include <stdexcept>

namespace e2e
{

namespace
{

// Owns one registry handle. Null means the key could not be opened, and callers test for that
// before use. Copying is ruled out because two owners would close the same handle twice.
class Key
{
public:
    Key(const std::string& path, REGSAM access, bool create)
    {
        const LONG status = create
                                ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                                  access, nullptr, &m_key, nullptr)
                                : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_key);
        // The destructor and the bool test go by null alone, so a failed call must not leave
        // anything else in the handle.
        if (status != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};

// Registry calls return their error code directly, so the status is passed in and GetLastError is
// not asked.
void check(LONG status, const char* what, const std::string& path)
{
    if (status != ERROR_SUCCESS)
        throw std::runtime_error(std::string(what) + " HKCU\\" + path + " failed with status " +
                                 std::to_string(status));
}

// Types other than strings and DWORDs keep their type but leave text empty and number 0.
RegistryValue decode(const char* name, DWORD type, const std::vector<BYTE>& data, DWORD size)
{
    RegistryValue value;
    value.name = name;
    value.type = type;
    if (type == REG_SZ || type == REG_EXPAND_SZ)
    {
        value.text.assign(reinterpret_cast<const char*>(data.data()), size);
        // Stored strings may or may not include a terminating zero. The four bytes "abc\0" give
        // "abc", and without a zero find returns npos and the whole text stays.
        value.text = value.text.substr(0, value.text.find('\0'));
    }
    else if (type == REG_DWORD && size == sizeof(DWORD))
    {
        value.number = *reinterpret_cast<const DWORD*>(data.data());
    }
    return value;
}

} // namespace

bool registryKeyExists(const std::string& path)
{
    return static_cast<bool>(Key(path, KEY_READ, false));
}

std::vector<std::string> registrySubkeys(const std::string& path)
{
    std::vector<std::string> names;
    Key key(path, KEY_READ, false);
    if (!key)
        return names;
    // A key name has at most 255 characters, plus the terminating zero.
    char name[256];
    for (DWORD i = 0;; ++i)
    {
        // The call overwrites length with the length of the name found, so the full size has to be
        // set again in each round.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

std::vector<RegistryValue> registryValues(const std::string& path)
{
    std::vector<RegistryValue> values;
    Key key(path, KEY_READ, false);
    if (!key)
        return values;
    // A value name has at most 16383 characters, plus the terminating zero.
    char name[16384];
    std::vector<BYTE> data(65536);
    for (DWORD i = 0;; ++i)
    {
        DWORD nameLength = sizeof name;
        // Both sizes go in as capacity and come back as the length used, hence the reset in each
        // round.
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueA(key.get(), i, name, &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS)
            break;
        values.push_back(decode(name, type, data, size));
    }
    return values;
}

std::optional<RegistryValue> registryValue(const std::string& path, const std::string& name)
{
    // Names are compared without regard to case, as the registry itself does. An empty name finds
    // the default value.
    for (RegistryValue& value : registryValues(path))
        if (lstrcmpiA(value.name.c_str(), name.c_str()) == 0)
            return value;
    return std::nullopt;
}

void writeRegistryString(const std::string& path, const std::string& name, const std::string& text)
{
    Key key(path, KEY_WRITE, true);
    // Key keeps no status, only whether it opened, so one fixed code stands for any failure in the
    // message.
    check(key ? ERROR_SUCCESS : ERROR_ACCESS_DENIED, "creating", path);
    // The size of a REG_SZ value counts the terminating zero: "ab" is written as 3 bytes.
    check(RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1)),
          "writing a value of", path);
}

void writeRegistryDword(const std::string& path, const std::string& name, DWORD number)
{
    Key key(path, KEY_WRITE, true);
    check(key ? ERROR_SUCCESS : ERROR_ACCESS_DENIED, "creating", path);
    check(RegSetValueExA(key.get(), name.c_str(), 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&number), sizeof number),
          "writing a value of", path);
}

void deleteRegistryTree(const std::string& path)
{
    const LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    // A key that is already gone is the wanted result, so this status is not an error.
    if (status != ERROR_FILE_NOT_FOUND)
        check(status, "deleting", path);
}

} // namespace e2e
