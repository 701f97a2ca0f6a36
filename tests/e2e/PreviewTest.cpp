// File > Print Preview as the user sees it: the button bar in the document
// window, the page shown in the status bar, the keys of the preview, Close,
// and the one/two-page choice kept in the settings. The pages are laid out
// for the cups-pdf printer "PDF" that ./test sets up.

#include "E2eFixture.h"
#include "ScratchFolder.h"
#include "tests/support/TestPrinter.h"

#include <winspool.h>

#include <memory>

namespace e2e
{
namespace
{

// Enough text for several pages in the printer's default font.
std::string severalPages()
{
    // The page count must stay within bounds that the tests rely on: at least three pages, since
    // they turn to "Page 3" and "Pages 2-3", and at most eleven, since ten key presses from page 1
    // must reach the last one.
    std::string text;
    for (int line = 1; line <= 150; ++line)
        text += "Line " + std::to_string(line) + " of a document that needs several pages.\r\n";
    return text;
}

// The helpers look windows up afresh at each call, because the bar exists only while a preview is
// open and the active document window changes during a test.
class PreviewTest : public PrintingFixture<QuillpadTest>
{
protected:
    void startWithDocument()
    {
        app.start({folder.create("Pages.txt", severalPages())}, folder.path());
        app.waitUntil("the document window", [&] { return app.activeDocumentWindow() != nullptr; });
    }

    // Null means that the active document window has no preview, which is what the waits for
    // opening and closing test. After a switch to another document window this answers for that
    // window.
    HWND bar() { return GetDlgItem(app.activeDocumentWindow(), WID_PREVIEW_BAR); }
    HWND button(UINT id) { return GetDlgItem(bar(), static_cast<int>(id)); }

    // Goes through the menu item found by its path, so a renamed, missing or disabled item fails
    // here. It returns with page 1 showing, so it suits only a start with the one-page choice.
    void openPreview()
    {
        const MenuItem* item = findMenuItem(app.menuBar(), "File/Print Preview");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->enabled());
        app.command(item->id);
        app.waitUntil("the preview bar", [&] { return bar() != nullptr; });
        waitForStatus("Page 1");
    }

    // The whole text must match, so "Page 1" is not satisfied by "Page 10" or "Pages 1-2".
    void waitForStatus(const std::string& text)
    {
        app.waitUntil("\"" + text + "\" in the status bar",
                      [&] { return app.statusPaneText(0) == text; });
    }

    void waitForButtonText(UINT id, const std::string& text)
    {
        app.waitUntil("button text " + text, [&] { return windowText(button(id)) == text; });
    }

    void click(UINT id)
    {
        app.clickButton(bar(), static_cast<int>(id));
        app.sync();
    }

    // Watches the active document window only, so the preview's own window must be active when
    // this is called.
    void waitForPreviewGone()
    {
        app.waitUntil("the preview to close", [&] { return bar() == nullptr; });
    }

    // Empty when the value is absent, which callers must check before they read the type or
    // number.
    std::optional<RegistryValue> previewPages()
    {
        return registryValue(std::string(kQuillpadKey) + "\\Settings", "PreviewPages");
    }

    // Holds Pages.txt and serves as the program's working folder. It lasts the whole test, so a
    // second start can open the same file.
    ScratchFolder folder;
};

TEST_F(PreviewTest, PrintPreviewShowsTheBarAndThePageAndCloseReturns)
{
    startWithDocument();
    openPreview();

    // The ampersands are part of the window text and mark the letters that press the buttons. Prev
    // Page uses V because Print has P, and Zoom Out shares O with the One Page label that replaces
    // Two Page.
    const std::vector<std::pair<UINT, std::string>> buttons = {
        {CMD_PREVIEW_PRINT, "&Print..."},  {CMD_PREVIEW_NEXT, "&Next Page"},
        {CMD_PREVIEW_PREV, "Pre&v Page"},  {CMD_PREVIEW_NUMPAGE, "&Two Page"},
        {CMD_PREVIEW_ZOOM_IN, "Zoom &In"}, {CMD_PREVIEW_ZOOM_OUT, "Zoom &Out"},
        {CMD_PREVIEW_CLOSE, "&Close"},
    };
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(windowText(button(id)), text);
    // This wait comes before the two checks for disabled buttons, so that they read the bar once
    // its state for page 1 has been set.
    app.waitUntil("Next Page enabled",
                  [&] { return IsWindowEnabled(button(CMD_PREVIEW_NEXT)) != FALSE; });
    EXPECT_FALSE(IsWindowEnabled(button(CMD_PREVIEW_PREV)));
    EXPECT_FALSE(IsWindowEnabled(button(CMD_PREVIEW_ZOOM_OUT)));

    // A copy of the menu as it stands during the preview. It does not follow later changes, so the
    // check after Close reads the menu again.
    const MenuBar menu = app.menuBar();
    ASSERT_NE(findMenuItemById(menu, CMD_FILE_PRINT), nullptr);
    EXPECT_FALSE(findMenuItemById(menu, CMD_FILE_PRINT)->enabled())
        << "printing goes through the bar";
    EXPECT_FALSE(findMenuItemById(menu, CMD_FILE_PRINT_PREVIEW)->enabled());
    EXPECT_FALSE(app.toolbarButtonEnabled(CMD_FILE_PRINT));

    click(CMD_PREVIEW_CLOSE);
    waitForPreviewGone();
    waitForStatus("Ready");
    // The preview's pane has the same control id, so finding a pane proves nothing; its class
    // tells which view is there.
    EXPECT_EQ(className(GetDlgItem(app.activeDocumentWindow(), WID_CLIENT_PANE)), "Edit")
        << "the document's own view is back in its window";
    EXPECT_TRUE(findMenuItemById(app.menuBar(), CMD_FILE_PRINT)->enabled());
}

TEST_F(PreviewTest, PagesTurnByButtonsAndKeysAndEscCloses)
{
    startWithDocument();
    openPreview();

    click(CMD_PREVIEW_NEXT);
    waitForStatus("Page 2");
    app.pressKey(VK_NEXT);
    waitForStatus("Page 3");
    app.pressKey(VK_PRIOR);
    waitForStatus("Page 2");
    // Two-page mode starts at the current page: from page 2 it shows 2-3, not the pair 1-2.
    click(CMD_PREVIEW_NUMPAGE);
    waitForStatus("Pages 2-3");
    waitForButtonText(CMD_PREVIEW_NUMPAGE, "&One Page");
    click(CMD_PREVIEW_ZOOM_IN);
    app.waitUntil("One/Two Page disabled while zoomed",
                  [&] { return !IsWindowEnabled(button(CMD_PREVIEW_NUMPAGE)); });

    // Escape is pressed while zoomed in, so one press has to close the preview rather than just
    // undo the zoom.
    app.pressKey(VK_ESCAPE);
    waitForPreviewGone();
    waitForStatus("Ready");
}

TEST_F(PreviewTest, NextPageIsDisabledOnTheLastPage)
{
    startWithDocument();
    openPreview();
    constexpr int kMorePressesThanPages = 10;
    // The presses are not counted against pages. Those that come after the last page must leave
    // the preview there.
    for (int press = 0; press < kMorePressesThanPages; ++press)
        app.pressKey(VK_NEXT);
    app.waitUntil("Next Page disabled on the last page",
                  [&] { return !IsWindowEnabled(button(CMD_PREVIEW_NEXT)); });
    // Shows that the keys did turn pages; a Next Page button that was disabled from the start
    // would pass the wait alone.
    EXPECT_NE(app.statusPaneText(0), "Page 1");
}

// The bar works as a dialog does: letters with or without Alt, Tab, Enter and
// Space; the page text stays in the status bar while it is worked.
TEST_F(PreviewTest, TheBarIsWorkedFromTheKeyboard)
{
    startWithDocument();
    openPreview();
    // Checks the status twice, the second time after the program has gone idle, because idle work
    // could replace the page text with the ordinary status.
    auto pressAndSee = [&](UINT vk, Modifiers modifiers, const std::string& status)
    {
        app.pressKey(vk, modifiers);
        waitForStatus(status);
        app.idle();
        EXPECT_EQ(app.statusPaneText(0), status) << "after key " << vk;
    };

    EXPECT_EQ(app.focusWindow(), button(CMD_PREVIEW_PRINT));
    app.pressKey(VK_TAB);
    EXPECT_EQ(app.focusWindow(), button(CMD_PREVIEW_NEXT)) << "Prev Page is disabled on page 1";
    pressAndSee(VK_RETURN, NoModifier, "Page 2");
    app.pressKey(VK_TAB);
    // Prev Page can take the focus now that page 2 is showing; on page 1 Tab passed over it.
    EXPECT_EQ(app.focusWindow(), button(CMD_PREVIEW_PREV));
    pressAndSee(VK_SPACE, NoModifier, "Page 1");

    pressAndSee('N', NoModifier, "Page 2");
    pressAndSee('V', Alt, "Page 1");
    pressAndSee('T', NoModifier, "Pages 1-2");
    waitForButtonText(CMD_PREVIEW_NUMPAGE, "&One Page");
    // O reaches One Page here because Zoom Out is disabled while nothing is zoomed.
    pressAndSee('O', Alt, "Page 1");
    waitForButtonText(CMD_PREVIEW_NUMPAGE, "&Two Page");

    app.pressKey('I');
    app.waitUntil("Zoom In pressed by its letter",
                  [&] { return !IsWindowEnabled(button(CMD_PREVIEW_NUMPAGE)); });
    // The label is back to Two Page, so Zoom Out is now the button that answers to O.
    app.pressKey('O');
    app.waitUntil("Zoom Out pressed by the letter it shares with One Page",
                  [&] { return IsWindowEnabled(button(CMD_PREVIEW_NUMPAGE)); });
    EXPECT_FALSE(IsWindowEnabled(button(CMD_PREVIEW_ZOOM_OUT)));

    app.pressKey('C', Alt);
    waitForPreviewGone();
    waitForStatus("Ready");
}

// The page text belongs to the preview: another document window shows its own state.
TEST_F(PreviewTest, AnotherDocumentWindowDoesNotShowThePreviewsPage)
{
    startWithDocument();
    app.command(CMD_FILE_NEW);
    app.waitUntil("a second document window", [&] { return app.documentWindows().size() == 2; });
    app.pressKey(VK_TAB, Ctrl);
    app.waitUntil(
        "Pages.txt active",
        [&] { return bar() == nullptr && windowText(app.activeDocumentWindow()) == "Pages.txt"; });
    openPreview();
    click(CMD_PREVIEW_NEXT);
    waitForStatus("Page 2");
    // Kept while the preview is active, because after Ctrl+Tab activeDocumentWindow() gives the
    // other window.
    HWND previewFrame = app.activeDocumentWindow();

    app.pressKey(VK_TAB, Ctrl);
    app.waitUntil("the other document window active",
                  [&] { return windowText(app.activeDocumentWindow()) != "Pages.txt"; });
    waitForStatus("Ready");
    // The preview repainted behind the active window keeps its page to itself.
    RedrawWindow(GetDlgItem(previewFrame, WID_CLIENT_PANE), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW);
    app.sync();
    EXPECT_EQ(app.statusPaneText(0), "Ready");

    // Coming back must restore the page that was reached before, so the expected text is page 2
    // and not page 1.
    app.pressKey(VK_TAB, Ctrl);
    waitForStatus("Page 2");
}

TEST_F(PreviewTest, TheTwoPageChoiceIsWrittenAtExitAndUsedAtTheNextStart)
{
    startWithDocument();
    openPreview();
    click(CMD_PREVIEW_NUMPAGE);
    waitForStatus("Pages 1-2");
    // The preview is closed before the exit, so the choice has to outlive the preview window to be
    // stored.
    click(CMD_PREVIEW_CLOSE);
    waitForPreviewGone();
    app.command(CMD_APP_EXIT);
    EXPECT_EQ(app.waitForExit(), 0u);

    const std::optional<RegistryValue> stored = previewPages();
    ASSERT_TRUE(stored.has_value()) << "PreviewPages is written once it is not 0";
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored->number, 2u);

    app.start({folder.file("Pages.txt")}, folder.path());
    app.waitUntil("the document window", [&] { return app.activeDocumentWindow() != nullptr; });
    // openPreview() cannot be used here: it waits for "Page 1", while the stored choice makes the
    // preview open with "Pages 1-2".
    app.command(CMD_FILE_PRINT_PREVIEW);
    app.waitUntil("the preview bar", [&] { return bar() != nullptr; });
    waitForStatus("Pages 1-2");
    waitForButtonText(CMD_PREVIEW_NUMPAGE, "&One Page");
}

class WithoutPrinterTest : public NoPrinterFixture<QuillpadTest>
{
};

TEST_F(WithoutPrinterTest, PreviewEndsAfterThePlatformsNotice)
{
    ScratchFolder folder;
    app.start({folder.create("Note.txt")}, folder.path());
    app.command(CMD_FILE_PRINT_PREVIEW);
    const DialogInfo notice = app.readDialog(app.waitForDialog());
    // Only one word is looked for, because the wording belongs to the platform and not to the
    // program.
    EXPECT_NE(notice.text.find("printer"), std::string::npos) << notice.text;
    app.pressButton(notice.hwnd, IDOK);
    app.sync();
    EXPECT_EQ(GetDlgItem(app.activeDocumentWindow(), WID_PREVIEW_BAR), nullptr);
    EXPECT_TRUE(app.dialogs().empty()) << "no message of the program's own follows";
    EXPECT_EQ(app.statusPaneText(0), "Ready");
}

} // namespace
} // namespace e2e
