// Several windows on one document, worked with the keys: every window shows
// the text of every edit at once, each keeps its own caret, and the window
// that made the last edit keeps its Undo whatever windows the user visits.

#include "E2eFixture.h"

#include <dlgs.h>

namespace e2e
{
namespace
{

class SharedTextTest : public QuillpadTest
{
protected:
    std::vector<std::string> viewTexts()
    {
        std::vector<std::string> texts;
        for (HWND window : app.documentWindows())
            texts.push_back(windowText(viewOf(window)));
        return texts;
    }
    bool undoEnabled()
    {
        const MenuItem* item = findMenuItemById(app.menuBar(), CMD_EDIT_UNDO);
        return item && item->enabled();
    }
    void nextWindow()
    {
        app.pressKey(VK_F6, Ctrl);
        app.sync();
    }
    // Replace All in the Replace dialog of the active window, then Esc.
    void replaceAll(const char* find, const char* replacement)
    {
        app.command(CMD_EDIT_REPLACE);
        HWND dialog = app.waitForDialog();
        SendMessageA(GetDlgItem(dialog, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(find));
        SendMessageA(GetDlgItem(dialog, edt2), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(replacement));
        app.clickButton(dialog, psh2);
        app.sync();
        PostMessageA(GetDlgItem(dialog, edt1), WM_KEYDOWN, VK_ESCAPE, 1);
        app.waitForWindowGone(dialog);
    }
    // Window › New Window on a document with text, the new window active.
    void openSecondWindow(const std::string& text)
    {
        app.start();
        app.typeText(text);
        app.command(CMD_WINDOW_NEW);
        app.waitUntil("a second window", [&] { return app.documentWindows().size() == 2; });
        app.sync();
    }
};

// The caret of a window stays at its place in the text while another window
// replaces text before it: typing there goes where the user left the caret.
TEST_F(SharedTextTest, TypingGoesWhereTheCaretWasLeftAfterAReplaceAllInAnotherWindow)
{
    app.start();
    app.typeText("aaa bbb");
    app.pressKey(VK_RETURN);
    app.typeText("ccc");
    app.command(CMD_WINDOW_NEW);
    app.waitUntil("a second window", [&] { return app.documentWindows().size() == 2; });
    app.pressKey(VK_END, Ctrl);
    const HWND second = app.activeDocumentWindow();
    ASSERT_EQ(windowText(second), "Text1:2");

    nextWindow();
    ASSERT_EQ(windowText(app.activeDocumentWindow()), "Text1:1");
    app.pressKey(VK_HOME, Ctrl);
    replaceAll("a", "aaaa");
    nextWindow();
    ASSERT_EQ(app.activeDocumentWindow(), second);
    app.typeText("X");
    app.sync();

    const std::string expected = "aaaaaaaaaaaa bbb\r\ncccX";
    EXPECT_EQ(viewTexts(), (std::vector<std::string>{expected, expected}));
}

// Tiled side by side, the window the user is not typing in shows every
// keystroke and the result of a Replace All from the other window's dialog.
TEST_F(SharedTextTest, TheOtherWindowShowsEveryEditAsItIsMade)
{
    openSecondWindow("one two");
    app.command(CMD_WINDOW_TILE_HORZ);
    app.sync();
    HWND typing = activeView();
    HWND other = nullptr;
    for (HWND window : app.documentWindows())
        if (viewOf(window) != typing)
            other = viewOf(window);
    ASSERT_NE(other, nullptr);

    app.pressKey(VK_END, Ctrl);
    app.typeText(" three");
    app.sync();
    EXPECT_EQ(windowText(other), "one two three");
    app.pressKey(VK_BACK);
    app.pressKey(VK_BACK);
    app.sync();
    EXPECT_EQ(windowText(other), "one two thr");

    app.pressKey(VK_HOME, Ctrl);
    replaceAll("o", "0");
    EXPECT_EQ(windowText(other), "0ne tw0 thr");
    EXPECT_EQ(windowText(typing), "0ne tw0 thr");
}

// Visiting other windows leaves the Undo of the window that made the last
// edit; Undo there takes the edit back in every window, and a window that
// did not make it has none.
TEST_F(SharedTextTest, SwitchingWindowsKeepsTheUndoOfTheLastEdit)
{
    openSecondWindow("base ");
    app.pressKey(VK_END, Ctrl);
    app.typeText("typed");
    app.sync();
    const HWND editing = app.activeDocumentWindow();
    EXPECT_TRUE(undoEnabled());

    nextWindow();
    ASSERT_NE(app.activeDocumentWindow(), editing);
    EXPECT_FALSE(undoEnabled()) << "this window typed the base, but not the last edit";
    nextWindow();
    ASSERT_EQ(app.activeDocumentWindow(), editing);
    ASSERT_TRUE(undoEnabled()) << "switching windows alone keeps the Undo";

    app.pressKey('Z', Ctrl);
    app.sync();
    EXPECT_EQ(viewTexts(), (std::vector<std::string>{"base ", "base "}));
}

} // namespace
} // namespace e2e
