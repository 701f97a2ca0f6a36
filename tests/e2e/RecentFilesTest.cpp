// The numbered recent-file list on the File menu: what it shows, how opening,
// saving and failing files change it, and how it survives a restart.

#include "E2eFixture.h"
#include "ScratchFolder.h"

namespace e2e
{
namespace
{

// Checks the recent-file list from both ends: the item texts read from the File menu and the
// values in the registry. A test either fills the list by opening files in the running program or
// stores entries before the start, because the program reads them then and writes them back at
// exit. The scratch folder is also the working folder, so entries inside it appear in the menu by
// name alone.
class RecentFilesTest : public QuillpadTest
{
protected:
    // File > Open with the dialog, as the user does it.
    void openThroughDialog(const std::string& path)
    {
        // An open file gives no new window, so the path must not be open yet or the wait below
        // cannot succeed.
        const size_t before = app.documentWindows().size();
        app.command(CMD_FILE_OPEN);
        const FileDialogInfo dialog = app.waitForFileDialog();
        app.answerFileDialog(dialog.hwnd, path);
        app.waitForWindowGone(dialog.hwnd);
        app.waitUntil("the document window of " + path,
                      [&] { return app.documentWindows().size() > before; });
    }

    void exitProgram()
    {
        app.command(CMD_APP_EXIT);
        EXPECT_EQ(app.waitForExit(), 0u);
    }

    ScratchFolder folder;
};

TEST_F(RecentFilesTest, OpeningFiveFilesKeepsTheNewestFourAndReopeningMovesOneUp)
{
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt", "E.txt"})
        folder.create(name);
    app.start({}, folder.path());
    // With no entries the menu shows a grayed placeholder.
    EXPECT_EQ(recentFileItems(app), std::vector<std::string>{"Recent File grayed"});

    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt", "E.txt"})
        openThroughDialog(folder.file(name));
    EXPECT_EQ(recentFileItems(app),
              (std::vector<std::string>{"&1 E.txt", "&2 D.txt", "&3 C.txt", "&4 B.txt"}));

    // B.txt is still open and would merely be activated; closing it lets openThroughDialog see a
    // new window.
    closeAllDocuments();
    openThroughDialog(folder.file("B.txt"));
    EXPECT_EQ(recentFileItems(app),
              (std::vector<std::string>{"&1 B.txt", "&2 E.txt", "&3 D.txt", "&4 C.txt"}));
}

TEST_F(RecentFilesTest, TheListIsWrittenAtExitAndShownAtTheNextStart)
{
    const std::string a = folder.create("A.txt");
    const std::string b = folder.create("B.txt");
    app.start({a}, folder.path());
    openThroughDialog(b);
    exitProgram();

    // File1 is the newest. The registry holds full paths, while the menu drops the folder the
    // program was started in.
    EXPECT_EQ(storedRecentFiles(), (std::vector<std::string>{"File1=" + b, "File2=" + a}));
    EXPECT_TRUE(registryValues(std::string(kQuillpadKey) + "\\Settings").empty())
        << "PreviewPages is written only when it is not 0";

    app.start({}, folder.path());
    EXPECT_EQ(recentFileItems(app), (std::vector<std::string>{"&1 B.txt", "&2 A.txt"}));
}

std::string spellingName(const ::testing::TestParamInfo<const char*>& info)
{
    // Must follow the order and number of the values below. The paths cannot serve as names, since
    // test names allow only letters, digits and underscores.
    const char* const names[] = {"OtherCase", "DotFolder", "ParentStep"};
    return names[info.index];
}

class SpellingTest : public RecentFilesTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SpellingTest, AnotherSpellingOfAnEntryMovesItToTheTop)
{
    storeRecentFiles({folder.create("A.txt"), folder.create("B.txt"), folder.create("C.txt")});

    app.start({GetParam()}, folder.path());

    std::vector<std::string> items = recentFileItems(app);
    // The items are compared in lower case, so the test does not depend on which spelling is kept.
    for (std::string& item : items)
        CharLowerA(item.data());
    EXPECT_EQ(items, (std::vector<std::string>{"&1 c.txt", "&2 a.txt", "&3 b.txt"}));
}

INSTANTIATE_TEST_SUITE_P(CaseAndRelative, SpellingTest,
                         ::testing::Values("c.TXT", ".\\C.txt", "sub\\..\\C.txt"), spellingName);

TEST_F(RecentFilesTest, AnAmpersandIsShownAndTheNumberStaysTheMnemonic)
{
    app.start({folder.create("Tom & Jerry.txt")}, folder.path());

    const std::vector<std::string> items = recentFileItems(app);
    // In a menu a doubled ampersand is drawn as a single one; left single, it would mark a
    // mnemonic.
    ASSERT_EQ(items, std::vector<std::string>{"&1 Tom && Jerry.txt"});
    EXPECT_EQ(withoutMnemonics(items[0]), "1 Tom & Jerry.txt");
}

TEST_F(RecentFilesTest, AnEntryWhoseFileWasDeletedShowsTheErrorAndLeavesTheList)
{
    // The path of gone.txt is stored without creating the file, so the second entry points at
    // nothing.
    storeRecentFiles({folder.create("A.txt"), folder.file("gone.txt"), folder.create("C.txt")});
    app.start({}, folder.path());
    ASSERT_EQ(recentFileItems(app),
              (std::vector<std::string>{"&1 A.txt", "&2 gone.txt", "&3 C.txt"}));

    app.command(CMD_FILE_MRU_FIRST + 1);
    const DialogInfo box = app.waitForMessageBox();
    EXPECT_NE(box.text.find("gone.txt"), std::string::npos) << box.text;
    app.pressButton(box.hwnd, IDOK);

    // Later entries move up: C.txt goes from 3 to 2.
    EXPECT_EQ(recentFileItems(app), (std::vector<std::string>{"&1 A.txt", "&2 C.txt"}));
    ASSERT_EQ(app.documentWindows().size(), 1u) << "only the untitled document";
}

TEST_F(RecentFilesTest, ChoosingAnEntryOpensItAndAnOpenOneIsOnlyActivated)
{
    storeRecentFiles({folder.create("A.txt"), folder.create("B.txt")});
    app.start({}, folder.path());

    // The offset picks a position, not a file: 1 is the second entry at that moment, so the same
    // command opens B.txt, then A.txt, then goes back to B.txt.
    app.command(CMD_FILE_MRU_FIRST + 1);
    app.waitUntil("B.txt open", [&] { return windowText(app.activeDocumentWindow()) == "B.txt"; });
    EXPECT_EQ(recentFileItems(app), (std::vector<std::string>{"&1 B.txt", "&2 A.txt"}));

    app.command(CMD_FILE_MRU_FIRST + 1);
    app.waitUntil("A.txt open", [&] { return windowText(app.activeDocumentWindow()) == "A.txt"; });
    app.command(CMD_FILE_MRU_FIRST + 1);
    app.waitUntil("B.txt active",
                  [&] { return windowText(app.activeDocumentWindow()) == "B.txt"; });
    // Activating B.txt leaves the order as it was, unlike opening it.
    EXPECT_EQ(recentFileItems(app), (std::vector<std::string>{"&1 A.txt", "&2 B.txt"}));
    EXPECT_EQ(app.documentWindows().size(), 3u);
}

TEST_F(RecentFilesTest, SavingMovesTheFileToTheTop)
{
    storeRecentFiles({folder.create("B.txt")});
    app.start({folder.create("A.txt")}, folder.path());
    // Opening B.txt puts it on top; the second command activates A.txt without reordering. A.txt
    // is then active but second, so a move caused by saving can be seen.
    app.command(CMD_FILE_MRU_FIRST + 1);
    app.waitUntil("B.txt open", [&] { return windowText(app.activeDocumentWindow()) == "B.txt"; });
    app.command(CMD_FILE_MRU_FIRST + 1);
    app.waitUntil("A.txt active",
                  [&] { return windowText(app.activeDocumentWindow()) == "A.txt"; });
    ASSERT_EQ(recentFileItems(app), (std::vector<std::string>{"&1 B.txt", "&2 A.txt"}));

    app.typeText("x");
    app.command(CMD_FILE_SAVE);
    app.sync();

    EXPECT_EQ(recentFileItems(app), (std::vector<std::string>{"&1 A.txt", "&2 B.txt"}));
}

TEST_F(RecentFilesTest, PathsOutsideTheCurrentFolderAreShortened)
{
    storeRecentFiles({"C:\\a\\b.txt", "C:\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p.txt",
                      "\\\\server\\share\\projects\\notes\\plan.txt",
                      "C:\\Program Files\\Editor\\Docs\\readme.txt"});

    app.start({}, folder.path());

    // Middle folders give way to dots, while the first folder or the share stays. The second path
    // comes to 30 characters; the fourth would need 31 with Program Files kept and is cut down to
    // its name.
    EXPECT_EQ(
        recentFileItems(app),
        (std::vector<std::string>{"&1 C:\\a\\b.txt", "&2 C:\\d\\...\\h\\i\\j\\k\\l\\m\\n\\o\\p.txt",
                                  "&3 \\\\server\\share\\...\\plan.txt", "&4 readme.txt"}));
}

TEST_F(RecentFilesTest, AGapHidesTheLaterEntriesButKeepsThemAtExit)
{
    const std::string a = folder.create("A.txt");
    const std::string c = folder.create("C.txt");
    storeRecentFiles({a, "", c});

    app.start({}, folder.path());
    EXPECT_EQ(recentFileItems(app), std::vector<std::string>{"&1 A.txt"});
    exitProgram();

    // The slots are kept as they were: File3 is not renumbered to File2, though it was not shown.
    EXPECT_EQ(storedRecentFiles(), (std::vector<std::string>{"File1=" + a, "File3=" + c}));
}

TEST_F(RecentFilesTest, OddStoredValuesGiveSaneItemsOrNone)
{
    const std::string huge(5000, 'x');
    writeRegistryString(kRecentSection, "File1", huge);
    // A number where a string is expected: it gives no item.
    writeRegistryDword(kRecentSection, "File2", 7);

    app.start({}, folder.path());

    // The menu probe reads at most 255 characters; the unit tests check the exact length.
    const std::vector<std::string> items = recentFileItems(app);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].rfind("&1 xxxxxxxxxx", 0), 0u) << items[0];
    // Position 3 is just after the number and the space; from there on nothing but x may follow.
    EXPECT_EQ(items[0].find_first_not_of('x', 3), std::string::npos) << items[0];
}

} // namespace
} // namespace e2e
