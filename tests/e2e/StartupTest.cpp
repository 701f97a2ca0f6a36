// Starting Quillpad with no arguments, the bare menu bar, the About box,
// the pane keys and a plain exit.

#include "E2eFixture.h"

namespace e2e
{
namespace
{

// The whole text is compared with what describeMenu returns: one line an item, submenu items
// indented, then the command id in hex and the state. A change to any label, shortcut, id, state
// or position in the menu has to be repeated here.
const char* const kMenuWithoutDocument = "&File\n"
                                         "  &New\tCtrl+N =0xE100\n"
                                         "  &Open...\tCtrl+O =0xE101\n"
                                         "  -\n"
                                         "  P&rint Setup... =0xE106\n"
                                         "  -\n"
                                         "  Recent File =0xE110 grayed\n"
                                         "  -\n"
                                         "  E&xit =0xE141\n"
                                         "&View\n"
                                         "  &Toolbar =0xE800 checked\n"
                                         "  &Status Bar =0xE801 checked\n"
                                         "&Help\n"
                                         "  &About Quillpad... =0xE140\n";

// Beyond the bar without a document this has the Edit and Window menus and the File commands that
// act on a document. The grayed states hold only for an empty document and an empty clipboard, and
// the last Window item carries the title of the first untitled document, Text1.
const char* const kMenuWithEmptyDocument = "&File\n"
                                           "  &New\tCtrl+N =0xE100\n"
                                           "  &Open...\tCtrl+O =0xE101\n"
                                           "  &Close =0xE102\n"
                                           "  &Save\tCtrl+S =0xE103\n"
                                           "  Save &As... =0xE104\n"
                                           "  -\n"
                                           "  &Print...\tCtrl+P =0xE107\n"
                                           "  Print Pre&view =0xE109\n"
                                           "  P&rint Setup... =0xE106\n"
                                           "  -\n"
                                           "  Recent File =0xE110 grayed\n"
                                           "  -\n"
                                           "  E&xit =0xE141\n"
                                           "&Edit\n"
                                           "  &Undo\tCtrl+Z =0xE12B grayed\n"
                                           "  -\n"
                                           "  Cu&t\tCtrl+X =0xE123 grayed\n"
                                           "  &Copy\tCtrl+C =0xE122 grayed\n"
                                           "  &Paste\tCtrl+V =0xE125 grayed\n"
                                           "  -\n"
                                           "  &Find... =0xE124 grayed\n"
                                           "  Find &Next\tF3 =0xE128 grayed\n"
                                           "  &Replace... =0xE129 grayed\n"
                                           "&View\n"
                                           "  &Toolbar =0xE800 checked\n"
                                           "  &Status Bar =0xE801 checked\n"
                                           "&Window\n"
                                           "  &New Window =0xE130\n"
                                           "  &Cascade =0xE132\n"
                                           "  &Tile =0xE133\n"
                                           "  &Arrange Icons =0xE131\n"
                                           "  -\n"
                                           "  &1 Text1 =0xFF00 checked\n"
                                           "&Help\n"
                                           "  &About Quillpad... =0xE140\n";

// The clipboard is shared with every other program, so opening it can fail while one of them holds
// it. The assertion then leaves this helper only, and the calling test goes on.
void emptyClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(QuillpadTest, StartWithoutArgumentsShowsTheMainFrameWithAnUntitledDocument)
{
    app.start();

    EXPECT_EQ(className(app.mainWindow()), kMainFrameClass);
    EXPECT_TRUE(IsWindowVisible(app.mainWindow()));
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test: "Quillpad - [Text1]" passes.
    EXPECT_EQ(app.caption().rfind("Quillpad", 0), 0u) << app.caption();
    ASSERT_EQ(app.documentWindows().size(), 1u);
    EXPECT_EQ(windowText(app.documentWindows().front()), "Text1");
}

TEST_F(QuillpadTest, TheEmptyUntitledDocumentBringsMenu129)
{
    app.start();
    // Paste is expected to be grayed, which would depend on whatever an earlier program or test
    // had left on the clipboard.
    emptyClipboard();

    // The maximized document window adds its system menu and buttons around the bar.
    EXPECT_EQ(describeMenu(withoutBitmapItems(app.menuBar())), kMenuWithEmptyDocument);
}

TEST_F(QuillpadTest, ClosingTheLastDocumentLeavesCaptionQuillpadAndMenu128)
{
    app.start();
    // Closing the documents leaves the program running, so the caption and the menu bar can still
    // be read from its main window.
    closeAllDocuments();

    EXPECT_EQ(app.caption(), "Quillpad");
    EXPECT_EQ(describeMenu(app.menuBar()), kMenuWithoutDocument);
}

TEST_F(QuillpadTest, WithoutDocumentOnlyNewOpenAndAboutButtonsAreEnabled)
{
    const struct
    {
        const char* name;
        UINT id;
    } buttons[] = {
        {"New", 0xE100},  {"Open", 0xE101},  {"Save", 0xE103},  {"Cut", 0xE123},
        {"Copy", 0xE122}, {"Paste", 0xE125}, {"Print", 0xE107}, {"About", 0xE140},
    };
    // Asks for the current state of each button at every call, so the same function serves both
    // the wait and the final comparison. One line a button makes a failure show which of them is
    // wrong.
    auto states = [&]
    {
        std::string text;
        for (const auto& b : buttons)
            text += std::string(b.name) +
                    (app.toolbarButtonEnabled(b.id) ? " enabled\n" : " disabled\n");
        return text;
    };
    // The lines must follow the order of the table above, as the texts are compared as a whole.
    const std::string expected =
        "New enabled\nOpen enabled\nSave disabled\nCut disabled\nCopy disabled\n"
        "Paste disabled\nPrint disabled\nAbout enabled\n";
    app.start();
    closeAllDocuments();

    // The buttons follow on the program's next idle pass.
    try
    {
        // A timeout is swallowed on purpose: the comparison after it then fails and prints the
        // actual state of every button, which says more than the message that the wait ran out.
        app.waitUntil("the toolbar's idle update", [&] { return states() == expected; });
    }
    catch (const DriverError&)
    {
    }
    EXPECT_EQ(states(), expected);
}

TEST_F(QuillpadTest, HelpAboutShowsTheAboutBoxUntilOk)
{
    app.start();
    app.command(CMD_APP_ABOUT);

    // The dialog is read into a description once; the checks below work on that and do not ask the
    // window again.
    const DialogInfo about = app.readDialog(app.waitForDialog());
    EXPECT_EQ(about.caption, "About Quillpad");
    EXPECT_TRUE(about.hasStatic("Quillpad Version 2.0"));
    EXPECT_TRUE(about.hasStatic("Released under the MIT licence."));
    EXPECT_TRUE(about.hasStatic("See README.txt next to Quillpad.exe."));
    const DialogButton* ok = about.button("OK");
    // An assertion, not an expectation, because ok is dereferenced right after it.
    ASSERT_NE(ok, nullptr);

    app.pressButton(about.hwnd, ok->id);
    // Lets the program deal with the button press before the test looks for dialogs that are still
    // open.
    app.sync();
    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_TRUE(app.running());
}

// One key press to try, with the name under which its case is listed.
struct PaneKey
{
    const char* name;
    UINT vk;
    Modifiers modifiers;
};

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const PaneKey& key, std::ostream* out)
{
    *out << key.name;
}

// Joins the fixture, which supplies app, with a parameter, so that the test below runs once for
// each PaneKey with a fixture of its own.
class PaneKeyTest : public QuillpadTest, public ::testing::WithParamInterface<PaneKey>
{
};

TEST_P(PaneKeyTest, DoesNothing)
{
    app.start();
    // The state before the key press is kept for comparison, so the test does not depend on what
    // the caption says at the start.
    const std::string caption = app.caption();
    const size_t documents = app.documentWindows().size();

    app.pressKey(GetParam().vk, GetParam().modifiers);
    // Without this the checks could run before the key was handled and would pass whatever the key
    // did.
    app.sync();

    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_EQ(app.caption(), caption);
    EXPECT_EQ(app.documentWindows().size(), documents);
    EXPECT_TRUE(app.running());
}

// The last argument builds the case names. GoogleTest allows only letters, digits and underscores
// there, hence "ShiftF6" without a plus sign.
INSTANTIATE_TEST_SUITE_P(NextAndPreviousPane, PaneKeyTest,
                         ::testing::Values(PaneKey{"F6", VK_F6, NoModifier},
                                           PaneKey{"ShiftF6", VK_F6, Shift}),
                         [](const ::testing::TestParamInfo<PaneKey>& info)
                         { return info.param.name; });

TEST_F(QuillpadTest, FileExitEndsWithCodeZeroAndKeepsOnlyTheSettingsSection)
{
    app.start();
    app.command(CMD_APP_EXIT);

    // The registry is read only after the process has ended, so that whatever the program writes
    // on its way out is already there.
    EXPECT_EQ(app.waitForExit(), 0u);
    ASSERT_TRUE(registryKeyExists(kQuillpadKey));
    // Comparing the whole list means that a single extra subkey fails the test, not just a missing
    // Settings.
    EXPECT_EQ(registrySubkeys(kQuillpadKey), std::vector<std::string>{"Settings"});
    // Settings is known to exist from the line before, so an empty result here means a key without
    // values.
    EXPECT_TRUE(registryValues(std::string(kQuillpadKey) + "\\Settings").empty());
}

} // namespace
} // namespace e2e
