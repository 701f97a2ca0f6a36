/*
 * Before a test the fixture derives a key name from the running test, sets aside the shared
 * application's names, recent files and page count, and deletes what an earlier run left under the
 * key. After the test it puts the saved members back and deletes the key again. The static helpers
 * go to the registry directly, not through the application, so a test can plant data for it to
 * read or check what it wrote. Paths are relative to HKEY_CURRENT_USER, and those built from
 * m_settingsKey are valid only once SetUp has run.
 */
#pragma once
// Points the test process's application at a registry key of its own for
// one test, so that tests running side by side in one Wine prefix never
// share settings, and removes that key afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RegistryKey.h"
#include "doc/RecentFileList.h"
#include "tests/support/TestApp.h"

class SettingsKeyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // For the test Foo of suite SettingsTest this gives "Quillpad Tests SettingsTest.Foo".
        m_settingsKey =
            std::string("Quillpad Tests ") + info->test_suite_name() + "." + info->name();
        // Parameterized tests have a slash in their names, and a backslash would split the name
        // into nested registry keys, so both become underscores.
        for (char& c : m_settingsKey)
            if (c == '/' || c == '\\')
                c = '_';
        CTestApp& app = CTestApp::Get();
        m_savedAppName = app.m_pszAppName;
        m_savedSettingsKey = app.m_pszSettingsKey;
        m_savedProfileName = app.m_pszProfileName;
        // Moving the list out leaves the application with none, so a test starts as the program
        // does before it loads settings.
        m_savedRecentFiles = std::move(app.m_pRecentFiles);
        m_savedPreviewPages = app.m_nNumPreviewPages;
        app.m_pszAppName = "Quillpad";
        app.m_pszSettingsKey.clear();
        app.UseRegistryKey(m_settingsKey.c_str());
        // An interrupted run may have left the key behind. The result is ignored because the key
        // is normally missing.
        DeleteKeyTree(HKEY_CURRENT_USER, SettingsPath().c_str());
    }

    void TearDown() override
    {
        CTestApp& app = CTestApp::Get();
        // This frees the list the test created and gives the earlier one back.
        app.m_pRecentFiles = std::move(m_savedRecentFiles);
        app.m_pszAppName = m_savedAppName;
        app.m_pszSettingsKey = m_savedSettingsKey;
        app.m_pszProfileName = m_savedProfileName;
        app.m_nNumPreviewPages = m_savedPreviewPages;
        DeleteKeyTree(HKEY_CURRENT_USER, SettingsPath().c_str());
    }

    // "Software\<settings key>" and the application key below it.
    std::string SettingsPath() const { return "Software\\" + m_settingsKey; }
    // The last part must equal the application name assigned in SetUp, or the tests would look at
    // a key the application does not use.
    std::string AppPath() const { return SettingsPath() + "\\Quillpad"; }
    std::string SectionPath(const char* section) const { return AppPath() + "\\" + section; }

    // False for any failure to open the key for reading, not only for a missing one.
    static bool KeyExists(const std::string& path)
    {
        RegistryKey key;
        return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) ==
               ERROR_SUCCESS;
    }

    static std::vector<std::string> SubkeyNames(const std::string& path)
    {
        // The lambdas give RegEnumKeyExA and RegEnumValueA one shape with four arguments, so Names
        // can run the same loop over either.
        return Names(
            path, [](HKEY key, DWORD i, char* name, DWORD* size)
            { return RegEnumKeyExA(key, i, name, size, nullptr, nullptr, nullptr, nullptr); });
    }

    static std::vector<std::string> ValueNames(const std::string& path)
    {
        return Names(
            path, [](HKEY key, DWORD i, char* name, DWORD* size)
            { return RegEnumValueA(key, i, name, size, nullptr, nullptr, nullptr, nullptr); });
    }

    // The names an enumeration of the key at path gives, in order.
    template <class Enumerate>
    static std::vector<std::string> Names(const std::string& path, Enumerate enumerate)
    {
        std::vector<std::string> names;
        RegistryKey key;
        // A key that cannot be opened gives the same empty list as a key without names; KeyExists
        // tells the two apart.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) !=
            ERROR_SUCCESS)
            return names;
        char name[256];
        for (DWORD i = 0;; ++i)
        {
            // The call replaces size with the length of the name it found, so the full room must
            // be set again on each pass.
            DWORD size = sizeof(name);
            // The normal end is ERROR_NO_MORE_ITEMS, but another error stops the loop too and the
            // names read so far are returned.
            if (enumerate(key.Get(), i, name, &size) != ERROR_SUCCESS)
                break;
            names.push_back(name);
        }
        return names;
    }

    // Writes raw bytes of any type, creating the keys on the way.
    static void WriteRaw(const std::string& path, const char* name, DWORD type, const void* data,
                         DWORD size)
    {
        RegistryKey key;
        // An ASSERT leaves only this helper, and it needs a void function; the calling test
        // carries on after a failure.
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                  KEY_READ | KEY_WRITE, nullptr, key.Receive(), nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size));
    }

    static void WriteText(const std::string& path, const char* name, const std::string& text)
    {
        // The size of REG_SZ data includes the terminating nul, so "yes" is stored as 4 bytes.
        WriteRaw(path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    // Failures come back as marker texts, so a failed comparison shows whether the key or the text
    // was lacking.
    static std::string ReadText(const std::string& path, const char* name)
    {
        RegistryKey key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) !=
            ERROR_SUCCESS)
            return "<no key>";
        char text[1024] = {};
        // One zeroed byte is held back, so the text ends properly even if it was stored without a
        // nul.
        DWORD size = sizeof(text) - 1, type = 0;
        if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                             &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return "<no text>";
        return text;
    }

private:
    std::string m_settingsKey;
    std::string m_savedAppName;
    std::string m_savedSettingsKey;
    std::string m_savedProfileName;
    std::unique_ptr<CRecentFileList> m_savedRecentFiles;
    int m_savedPreviewPages = 0;
};
