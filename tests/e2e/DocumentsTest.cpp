// Untitled documents in document windows: numbering, typing, the edit
// commands, several windows on one document, captions and the save question.

#include "E2eFixture.h"

#include <algorithm>

namespace e2e
{
namespace
{

// Shared helpers for the tests below. They read windows and the clipboard directly from the test
// process, while keys, commands and menus go through `app`. Messages that are posted take effect
// later, so the tests call `app.sync()` before they check a result.
class DocumentsTest : public QuillpadTest
{
protected:
    HWND view(HWND documentWindow) { return GetDlgItem(documentWindow, WID_CLIENT_PANE); }
    HWND activeView() { return view(app.activeDocumentWindow()); }
    // Sorted because the order in which the windows are listed is not what the tests are about.
    // The order is by character, so "Text10" would come before "Text2"; the tests stay below ten
    // documents.
    std::vector<std::string> sortedCaptions()
    {
        std::vector<std::string> captions = documentCaptions();
        std::sort(captions.begin(), captions.end());
        return captions;
    }
    // Reads the menu again on each call, so the answer reflects the state at that moment. A
    // command that is not in the menu counts as disabled, which means EXPECT_FALSE(enabled(id))
    // also passes when the item is absent.
    bool enabled(UINT id)
    {
        const MenuItem* item = findMenuItemById(app.menuBar(), id);
        return item && item->enabled();
    }
    // Replaces the clipboard with `text`, or just empties it when `text` is null. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test goes on.
    void setClipboard(const char* text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        if (text)
        {
            // CF_TEXT data ends with a zero byte, so the size counts it: "clip" takes 5 bytes.
            size_t size = strlen(text) + 1;
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
            memcpy(GlobalLock(block), text, size);
            GlobalUnlock(block);
            // From here the system owns the block, so it must not be freed here.
            SetClipboardData(CF_TEXT, block);
        }
        // Until the clipboard is closed no other process can open it, and Quillpad needs it for
        // its own cut, copy and paste.
        CloseClipboard();
    }
    // Returns an empty string when the clipboard holds no text or cannot be opened. The characters
    // are copied while the block is locked, because the handle still belongs to the clipboard.
    std::string clipboardText()
    {
        std::string text;
        if (OpenClipboard(nullptr))
        {
            if (HANDLE data = GetClipboardData(CF_TEXT))
            {
                text = static_cast<const char*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        return text;
    }
    // Sent, not posted: the selection is in place on return and needs no sync.
    void selectAll() { SendMessageA(activeView(), EM_SETSEL, 0, -1); }
    // Posted because closing a modified document opens a modal question. A sent WM_CLOSE would not
    // return until that question was answered, and the test could not answer it.
    void closeActiveWindow() { PostMessageA(app.activeDocumentWindow(), WM_CLOSE, 0, 0); }
};

TEST_F(DocumentsTest, StartShowsTextOneMaximizedWithTheDocumentMenu)
{
    app.start();

    ASSERT_EQ(app.documentWindows().size(), 1u);
    HWND window = app.documentWindows().front();
    EXPECT_EQ(windowText(window), "Text1");
    EXPECT_TRUE(IsZoomed(window));
    // rfind with position 0 tests for a prefix, so a document name may follow "Quillpad".
    EXPECT_EQ(app.caption().rfind("Quillpad", 0), 0u) << app.caption();
    EXPECT_NE(findMenuItem(app.menuBar(), "Edit"), nullptr);
    EXPECT_NE(findMenuItem(app.menuBar(), "Window"), nullptr);
    // The status text may arrive after the window is visible, so this polls instead of checking
    // once.
    app.waitUntil("Ready", [&] { return app.statusPaneText(0) == "Ready"; });
}

TEST_F(DocumentsTest, NewDocumentsAreNumberedAndNumbersAreNotReused)
{
    app.start();
    for (int i = 0; i < 3; ++i)
        app.pressKey('N', Ctrl);
    app.sync();
    EXPECT_EQ(sortedCaptions(), (std::vector<std::string>{"Text1", "Text2", "Text3", "Text4"}));

    // Closes the active window, Text4. The next document must become Text5: the counter moves on
    // even though 4 is free again.
    closeActiveWindow();
    app.sync();
    app.pressKey('N', Ctrl);
    app.sync();
    EXPECT_EQ(sortedCaptions(), (std::vector<std::string>{"Text1", "Text2", "Text3", "Text5"}));
}

// Takes the three answers in turn on the same document. Cancel and a cancelled Save As must leave
// it open and still modified, or the next close would not ask again; No finally closes it.
TEST_F(DocumentsTest, ClosingAModifiedDocumentAsksToSave)
{
    app.start();
    app.typeText("x");
    app.sync();
    closeActiveWindow();

    DialogInfo question = app.waitForMessageBox();
    EXPECT_EQ(question.caption, "Quillpad");
    EXPECT_EQ(question.text, "Save changes to Text1?");
    EXPECT_EQ(question.icon, StdIcon::Exclamation);
    ASSERT_NE(question.button("Yes"), nullptr);
    ASSERT_NE(question.button("No"), nullptr);
    app.pressButton(question.hwnd, IDCANCEL);
    app.sync();
    ASSERT_EQ(app.documentWindows().size(), 1u) << "Cancel keeps the window";

    closeActiveWindow();
    question = app.waitForMessageBox();
    app.pressButton(question.hwnd, IDYES);
    FileDialogInfo saveAs = app.waitForFileDialog();
    EXPECT_EQ(saveAs.caption, "Save As");
    EXPECT_EQ(saveAs.fileName, "Text1.txt");
    app.cancelFileDialog(saveAs.hwnd);
    app.sync();
    ASSERT_EQ(app.documentWindows().size(), 1u) << "a cancelled Save As keeps the window";

    closeActiveWindow();
    app.pressButton(app.waitForMessageBox().hwnd, IDNO);
    app.sync();
    EXPECT_TRUE(app.documentWindows().empty());
    // With no document left, the caption is the bare program name.
    EXPECT_EQ(app.caption(), "Quillpad");
}

TEST_F(DocumentsTest, EditCommandsFollowTheSelectionTheTextAndTheClipboard)
{
    // Emptied before the start so that Paste has nothing to offer when the first loop checks it.
    setClipboard(nullptr);
    app.start();
    for (UINT id : {CMD_EDIT_CUT, CMD_EDIT_COPY, CMD_EDIT_UNDO, CMD_EDIT_FIND, CMD_EDIT_REPLACE,
                    CMD_EDIT_REPEAT, CMD_EDIT_PASTE})
        EXPECT_FALSE(enabled(id)) << std::hex << id;
    setClipboard("clip");
    EXPECT_TRUE(enabled(CMD_EDIT_PASTE));

    app.typeText("abc");
    app.sync();
    EXPECT_TRUE(enabled(CMD_EDIT_UNDO));
    EXPECT_FALSE(enabled(CMD_EDIT_CUT));
    // "clip" serves as a marker here: had Ctrl+X cut or copied something, the clipboard would no
    // longer hold it.
    app.pressKey('X', Ctrl);
    app.sync();
    EXPECT_EQ(clipboardText(), "clip") << "Ctrl+X with nothing selected does nothing";

    selectAll();
    EXPECT_TRUE(enabled(CMD_EDIT_COPY));
    app.pressKey(VK_INSERT, Ctrl);
    app.sync();
    EXPECT_EQ(clipboardText(), "abc");
    // Shift+Delete cuts. The view becomes empty and the clipboard holds "abc" again for the two
    // pastes that follow.
    app.pressKey(VK_DELETE, Shift);
    app.sync();
    EXPECT_EQ(windowText(activeView()), "");
    app.pressKey(VK_INSERT, Shift);
    app.pressKey(VK_INSERT, Shift);
    app.sync();
    EXPECT_EQ(windowText(activeView()), "abcabc");
    // Alt+Backspace undoes one step, the second paste, so "abcabc" goes back to "abc" and not to
    // an empty text.
    app.pressKey(VK_BACK, Alt);
    app.sync();
    EXPECT_EQ(windowText(activeView()), "abc");
}

// One sunken edge around the text, whatever the windows do: the view's. A maximized
// window fills the MDI client, which then shows no edge of its own.
TEST_F(DocumentsTest, TheTextHasOneSunkenEdgeMaximizedOrNot)
{
    // GetWindowLongA reads the style directly, so the check also works on windows of the other
    // process.
    auto edged = [](HWND window)
    {
        return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    };
    // Only sizes are compared, because GetClientRect gives client coordinates and GetWindowRect
    // gives screen coordinates.
    auto size = [](const RECT& r)
    {
        return std::make_pair(r.right - r.left, r.bottom - r.top);
    };
    // The size checks form a chain: the document window's client area is as large as the MDI
    // client's, and the view fills it. An edge on either outer window would make one of them
    // smaller.
    auto expectMaximizedLook = [&](const char* when)
    {
        HWND window = app.activeDocumentWindow();
        EXPECT_TRUE(IsZoomed(window)) << when;
        EXPECT_FALSE(edged(app.mdiClient())) << when;
        EXPECT_FALSE(edged(window)) << when;
        EXPECT_TRUE(edged(view(window))) << when;
        RECT client, area, text;
        GetClientRect(app.mdiClient(), &client);
        GetClientRect(window, &area);
        GetWindowRect(view(window), &text);
        EXPECT_EQ(size(area), size(client)) << when;
        EXPECT_EQ(size(text), size(area)) << when;
    };
    app.start();
    expectMaximizedLook("at the start");
    app.pressKey('N', Ctrl);
    app.sync();
    expectMaximizedLook("beside a maximized window");
    app.command(CMD_WINDOW_NEW);
    app.sync();
    expectMaximizedLook("a second window of the document");

    // Tiling restores the maximized windows, so the MDI client must get its own edge back.
    app.command(CMD_WINDOW_TILE_HORZ);
    app.sync();
    EXPECT_TRUE(edged(app.mdiClient()));
    for (HWND window : app.documentWindows())
    {
        EXPECT_FALSE(IsZoomed(window));
        EXPECT_FALSE(edged(window));
        EXPECT_TRUE(edged(view(window)));
    }
    // A document opened among tiled windows comes up maximized, which must take the client's edge
    // away again.
    app.pressKey('N', Ctrl);
    app.sync();
    expectMaximizedLook("beside tiled windows");
}

TEST_F(DocumentsTest, TwoWindowsOnOneDocument)
{
    app.start();
    app.typeText("shared");
    app.sync();
    app.command(CMD_WINDOW_NEW);
    app.sync();
    EXPECT_EQ(sortedCaptions(), (std::vector<std::string>{"Text1:1", "Text1:2"}));
    for (HWND window : app.documentWindows())
        EXPECT_EQ(windowText(view(window)), "shared");

    app.command(CMD_WINDOW_TILE_HORZ);
    app.sync();
    for (HWND window : app.documentWindows())
        EXPECT_FALSE(IsZoomed(window));
    // The frame names the document without the ":1" or ":2" that tells its windows apart.
    EXPECT_EQ(app.caption(), "Quillpad - Text1");

    // Found by caption, because the listing order does not say which window is the second.
    HWND second = nullptr;
    for (HWND window : app.documentWindows())
        if (windowText(window) == "Text1:2")
            second = window;
    ASSERT_NE(second, nullptr);
    PostMessageA(second, WM_CLOSE, 0, 0);
    app.sync();
    EXPECT_TRUE(app.dialogs().empty()) << "closing one of two windows asks nothing";
    EXPECT_EQ(sortedCaptions(), std::vector<std::string>{"Text1"});

    // Text1 is now the last window of a modified document, so this close must ask.
    closeActiveWindow();
    app.pressButton(app.waitForMessageBox().hwnd, IDNO);
    app.sync();
    EXPECT_EQ(app.caption(), "Quillpad");
    EXPECT_EQ(findMenuItem(app.menuBar(), "Edit"), nullptr) << "menu 128 is back";
}

TEST_F(DocumentsTest, TheViewWrapsWithoutHorizontalScrolling)
{
    app.start();
    HWND edit = activeView();
    DWORD style = static_cast<DWORD>(GetWindowLongA(edit, GWL_STYLE));
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);
    EXPECT_TRUE(style & ES_MULTILINE);
    // 0xFFFFF is 1,048,575 characters.
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 0xFFFFF);
    // 100 times "word " makes 500 characters without a line break, so a line count above 1 can
    // only come from wrapping.
    std::string words;
    for (int i = 0; i < 100; ++i)
        words += "word ";
    SetWindowTextA(edit, words.c_str());
    EXPECT_GT(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 1) << "a long line wraps";
}

TEST_F(DocumentsTest, ExitWithTwoModifiedDocuments)
{
    app.start();
    app.typeText("a");
    app.sync();
    app.pressKey('N', Ctrl);
    app.sync();
    app.typeText("b");
    app.sync();
    // Cancel on the first question must stop the whole exit: both windows stay and the program
    // runs on.
    app.command(CMD_APP_EXIT);
    app.pressButton(app.waitForMessageBox().hwnd, IDCANCEL);
    app.sync();
    EXPECT_EQ(app.documentWindows().size(), 2u);
    EXPECT_TRUE(app.running());

    app.command(CMD_APP_EXIT);
    // One question per modified document. pressButton waits until the first box is gone, so the
    // second waitForMessageBox cannot pick up the same box again.
    app.pressButton(app.waitForMessageBox().hwnd, IDNO);
    app.pressButton(app.waitForMessageBox().hwnd, IDNO);
    EXPECT_EQ(app.waitForExit(), 0u);
}

TEST_F(DocumentsTest, OpenDialogOffersTextAndAllFiles)
{
    app.start();
    app.command(CMD_FILE_OPEN);
    FileDialogInfo open = app.waitForFileDialog();
    EXPECT_EQ(open.caption, "Open");
    EXPECT_EQ(open.filters, (std::vector<std::string>{"Text Document (*.txt)", "All Files (*.*)"}));
    app.cancelFileDialog(open.hwnd);
}

} // namespace
} // namespace e2e
