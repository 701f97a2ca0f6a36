// The per-user settings store against the real registry of the test prefix.

#include "tests/unit/SettingsKeyFixture.h"

namespace
{
constexpr const char* RECENT = "Recent File List";
constexpr const char* SETTINGS = "Settings";
constexpr const char* PREVIEW_PAGES = "PreviewPages";

using SettingsTest = SettingsKeyFixture;

// Follows the store through a first start, a save with nothing to keep, and a save with one path
// and a page count.
TEST_F(SettingsTest, FirstRunCreatesEmptySectionsAndSavesOnlyWhatIsSet)
{
    CTestApp& app = CTestApp::Get();
    // Shows that the key is absent, so the sections found later are the work of
    // LoadStandardSettings.
    ASSERT_FALSE(KeyExists(AppPath()));

    app.LoadStandardSettings(4);

    ASSERT_NE(nullptr, app.m_pRecentFiles);
    // The 4 passed to LoadStandardSettings becomes the capacity of the recent file list.
    EXPECT_EQ(4, app.m_pRecentFiles->m_nCapacity);
    EXPECT_TRUE(app.m_pRecentFiles->m_arrPaths[0].empty());
    EXPECT_EQ(0, app.m_nNumPreviewPages);
    // Loading creates both section keys although neither holds a value yet.
    EXPECT_EQ((std::vector<std::string>{RECENT, SETTINGS}), SubkeyNames(AppPath()));
    EXPECT_TRUE(ValueNames(SectionPath(RECENT)).empty());
    EXPECT_TRUE(ValueNames(SectionPath(SETTINGS)).empty());

    app.SaveStandardSettings();
    // Saving an empty list removes its section, while the other stays without values because a
    // page count of 0 is not stored.
    EXPECT_EQ(std::vector<std::string>{SETTINGS}, SubkeyNames(AppPath()));
    EXPECT_TRUE(ValueNames(SectionPath(SETTINGS)).empty());

    app.m_pRecentFiles->AddPath("C:\\notes\\a.txt");
    app.m_nNumPreviewPages = 2;
    app.SaveStandardSettings();
    // The section removed by the previous save is created again for its first path, which is
    // stored as "File1".
    EXPECT_EQ(std::vector<std::string>{"File1"}, ValueNames(SectionPath(RECENT)));
    EXPECT_EQ(2, app.ReadSettingInt(SETTINGS, PREVIEW_PAGES, 0));
}

TEST_F(SettingsTest, NumbersOfAnotherTypeGiveTheDefault)
{
    struct Case
    {
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
        int expected;
    };
    // Only a REG_DWORD of exactly four bytes is accepted. The bytes 7, 0, 0, 0 read as 7 in
    // little-endian order; the same bytes as REG_BINARY, or two of them as REG_DWORD, give the
    // default. Since -1 differs from 7, a wrongly accepted value shows up.
    const Case cases[] = {
        {"number", REG_DWORD, {7, 0, 0, 0}, 7},
        {"text", REG_SZ, {'7', 0}, -1},
        {"binary", REG_BINARY, {7, 0, 0, 0}, -1},
        {"wide", REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"short", REG_DWORD, {7, 0}, -1},
        {"big-endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 7}, -1},
    };
    CTestApp& app = CTestApp::Get();
    for (const Case& c : cases)
    {
        // The helper creates the section on the way, so no settings need loading first. Each case
        // has its own value name and leaves the others alone.
        WriteRaw(SectionPath(SETTINGS), c.name, c.type, c.bytes.data(),
                 static_cast<DWORD>(c.bytes.size()));
        EXPECT_EQ(c.expected, app.ReadSettingInt(SETTINGS, c.name, -1)) << c.name;
    }
    EXPECT_EQ(-1, app.ReadSettingInt(SETTINGS, "missing", -1));
}

TEST_F(SettingsTest, TextsOfAnotherTypeGiveTheDefault)
{
    struct Case
    {
        const char* name;
        DWORD type;
        std::string bytes;
        const char* expected;
    };
    // Explicit lengths decide which nuls are stored. "C:\\a.txt" has 8 characters, so 9 includes
    // its terminator, while the unterminated case stores 8 bytes and must still read whole. The
    // multi case keeps its inner nul: a, nul, b, nul, nul make 5 bytes.
    const Case cases[] = {
        {"text", REG_SZ, std::string("C:\\a.txt", 9), "C:\\a.txt"},
        {"unterminated", REG_SZ, "C:\\b.txt", "C:\\b.txt"},
        {"empty", REG_SZ, std::string(1, '\0'), ""},
        {"expandable", REG_EXPAND_SZ, std::string("%TEMP%", 7), "default"},
        {"multi", REG_MULTI_SZ, std::string("a\0b\0", 5), "default"},
        {"number", REG_DWORD, std::string("\x07\0\0\0", 4), "default"},
        {"binary", REG_BINARY, "abc", "default"},
    };
    CTestApp& app = CTestApp::Get();
    for (const Case& c : cases)
    {
        WriteRaw(SectionPath(SETTINGS), c.name, c.type, c.bytes.data(),
                 static_cast<DWORD>(c.bytes.size()));
        EXPECT_EQ(c.expected, app.ReadSettingString(SETTINGS, c.name, "default")) << c.name;
    }
    // Without a default argument, a missing text reads as empty.
    EXPECT_EQ("", app.ReadSettingString(SETTINGS, "missing"));
}

TEST_F(SettingsTest, WritesRoundTripAndNoneDeletesTheEntryOrTheSection)
{
    CTestApp& app = CTestApp::Get();
    // A negative number must survive storage as an unsigned DWORD: -5 is kept as 0xFFFFFFFB and
    // comes back as -5.
    ASSERT_TRUE(app.WriteSettingInt(SETTINGS, PREVIEW_PAGES, -5));
    ASSERT_TRUE(app.WriteSettingString(SETTINGS, "Name", "Tom & Jerry"));
    EXPECT_EQ(-5, app.ReadSettingInt(SETTINGS, PREVIEW_PAGES, 0));
    // Read past the application, to prove that the text is plain REG_SZ under the expected key.
    EXPECT_EQ("Tom & Jerry", ReadText(SectionPath(SETTINGS), "Name"));

    // A null text deletes the one named value and leaves the page count beside it.
    ASSERT_TRUE(app.WriteSettingString(SETTINGS, "Name", nullptr));
    EXPECT_EQ(std::vector<std::string>{PREVIEW_PAGES}, ValueNames(SectionPath(SETTINGS)));

    // A null name deletes the whole section with the values still in it, but goes no higher than
    // that.
    ASSERT_TRUE(app.WriteSettingString(SETTINGS, nullptr, nullptr));
    EXPECT_FALSE(KeyExists(SectionPath(SETTINGS)));
    EXPECT_TRUE(KeyExists(AppPath()));
}

TEST_F(SettingsTest, RemoveSettingsDeletesTheApplicationKeyAndTheEmptyParent)
{
    CTestApp& app = CTestApp::Get();
    app.LoadStandardSettings(4);
    WriteText(SectionPath(RECENT), "File1", "C:\\a.txt");
    // RegDeleteKey refuses a key that has subkeys, so these nested keys make the removal work from
    // the bottom up.
    WriteText(SectionPath(RECENT) + "\\Nested\\Deeper", "x", "y");

    EXPECT_TRUE(app.RemoveSettings());

    EXPECT_FALSE(KeyExists(AppPath()));
    // Nothing else lives under the settings key here, so it goes together with the application
    // key.
    EXPECT_FALSE(KeyExists(SettingsPath()));
}

TEST_F(SettingsTest, RemoveSettingsKeepsAParentThatHoldsAnotherApplication)
{
    CTestApp& app = CTestApp::Get();
    app.LoadStandardSettings(4);
    // A sibling of the application key is enough to keep the parent, and it must come through
    // untouched.
    WriteText(SettingsPath() + "\\Other Program", "kept", "yes");

    EXPECT_TRUE(app.RemoveSettings());

    EXPECT_FALSE(KeyExists(AppPath()));
    EXPECT_EQ(std::vector<std::string>{"Other Program"}, SubkeyNames(SettingsPath()));
}

// The settings' parent is deleted only when it is known to be empty: a key the
// platform cannot describe may hold other programs' keys.
TEST_F(SettingsTest, OnlyAKeyKnownToBeEmptyCountsAsHavingNoSubkeys)
{
    // Full has a subkey and Empty has only a value, which shows that values do not count as
    // subkeys.
    WriteText(SettingsPath() + "\\Full\\Child", "v", "1");
    WriteText(SettingsPath() + "\\Empty", "v", "1");
    RegistryKey full;
    RegistryKey empty;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, (SettingsPath() + "\\Full").c_str(),
                                           0, KEY_READ, full.Receive()));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, (SettingsPath() + "\\Empty").c_str(),
                                           0, KEY_READ, empty.Receive()));

    EXPECT_TRUE(HasNoSubkeys(empty.Get()));
    EXPECT_FALSE(HasNoSubkeys(full.Get()));
    EXPECT_FALSE(HasNoSubkeys(nullptr)) << "the query fails";
}

TEST_F(SettingsTest, DeleteKeyTreeRemovesEverythingBelowAndReportsAMissingKey)
{
    const std::string root = SettingsPath() + "\\Tree";
    // The leaves share a parent and end at different depths, so the deletion has to handle
    // siblings as well as nesting.
    for (const char* leaf : {"\\a\\b\\c", "\\a\\d", "\\e"})
        WriteText(root + leaf, "v", "1");

    EXPECT_EQ(ERROR_SUCCESS, DeleteKeyTree(HKEY_CURRENT_USER, root.c_str()));
    EXPECT_FALSE(KeyExists(root));
    // Only the named key and what is below it go; its parent stays.
    EXPECT_TRUE(KeyExists(SettingsPath()));
    // The second call finds nothing, and the error code must say so instead of reporting success.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteKeyTree(HKEY_CURRENT_USER, root.c_str()));
}

} // namespace
