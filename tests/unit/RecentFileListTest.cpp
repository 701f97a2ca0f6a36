// The recent file list: order, shortened names, the File menu, the settings.

#include "tests/unit/SettingsKeyFixture.h"

#include "file/PathRules.h"
#include "doc/RecentFileList.h"
#include "base/CmdUI.h"
#include "res/Commands.h"

#include <mbctype.h>

namespace
{
// Runs the recent file list against real path names, a real popup menu and the user's registry
// settings, comparing whole slot vectors or whole menus, so order and gaps count as much as
// content. The order and menu cases work from a scratch current directory, since a file in that
// directory is shown by its bare name. MenuFill builds a File popup, lets the list fill it and
// reads the result back as strings. The settings cases write registry values first, then load or
// save a list and look at its slots, the menu or the values left behind.
constexpr const char* RECENT = "Recent File List";
constexpr int CAPACITY = 4;
constexpr int MAX_SHOWN = 30;
// One less than MAX_PATH, which leaves room for the terminating null. Stored text is cut to this
// length before it is shortened or its ampersands are doubled, as the menu texts of the odd values
// show.
constexpr int PATH_LIMIT = 259;

CRecentFileList MakeList(int maxShown = MAX_SHOWN)
{
    return CRecentFileList(0, RECENT, "File%d", CAPACITY, maxShown);
}

// Gives the slots as they are, unused ones included: with one of four entries removed, the vector
// still has four strings and the last is empty. Expected vectors therefore spell out the empty
// slots.
std::vector<std::string> Entries(const CRecentFileList& list)
{
    return list.m_arrPaths;
}

// Works in a directory of its own so that relative names and the
// "current directory" rule have a known place.
class RecentFileListTest : public ::testing::Test
{
protected:
    // The process id in the name keeps test programs that run at the same time apart. Only the
    // change into the directory is asserted, so one left from an earlier run is simply used again.
    void SetUp() override
    {
        char saved[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, saved);
        m_savedDir = saved;
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_dir = std::string(temp) + "QuillpadRecent" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_dir.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA(m_dir.c_str()));
        // Read back through MakeFullPath so that InDir builds its names on the same spelling of
        // the directory as the canonical paths the cases compare with.
        m_dir = MakeFullPath(".");
    }
    void TearDown() override
    {
        // The process has to leave the directory first, because Windows does not remove a
        // directory that is some process's current one. RemoveDirectoryA takes only empty
        // directories, which suffices while no case creates a file here.
        SetCurrentDirectoryA(m_savedDir.c_str());
        RemoveDirectoryA(m_dir.c_str());
    }
    std::string InDir(const char* name) const { return m_dir + "\\" + name; }

    std::string m_dir;
    std::string m_savedDir;
};

TEST_F(RecentFileListTest, NewPathsGoOnTopAndTheOldestFallsOff)
{
    // Five names go into four slots: after D the list is D, C, B, A, and adding E pushes A out.
    CRecentFileList list = MakeList();
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt", "E.txt"})
        list.AddPath(InDir(name).c_str());

    EXPECT_EQ(
        (std::vector<std::string>{InDir("E.txt"), InDir("D.txt"), InDir("C.txt"), InDir("B.txt")}),
        Entries(list));
}

TEST_F(RecentFileListTest, TheSamePathInAnotherSpellingMovesToTheTop)
{
    // Different letter case, a leading dot and a detour through a parent directory all have to
    // match the stored B.txt.
    const char* spellings[] = {"B.txt", "b.TXT", ".\\B.txt", "sub\\..\\B.txt"};
    for (const char* spelling : spellings)
    {
        CRecentFileList list = MakeList();
        for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"})
            list.AddPath(InDir(name).c_str());
        std::string canonical = MakeFullPath(spelling);

        // The list holds D, C, B, A here. The match in the third slot is taken out, D and C move
        // down one, and A stays where it was. The top slot gets the new spelling, so b.TXT
        // replaces B.txt instead of only moving it.
        list.AddPath(canonical.c_str());

        EXPECT_EQ(
            (std::vector<std::string>{canonical, InDir("D.txt"), InDir("C.txt"), InDir("A.txt")}),
            Entries(list))
            << spelling;
    }
}

TEST_F(RecentFileListTest, RemoveAtMovesTheLaterEntriesUp)
{
    CRecentFileList list = MakeList();
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"})
        list.AddPath(InDir(name).c_str());

    // Slot 1 of D, C, B, A is C. B and A move up, and the freed last slot becomes empty rather
    // than the vector getting shorter.
    list.RemoveAt(1);
    EXPECT_EQ((std::vector<std::string>{InDir("D.txt"), InDir("B.txt"), InDir("A.txt"), ""}),
              Entries(list));
    // Indexes just past either end must change nothing, which the entry still in slot 2 confirms.
    list.RemoveAt(CAPACITY);
    list.RemoveAt(-1);
    EXPECT_EQ(InDir("A.txt"), list.m_arrPaths[2]);
}

TEST(ShortenPathTest, LongPathsLoseTheirMiddleDirectories)
{
    struct Case
    {
        const char* path;
        int max;
        // Decides what happens when not even the file name fits: true shows the name although it
        // exceeds max, false gives an empty string.
        bool atLeastName;
        const char* shown;
    };
    // Directories after the first one, or after a network share, give way to "..." until the text
    // fits. The second path has 32 characters; dropping e, f and g saves six, the dots and their
    // backslash cost four, and the result is exactly 30. For readme.txt the shortest such form,
    // "C:\Program Files\...\readme.txt", has 31 characters, so only the name is left.
    const Case cases[] = {
        {"C:\\a\\b.txt", 30, true, "C:\\a\\b.txt"},
        {"C:\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p.txt", 30, true,
         "C:\\d\\...\\h\\i\\j\\k\\l\\m\\n\\o\\p.txt"},
        {"\\\\server\\share\\projects\\notes\\plan.txt", 30, true,
         "\\\\server\\share\\...\\plan.txt"},
        {"C:\\Program Files\\Editor\\Docs\\readme.txt", 30, true, "readme.txt"},
        {"C:\\dir\\a-name-longer-than-the-limit.txt", 10, true, "a-name-longer-than-the-limit.txt"},
        {"C:\\dir\\a-name-longer-than-the-limit.txt", 10, false, ""},
        {"C:\\verylongdirectoryname\\x.txt", 12, true, "x.txt"},
        {"C:\\one\\two\\three\\four.txt", 20, true, "C:\\one\\...\\four.txt"},
    };
    for (const Case& c : cases)
    {
        std::string path = c.path;
        CRecentFileList::ShortenPath(path, c.max, c.atLeastName);
        EXPECT_EQ(c.shown, path) << c.path << " max " << c.max;
    }
}

TEST(ShortenPathTest, EntriesWithoutBackslashesStayWithinTheLimitOrShowTheName)
{
    struct Case
    {
        const char* path;
        const char* shown;
    };
    // Slashes and colons end a directory part too, so the name is whatever follows the last
    // separator. It is shown even above the limit, as with the 36 characters of the server name,
    // and it is empty when the entry ends in a separator, as with the row of colons.
    const Case cases[] = {
        {"\\\\server-without-any-share-name-at-all", "server-without-any-share-name-at-all"},
        {"C:/forward/slashes/only/in/this/entry/x.txt", "x.txt"},
        {"C:\\first/second/third/fourth/fifth/x.txt", "x.txt"},
        {"no-separator-in-this-entry-at-all.txt", "no-separator-in-this-entry-at-all.txt"},
        {"::::::::::::::::::::::::::::::::::::", ""},
    };
    for (const Case& c : cases)
    {
        std::string path = c.path;
        CRecentFileList::ShortenPath(path, MAX_SHOWN, true);
        EXPECT_EQ(c.shown, path) << c.path;
    }
}

TEST(ShortenPathTest, DoubleByteTrailBytesAreNotSeparators)
{
    // The multibyte code page belongs to the whole process, and _setmbcp returns 0 when it was
    // changed.
    ASSERT_EQ(0, _setmbcp(932));
    // 0x95 0x5C is one character in code page 932; its second byte is a '\'.
    std::string path = "C:\\dir\\\x95\\"
                       "abcdefghijklmnopqrstuvwxyz.txt";
    // The name alone takes 32 bytes, so it is shown by itself. A search byte by byte would take
    // 0x5C for the last separator and start the name at "abc", losing its first character.
    CRecentFileList::ShortenPath(path, MAX_SHOWN, true);
    // Put back before the result is checked, so that later cases do not run under code page 932.
    _setmbcp(_MB_CP_ANSI);
    EXPECT_EQ("\x95\\"
              "abcdefghijklmnopqrstuvwxyz.txt",
              path);
}

TEST_F(RecentFileListTest, DisplayNamesDependOnTheCurrentDirectory)
{
    CRecentFileList list = MakeList();
    const std::string dir = m_dir + "\\";
    struct Case
    {
        std::string entry;
        std::string currentDir;
        std::string shown;
    };
    // A match with the current directory leaves the name in its stored letter case, whatever its
    // length was in full. A root already ends in a backslash, so appending one as dir does gives
    // "C:\\" with two; "C:\root.txt" does not start with that and keeps its full path.
    const Case cases[] = {
        {InDir("here.txt"), dir, "here.txt"},
        {InDir("HERE.txt"), dir, "HERE.txt"},
        {"C:\\a\\b.txt", dir, "C:\\a\\b.txt"},
        {"C:\\Program Files\\Editor\\Docs\\readme.txt", dir, "readme.txt"},
        {"C:\\root.txt", "C:\\\\", "C:\\root.txt"},
        {"relative.txt", dir, "relative.txt"},
    };
    for (const Case& c : cases)
    {
        list.m_arrPaths[0] = c.entry;
        std::string shown;
        // The directory is passed with its trailing backslash, and the length counts it.
        ASSERT_TRUE(list.MakeDisplayName(0, c.currentDir.c_str(),
                                         static_cast<int>(c.currentDir.size()), true, shown));
        EXPECT_EQ(c.shown, shown) << c.entry;
    }
    list.m_arrPaths[0].clear();
    std::string shown;
    // An empty slot and an index one past the last slot both report that there is nothing to show.
    EXPECT_FALSE(list.MakeDisplayName(0, dir.c_str(), static_cast<int>(dir.size()), true, shown));
    EXPECT_FALSE(
        list.MakeDisplayName(CAPACITY, dir.c_str(), static_cast<int>(dir.size()), true, shown));
}

TEST_F(RecentFileListTest, FullPathsAreShownAsStoredWhenShorteningIsOff)
{
    // A negative limit turns shortening off: this path has 39 characters and would be cut to
    // readme.txt at a limit of 30.
    CRecentFileList list = MakeList(-1);
    list.m_arrPaths[0] = "C:\\Program Files\\Editor\\Docs\\readme.txt";
    std::string shown;
    ASSERT_TRUE(list.MakeDisplayName(0, "D:\\", 3, true, shown));
    EXPECT_EQ("C:\\Program Files\\Editor\\Docs\\readme.txt", shown);
}

// The File popup as both menus have it, and the update record the frame's
// popup walk gives the placeholder item.
class MenuFill
{
public:
    MenuFill()
    {
        // Items on both sides of the placeholder let a case see that filling changes nothing but
        // the entries between the two separators.
        AppendMenuA(m_menu, MF_STRING, CMD_FILE_OPEN, "&Open...");
        AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m_menu, MF_STRING | MF_GRAYED, CMD_FILE_MRU_FIRST, "Recent File");
        AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m_menu, MF_STRING, CMD_APP_EXIT, "E&xit");
    }
    ~MenuFill() { DestroyMenu(m_menu); }

    // Takes position and count from the menu as it is now, so it can be called again after a
    // filling: the first entry has the placeholder's command id and is found in its place. The
    // record is returned so that a case can check where FillMenu left it.
    CCmdUI Fill(CRecentFileList& list)
    {
        CCmdUI ui;
        ui.m_pItemMenu = m_menu;
        ui.m_nCommandID = CMD_FILE_MRU_FIRST;
        ui.m_nItemIndex = static_cast<UINT>(PositionOf(CMD_FILE_MRU_FIRST));
        ui.m_nItemCount = static_cast<UINT>(GetMenuItemCount(m_menu));
        list.FillMenu(&ui);
        return ui;
    }

    // "text =id grayed" per item, separators as "-".
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(m_menu); ++i)
        {
            // Separators were appended with id 0, which is how they are told apart here.
            UINT id = GetMenuItemID(m_menu, i);
            if (id == 0)
            {
                items.push_back("-");
                continue;
            }
            // Must hold the longest text a case produces: "&1 " and 259 doubled ampersands make
            // 521 characters.
            char text[1024] = {};
            GetMenuStringA(m_menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
            UINT state = GetMenuState(m_menu, static_cast<UINT>(i), MF_BYPOSITION);
            char idText[16];
            wsprintfA(idText, " =%X", id);
            items.push_back(std::string(text) + idText + ((state & MF_GRAYED) ? " grayed" : ""));
        }
        return items;
    }

    int PositionOf(UINT id) const
    {
        for (int i = 0; i < GetMenuItemCount(m_menu); ++i)
            if (GetMenuItemID(m_menu, i) == id)
                return i;
        return -1;
    }

    HMENU m_menu = CreatePopupMenu();
};

TEST_F(RecentFileListTest, AnEmptyListLeavesThePlaceholderGrayed)
{
    CRecentFileList list = MakeList();
    MenuFill menu;

    menu.Fill(list);

    // The list keeps the placeholder's text from the menu even when it has nothing to add, so that
    // a later filling can bring the item back.
    EXPECT_EQ("Recent File", list.m_strPlaceholderText);
    EXPECT_EQ((std::vector<std::string>{"&Open... =E101", "-", "Recent File =E110 grayed", "-",
                                        "E&xit =E141"}),
              menu.Items());
}

TEST_F(RecentFileListTest, EntriesReplaceThePlaceholderNumberedWithAmpersandsDoubled)
{
    CRecentFileList list = MakeList();
    list.AddPath(InDir("Tom & Jerry.txt").c_str());
    list.AddPath("C:\\a\\b.txt");
    list.AddPath("C:\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p.txt");
    MenuFill menu;

    CCmdUI ui = menu.Fill(list);

    // The last path added comes first. A single ampersand would mark a mnemonic, so the one in the
    // file name is doubled to be drawn as itself.
    EXPECT_EQ((std::vector<std::string>{
                  "&Open... =E101", "-", "&1 C:\\d\\...\\h\\i\\j\\k\\l\\m\\n\\o\\p.txt =E110",
                  "&2 C:\\a\\b.txt =E111", "&3 Tom && Jerry.txt =E112", "-", "E&xit =E141"}),
              menu.Items());
    // The record ends on the last entry inserted. The three entries are at positions 2 to 4, so
    // the index is 4 and the count 7, and a walk that steps on from there meets the separator next
    // instead of the entries.
    EXPECT_EQ(static_cast<UINT>(menu.PositionOf(CMD_FILE_MRU_FIRST + 2)), ui.m_nItemIndex);
    EXPECT_EQ(static_cast<UINT>(GetMenuItemCount(menu.m_menu)), ui.m_nItemCount);
    EXPECT_TRUE(ui.m_bEnableTouched);
}

TEST_F(RecentFileListTest, RefillingReplacesTheItemsOfTheLastFilling)
{
    CRecentFileList list = MakeList();
    for (const char* name : {"A.txt", "B.txt", "C.txt"})
        list.AddPath(InDir(name).c_str());
    MenuFill menu;
    menu.Fill(list);

    // C, B, A becomes B, A and then E, D, B, A. The three items of the first filling have to go
    // before four new ones appear, or old entries would stay in the menu.
    list.RemoveAt(0);
    list.AddPath(InDir("D.txt").c_str());
    list.AddPath(InDir("E.txt").c_str());
    menu.Fill(list);

    EXPECT_EQ((std::vector<std::string>{"&Open... =E101", "-", "&1 E.txt =E110", "&2 D.txt =E111",
                                        "&3 B.txt =E112", "&4 A.txt =E113", "-", "E&xit =E141"}),
              menu.Items());
}

TEST_F(RecentFileListTest, AListThatBecameEmptyShowsOnlyTheGrayedPlaceholder)
{
    CRecentFileList list = MakeList();
    list.AddPath(InDir("A.txt").c_str());
    list.AddPath(InDir("B.txt").c_str());
    MenuFill menu;
    menu.Fill(list);

    // Removing slot 0 twice empties the list, because the second entry moves up after the first
    // call.
    list.RemoveAt(0);
    list.RemoveAt(0);
    CCmdUI ui = menu.Fill(list);

    // The first filling had replaced the placeholder, so its text can only come from what the list
    // kept. The count falls from 6 to 5, and the record has to follow it.
    EXPECT_EQ((std::vector<std::string>{"&Open... =E101", "-", "Recent File =E110 grayed", "-",
                                        "E&xit =E141"}),
              menu.Items());
    EXPECT_EQ(static_cast<UINT>(GetMenuItemCount(menu.m_menu)), ui.m_nItemCount);
}

TEST_F(RecentFileListTest, ATenthEntryIsNumberedZero)
{
    CRecentFileList list(0, RECENT, "File%d", 10, MAX_SHOWN);
    // Added from f10 down to f1, so that f1 ends on top.
    for (int k = 10; k >= 1; --k)
        list.AddPath(InDir(("f" + std::to_string(k) + ".txt").c_str()).c_str());
    MenuFill menu;
    menu.Fill(list);

    std::vector<std::string> items = menu.Items();
    EXPECT_EQ("&1 f1.txt =E110", items[2]);
    // The entries start at position 2, so the tenth is at 11 with id E110 + 9 = E119. Its mnemonic
    // is the last digit of 10.
    EXPECT_EQ("&0 f10.txt =E119", items[11]);
}

class RecentFileSettingsTest : public SettingsKeyFixture
{
};

TEST_F(RecentFileSettingsTest, StoredValuesAreReadAsTheyAreWithGapsAndBadValuesEmpty)
{
    const std::string section = SectionPath(RECENT);
    const DWORD number = 7;
    WriteText(section, "File1", "C:\\a\\one.txt");
    WriteText(section, "File3", "C:\\a\\three.txt");
    // A value of the wrong type has to leave its slot empty, just as the missing File2 does.
    WriteRaw(section, "File4", REG_DWORD, &number, sizeof(number));
    CRecentFileList list = MakeList();

    list.LoadFromSettings();

    EXPECT_EQ((std::vector<std::string>{"C:\\a\\one.txt", "", "C:\\a\\three.txt", ""}),
              Entries(list));
    MenuFill menu;
    menu.Fill(list);
    // Filling stops at the first empty slot: three.txt stays in the list but is not shown.
    EXPECT_EQ((std::vector<std::string>{"&Open... =E101", "-", "&1 C:\\a\\one.txt =E110", "-",
                                        "E&xit =E141"}),
              menu.Items());
}

TEST_F(RecentFileSettingsTest, OddValuesGiveABoundedMenuTextOrNone)
{
    struct Case
    {
        const char* name;
        DWORD type;
        std::string bytes;
        std::string menuText; // empty: no entry shown
    };
    const std::string huge(5000, 'x');
    const std::string hugeDir = "C:\\" + std::string(3000, 'd') + "\\name.txt";
    // The unterminated text is stored without its null and must still be read whole. The
    // expandable one includes its null, so only its type rules it out. The huge directory is cut
    // to 259 characters, "C:\" and 256 times d, and what follows the last backslash becomes the
    // name. Of 300 ampersands 259 remain, which doubling turns into 518.
    const Case cases[] = {
        {"unterminated", REG_SZ, "C:\\a\\b.txt", "&1 C:\\a\\b.txt"},
        {"empty", REG_SZ, std::string(1, '\0'), ""},
        {"zero bytes", REG_SZ, "", ""},
        {"number", REG_DWORD, std::string("\x01\0\0\0", 4), ""},
        {"binary", REG_BINARY, "C:\\a\\b.txt", ""},
        {"expandable", REG_EXPAND_SZ, std::string("C:\\a\\b.txt", 11), ""},
        {"huge name", REG_SZ, huge, "&1 " + std::string(PATH_LIMIT, 'x')},
        {"huge directory", REG_SZ, hugeDir, "&1 " + std::string(PATH_LIMIT - 3, 'd')},
        {"ampersands only", REG_SZ, std::string(300, '&'),
         "&1 " + std::string(2 * PATH_LIMIT, '&')},
    };
    for (const Case& c : cases)
    {
        // Starts each case without the value of the one before.
        DeleteKeyTree(HKEY_CURRENT_USER, SectionPath(RECENT).c_str());
        WriteRaw(SectionPath(RECENT), "File1", c.type, c.bytes.data(),
                 static_cast<DWORD>(c.bytes.size()));
        CRecentFileList list = MakeList();
        list.LoadFromSettings();
        MenuFill menu;
        menu.Fill(list);

        std::vector<std::string> items = menu.Items();
        std::string expected =
            c.menuText.empty() ? "Recent File =E110 grayed" : c.menuText + " =E110";
        // One entry or the placeholder makes five items either way; a different count ends the
        // test before items[2] is read.
        ASSERT_EQ(5u, items.size()) << c.name;
        EXPECT_EQ(expected, items[2]) << c.name;
    }
}

TEST_F(RecentFileSettingsTest, SavingDeletesTheSectionFirstAndWritesTheUsedEntries)
{
    const std::string section = SectionPath(RECENT);
    // File3 and File4 lie beyond the two entries that will be saved, and Stray does not fit the
    // list's value names. All three vanish only if the whole section is deleted before writing.
    for (const char* name : {"File1", "File2", "File3", "File4", "Stray"})
        WriteText(section, name, "C:\\old.txt");
    CRecentFileList list = MakeList();
    list.AddPath("C:\\a\\first.txt");
    list.AddPath("C:\\a\\second.txt");

    list.SaveToSettings();

    EXPECT_EQ((std::vector<std::string>{"File1", "File2"}), ValueNames(section));
    EXPECT_EQ("C:\\a\\second.txt", ReadText(section, "File1"));
    EXPECT_EQ("C:\\a\\first.txt", ReadText(section, "File2"));
}

TEST_F(RecentFileSettingsTest, AGapIsWrittenBackUnderItsPosition)
{
    const std::string section = SectionPath(RECENT);
    WriteText(section, "File1", "C:\\a\\one.txt");
    WriteText(section, "File3", "C:\\a\\three.txt");
    CRecentFileList list = MakeList();
    list.LoadFromSettings();

    // The slots go from one, empty, three, empty to new, one, empty, three. The gap moves down
    // with its neighbours instead of being closed, so three.txt is saved as File4 and File3 is not
    // written.
    list.AddPath("C:\\a\\new.txt");
    list.SaveToSettings();

    EXPECT_EQ((std::vector<std::string>{"File1", "File2", "File4"}), ValueNames(section));
    EXPECT_EQ("C:\\a\\new.txt", ReadText(section, "File1"));
    EXPECT_EQ("C:\\a\\one.txt", ReadText(section, "File2"));
    EXPECT_EQ("C:\\a\\three.txt", ReadText(section, "File4"));
}

TEST_F(RecentFileSettingsTest, NothingIsLeftWhenTheListIsEmpty)
{
    WriteText(SectionPath(RECENT), "File1", "C:\\old.txt");
    CRecentFileList list = MakeList();

    list.SaveToSettings();

    // The key itself has to go, not only its values.
    EXPECT_FALSE(KeyExists(SectionPath(RECENT)));
}

} // namespace
