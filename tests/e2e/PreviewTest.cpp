// File > Print Preview as the user sees it: the button bar in the document
// window, the page shown in the status bar, the keys of the preview, Close,
// and the one/two-page choice kept in the settings. The pages are laid out
// for the cups-pdf printer "PDF" that ./test sets up.

#include "E2eFixture.h"
#include "ScratchFolder.h"
#include "tests/support/PrinterTurn.h"
#include "tests/support/TestPrinter.h"

#include <winspool.h>

#include <memory>

namespace e2e
{
namespace
{

constexpr UINT kCmdFilePrint = 0xE107;
constexpr UINT kCmdFilePrintPreview = 0xE109;
constexpr UINT kPreviewBarId = 0xE802;
constexpr UINT kPreviewClose = 0xE300;
constexpr UINT kPreviewNumPage = 0xE301;
constexpr UINT kPreviewNext = 0xE302;
constexpr UINT kPreviewPrev = 0xE303;
constexpr UINT kPreviewPrint = 0xE304;
constexpr UINT kPreviewZoomIn = 0xE305;
constexpr UINT kPreviewZoomOut = 0xE306;
constexpr UINT kDocumentPaneId = 0xE900;
// Enough text for several pages in the printer's default font.
std::string severalPages()
{
    std::string text;
    for (int line = 1; line <= 150; ++line)
        text += "Line " + std::to_string(line) + " of a document that needs several pages.\r\n";
    return text;
}

class PreviewTest : public QuillpadTest
{
protected:
    void SetUp() override
    {
        if (!PrinterInstalled())
            GTEST_SKIP()
                << "no printer: the cups-pdf queue PDF is needed (scripts/printing.sh starts it)";
        m_turn = std::make_unique<PrinterTurn>();
        QuillpadTest::SetUp();
    }

    // The printer's driver answers badly while other processes print: take turns.
    std::unique_ptr<PrinterTurn> m_turn;

    void startWithDocument()
    {
        app.start({folder.create("Pages.txt", severalPages())}, folder.path());
        app.waitUntil("the document window", [&] { return app.activeDocumentWindow() != nullptr; });
    }

    HWND bar() { return GetDlgItem(app.activeDocumentWindow(), kPreviewBarId); }
    HWND button(UINT id) { return GetDlgItem(bar(), static_cast<int>(id)); }

    void openPreview()
    {
        const MenuItem* item = findMenuItem(app.menuBar(), "File/Print Preview");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->enabled());
        app.command(item->id);
        app.waitUntil("the preview bar", [&] { return bar() != nullptr; });
        waitForStatus("Page 1");
    }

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

    void waitForPreviewGone()
    {
        app.waitUntil("the preview to close", [&] { return bar() == nullptr; });
    }

    std::optional<RegistryValue> previewPages()
    {
        return registryValue(std::string(kQuillpadKey) + "\\Settings", "PreviewPages");
    }

    ScratchFolder folder;
};

TEST_F(PreviewTest, PrintPreviewShowsTheBarAndThePageAndCloseReturns)
{
    startWithDocument();
    openPreview();

    const std::vector<std::pair<UINT, std::string>> buttons = {
        {kPreviewPrint, "&Print..."}, {kPreviewNext, "&Next Page"},
        {kPreviewPrev, "Pre&v Page"}, {kPreviewNumPage, "&Two Page"},
        {kPreviewZoomIn, "Zoom &In"}, {kPreviewZoomOut, "Zoom &Out"},
        {kPreviewClose, "&Close"},
    };
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(windowText(button(id)), text);
    app.waitUntil("Next Page enabled",
                  [&] { return IsWindowEnabled(button(kPreviewNext)) != FALSE; });
    EXPECT_FALSE(IsWindowEnabled(button(kPreviewPrev)));
    EXPECT_FALSE(IsWindowEnabled(button(kPreviewZoomOut)));

    const MenuBar menu = app.menuBar();
    ASSERT_NE(findMenuItemById(menu, kCmdFilePrint), nullptr);
    EXPECT_FALSE(findMenuItemById(menu, kCmdFilePrint)->enabled())
        << "printing goes through the bar";
    EXPECT_FALSE(findMenuItemById(menu, kCmdFilePrintPreview)->enabled());
    EXPECT_FALSE(app.toolbarButtonEnabled(kCmdFilePrint));

    click(kPreviewClose);
    waitForPreviewGone();
    waitForStatus("Ready");
    EXPECT_EQ(className(GetDlgItem(app.activeDocumentWindow(), kDocumentPaneId)), "Edit")
        << "the document's own view is back in its window";
    EXPECT_TRUE(findMenuItemById(app.menuBar(), kCmdFilePrint)->enabled());
}

TEST_F(PreviewTest, PagesTurnByButtonsAndKeysAndEscCloses)
{
    startWithDocument();
    openPreview();

    click(kPreviewNext);
    waitForStatus("Page 2");
    app.pressKey(VK_NEXT);
    waitForStatus("Page 3");
    app.pressKey(VK_PRIOR);
    waitForStatus("Page 2");
    click(kPreviewNumPage);
    waitForStatus("Pages 2-3");
    waitForButtonText(kPreviewNumPage, "&One Page");
    click(kPreviewZoomIn);
    app.waitUntil("One/Two Page disabled while zoomed",
                  [&] { return !IsWindowEnabled(button(kPreviewNumPage)); });

    app.pressKey(VK_ESCAPE);
    waitForPreviewGone();
    waitForStatus("Ready");
}

TEST_F(PreviewTest, TheTwoPageChoiceIsWrittenAtExitAndUsedAtTheNextStart)
{
    startWithDocument();
    openPreview();
    click(kPreviewNumPage);
    waitForStatus("Pages 1-2");
    click(kPreviewClose);
    waitForPreviewGone();
    app.command(CMD_APP_EXIT);
    EXPECT_EQ(app.waitForExit(), 0u);

    const std::optional<RegistryValue> stored = previewPages();
    ASSERT_TRUE(stored.has_value()) << "PreviewPages is written once it is not 0";
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored->number, 2u);

    app.start({folder.file("Pages.txt")}, folder.path());
    app.waitUntil("the document window", [&] { return app.activeDocumentWindow() != nullptr; });
    app.command(kCmdFilePrintPreview);
    app.waitUntil("the preview bar", [&] { return bar() != nullptr; });
    waitForStatus("Pages 1-2");
    waitForButtonText(kPreviewNumPage, "&One Page");
}

TEST_F(QuillpadTest, PreviewWithoutAPrinterEndsAfterThePlatformsNotice)
{
    if (PrinterInstalled())
        GTEST_SKIP() << "a printer is installed; this case is for a machine without one";
    ScratchFolder folder;
    app.start({folder.create("Note.txt")}, folder.path());
    app.command(kCmdFilePrintPreview);
    const DialogInfo notice = app.readDialog(app.waitForDialog());
    EXPECT_NE(notice.text.find("printer"), std::string::npos) << notice.text;
    app.pressButton(notice.hwnd, IDOK);
    app.sync();
    EXPECT_EQ(GetDlgItem(app.activeDocumentWindow(), kPreviewBarId), nullptr);
    EXPECT_TRUE(app.dialogs().empty()) << "no message of the program's own follows";
    EXPECT_EQ(app.statusPaneText(0), "Ready");
}

} // namespace
} // namespace e2e
