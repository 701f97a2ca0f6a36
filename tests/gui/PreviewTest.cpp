// Print preview in-process: a document's window shows its pages on the cups-pdf
// printer "PDF" that ./test sets up; without a printer the preview gives up
// after the platform's notice (ctest runs that case with CUPS out of reach).

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

#include <winspool.h>

#include <string>
#include <vector>

#include "print/PreviewView.h"
#include "print/PrintJobInfo.h"
#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/gui/MdiFixture.h"
#include "tests/support/TestPrinter.h"
#include "text/EditView.h"
#include "ui/ControlBar.h"
#include "ui/MainFrm.h"

namespace
{
// The id of the control in a message box that holds its text.
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
// Also the upper limit for the loops that turn pages: the text has fewer pages than lines, so a
// Next button that never got disabled could not keep a case running forever.
constexpr int LINES_FOR_SEVERAL_PAGES = 120;
std::string Lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "Line " + std::to_string(i) + " of the text that the preview shows.\r\n";
    return text;
}

std::string PaneText(HWND bar)
{
    char text[256] = "";
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

// The main frame with its status bar, a document window with text, and its preview.
class PreviewFixture : public MdiFixture
{
protected:
    // Does not call the base SetUp, which would build a plain CMDIFrameWnd: Status() needs the
    // status bar of CMainFrame. The steps are otherwise the same, with the window size fixed
    // because the page rectangles depend on it.
    void SetUp() override
    {
        // The application object outlives the case, so a two-page choice made by another one would
        // otherwise apply here.
        app.m_nNumPreviewPages = 0;
        BuildMainFrame(new CMainFrame);
        SetWindowPos(main->m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
        UseTextTemplate();
    }

    void TearDown() override
    {
        // The base TearDown reads the document list through docTemplate and would dereference
        // null.
        if (!docTemplate)
            return; // skipped before anything was made
        MdiFixture::TearDown();
        app.m_nNumPreviewPages = 0;
    }

    void OpenText(const std::string& text)
    {
        // Sets the three pointers that the other helpers use. Call it before Command, Click or
        // Press, because Settle looks for the preview through frame.
        document = NewDocument();
        ASSERT_NE(nullptr, document);
        view = document->m_listViews.at(0);
        frame = view->GetParentFrame();
        SetWindowTextA(view->m_hWnd, text.c_str());
        PumpPending();
    }

    void Command(UINT id)
    {
        SendMessageA(main->m_hWnd, WM_COMMAND, id, 0);
        Settle();
    }

    // Idle updates for the bar, then the paint that finds the pages.
    void Settle()
    {
        PumpPending();
        // UpdateWindow paints at once instead of waiting for the queue. Buttons and status depend
        // on the pages that the paint finds, so the idle update has to follow it.
        if (CPreviewView* shown = Preview())
            UpdateWindow(shown->m_hWnd);
        PumpPending();
        main->SendToDescendants(MSG_IDLE_UPDATE_UI, TRUE, 0, true);
    }

    // What the program told the user, for failure messages.
    std::string Told() const
    {
        std::string told;
        for (const RecordedMessageBox& box : app.m_boxes)
            told += "[" + box.text + "]";
        return told;
    }

    CPreviewView* Preview() const
    {
        // The preview takes over the pane id that the document's view has otherwise, so the window
        // under that id is checked for its class. The result is null while the document's own view
        // is there.
        CWnd* pane = CWnd::FromHandlePermanent(GetDlgItem(frame->m_hWnd, WID_CLIENT_PANE));
        return pane && pane->IsKindOf(&CPreviewView::classInfo) ? static_cast<CPreviewView*>(pane)
                                                                : nullptr;
    }

    HWND Bar() const { return GetDlgItem(frame->m_hWnd, WID_PREVIEW_BAR); }
    HWND Button(UINT id) const { return GetDlgItem(Bar(), static_cast<int>(id)); }
    // Also false when the bar or the button does not exist, so an expected false alone does not
    // prove that a button is there.
    bool Enabled(UINT id) const { return IsWindowEnabled(Button(id)) != FALSE; }
    std::string Status() const
    {
        // The cast holds because SetUp builds a CMainFrame.
        return PaneText(static_cast<CMainFrame*>(main)->m_mainStatusBar.m_hWnd);
    }

    void Click(UINT button)
    {
        // BM_CLICK lets the button go through a press and a release by itself, and it then sends
        // its command to its parent.
        SendMessageA(Button(button), BM_CLICK, 0, 0);
        Settle();
    }

    void ClickAt(POINT point)
    {
        // The point is in client coordinates of the preview. The button going down is enough to
        // zoom; no release is sent.
        SendMessageA(Preview()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        Settle();
    }

    // A key as the user presses it on the bar's Print button, where the preview
    // puts the focus: through the message loop's accelerators.
    void Press(UINT key)
    {
        HWND target = Button(CMD_PREVIEW_PRINT);
        // Posted rather than sent, because accelerators are looked up only for messages taken from
        // the queue; PumpPending does that in Settle. A sent key would go straight to the button.
        PostMessageA(target, WM_KEYDOWN, key, 1);
        PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        Settle();
    }

    bool Handles(UINT command) const
    {
        HandlerProbe probe;
        // The route starts at the main frame, as for a menu command, and the answer tells whether
        // anything along it takes the command at this moment.
        return main->RouteCommand(command, CODE_COMMAND, nullptr, &probe);
    }

    // Borrowed pointers, null until OpenText has run. They are not released here; closing the
    // document ends what they point to.
    CDocument* document = nullptr;
    CView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

// PreviewWithoutPrinter covers the machine without one.
class PreviewTest : public PrintingFixture<PreviewFixture>
{
};

class PreviewWithoutPrinter : public NoPrinterFixture<PreviewFixture>
{
};

RECT PageRect(CPreviewView* preview, UINT slot)
{
    // Returns a copy, so a rectangle kept from before a zoom can be compared with the one after
    // it. A slot that does not exist throws.
    return preview->m_pPageSlots.at(slot).rectOnScreen;
}

POINT Centre(const RECT& r)
{
    // For a page from (10, 20) to (110, 220) this gives (60, 120).
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The cursor the preview sets with the pointer at point (client coordinates).
HCURSOR CursorAt(CPreviewView* preview, POINT point)
{
    ClientToScreen(preview->m_hWnd, &point);
    // WM_SETCURSOR carries no coordinates, so the real pointer has to be at the point before the
    // message is sent.
    SetCursorPos(point.x, point.y);
    SendMessageA(preview->m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(preview->m_hWnd),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}
} // namespace

TEST_F(PreviewTest, OpensInTheDocumentWindowWithItsBarAndPageStatus)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);

    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << "the preview takes the document window's pane" << Told();
    EXPECT_EQ(preview, frame->CurrentView());
    EXPECT_FALSE(IsWindowVisible(view->m_hWnd)) << "the document's own view waits hidden";
    EXPECT_EQ(document, preview->GetDocument());
    EXPECT_TRUE(frame->ShowsPreview());

    // The ampersand marks the access key and is part of the window text. The page-number button
    // names what a click would switch to, so it reads "Two Page" while one page is shown.
    const std::vector<std::pair<UINT, std::string>> buttons = {
        {CMD_PREVIEW_PRINT, "&Print..."},  {CMD_PREVIEW_NEXT, "&Next Page"},
        {CMD_PREVIEW_PREV, "Pre&v Page"},  {CMD_PREVIEW_NUMPAGE, "&Two Page"},
        {CMD_PREVIEW_ZOOM_IN, "Zoom &In"}, {CMD_PREVIEW_ZOOM_OUT, "Zoom &Out"},
        {CMD_PREVIEW_CLOSE, "&Close"},
    };
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(text, WindowText(Button(id))) << "button " << std::hex << id;
    // The preview starts on page 1 with the whole page visible, so there is no earlier page and no
    // smaller size.
    EXPECT_TRUE(Enabled(CMD_PREVIEW_NEXT));
    EXPECT_FALSE(Enabled(CMD_PREVIEW_PREV));
    EXPECT_TRUE(Enabled(CMD_PREVIEW_ZOOM_IN));
    EXPECT_FALSE(Enabled(CMD_PREVIEW_ZOOM_OUT));
    // Focus moves only inside the active window; a test process running beside
    // this one may hold the foreground.
    if (GetActiveWindow() == main->m_hWnd)
    {
        EXPECT_EQ(Button(CMD_PREVIEW_PRINT), GetFocus());
    }
    EXPECT_EQ("Page 1", Status());

    EXPECT_FALSE(Handles(CMD_FILE_PRINT)) << "printing goes through the bar meanwhile";
    EXPECT_FALSE(Handles(CMD_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(Handles(CMD_FILE_SAVE)) << "the document's own commands stay";
    EXPECT_TRUE(Handles(CMD_FILE_CLOSE));
}

TEST_F(PreviewTest, PagesTurnAndTheStatusFollows)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();

    Click(CMD_PREVIEW_NEXT);
    Click(CMD_PREVIEW_NEXT);
    EXPECT_EQ(3u, preview->m_nCurrentPage);
    EXPECT_EQ("Page 3", Status());
    EXPECT_TRUE(Enabled(CMD_PREVIEW_PREV));

    // Page 3 stays the first one shown when a second is added.
    Click(CMD_PREVIEW_NUMPAGE);
    EXPECT_EQ(2u, preview->m_nPages);
    EXPECT_EQ("Pages 3-4", Status());
    EXPECT_EQ("&One Page", WindowText(Button(CMD_PREVIEW_NUMPAGE)));
    EXPECT_EQ(2, app.m_nNumPreviewPages) << "the choice goes to the settings at exit";

    // Turning back moves by one page even with two in view: 3-4 becomes 2-3, not 1-2.
    Click(CMD_PREVIEW_PREV);
    EXPECT_EQ("Pages 2-3", Status());
}

TEST_F(PreviewTest, AOnePageDocumentInTwoPageModeShowsOnePage)
{
    // Set after SetUp has cleared it and before the preview opens, in the way a kept setting would
    // arrive.
    app.m_nNumPreviewPages = 2;
    OpenText("A short note.\r\n");
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();

    EXPECT_EQ(2u, preview->m_nPages) << "the kept choice applies to the next preview";
    EXPECT_EQ("Page 1", Status()) << "no second page and no second frame";
    // The second slot exists, but its size is zero when there is no page for it.
    EXPECT_EQ(0, preview->m_pPageSlots[1].ratioShown.cx);
    EXPECT_FALSE(Enabled(CMD_PREVIEW_NEXT));
    EXPECT_FALSE(Enabled(CMD_PREVIEW_PREV));
}

// The text's length is found only by drawing past its end: no page scroll bar is
// shown, so none may take width from the pages afterwards.
TEST_F(PreviewTest, PagesStayCentredOnceTheEndOfTheTextIsFound)
{
    app.m_nNumPreviewPages = 2;
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();
    // Turns pages until Next is disabled, which happens once the end of the text is known.
    for (int turns = 0; turns < LINES_FOR_SEVERAL_PAGES && Enabled(CMD_PREVIEW_NEXT); ++turns)
        Click(CMD_PREVIEW_NEXT);
    // Both bounds matter: there is more than one page, and the maximum no longer stands at 0xFFFF.
    ASSERT_GT(preview->m_pJobInfo->GetMaxPage(), 1u) << "the end is found";
    ASSERT_LT(preview->m_pJobInfo->GetMaxPage(), 0xFFFFu) << "the end is found";

    // The preview began with two pages, so this click goes back to one, whose margins can then be
    // compared.
    Click(CMD_PREVIEW_NUMPAGE);
    RECT client;
    GetClientRect(preview->m_hWnd, &client);
    const RECT page = PageRect(preview, 0);
    EXPECT_FALSE(GetWindowLongA(preview->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    // The left margin must equal the right one to within 4 pixels; width still set aside for a
    // scroll bar would push the page off centre by more.
    EXPECT_NEAR(page.left - client.left, client.right - page.right, 4);
}

TEST_F(PreviewTest, PagesBreakWhereThePrintedPagesBreak)
{
    std::string text;
    // The paragraphs grow from 10 to 120 words, so they wrap to different numbers of lines, and a
    // short line with a tab follows each. Page breaks then depend on the wrapping and not just on
    // counting line ends.
    for (int paragraph = 1; paragraph <= 12; ++paragraph)
    {
        text += "Paragraph " + std::to_string(paragraph) + ":";
        for (int word = 0; word < 10 * paragraph; ++word)
            text += " wrapping";
        text += "\r\n\tshort\r\n";
    }
    OpenText(text);
    auto* edit = static_cast<CEditView*>(view);
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();
    // The page starts are found as the pages are drawn, so the preview has to reach the end before
    // the list is complete.
    for (int turns = 0; turns < LINES_FOR_SEVERAL_PAGES && Enabled(CMD_PREVIEW_NEXT); ++turns)
        Click(CMD_PREVIEW_NEXT);
    // Copied before the preview closes, because the print run below fills the same member of the
    // view again.
    const std::vector<UINT> previewed = edit->m_aPageStart;
    Click(CMD_PREVIEW_CLOSE);
    ASSERT_GT(previewed.size(), 2u) << "several pages";

    HDC printerContext = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(nullptr, printerContext);
    CDC printer;
    printer.Attach(printerContext);
    PrintJobInfo info;
    // Goes through a print job by hand in the order the view needs: BeginJob, then PreparePage and
    // RenderPage for each page, and EndJob last.
    edit->BeginJob(&printer, info);
    for (info.m_nPage = 1;; ++info.m_nPage)
    {
        // Past the last page PreparePage leaves m_bMorePages false, and the loop ends before that
        // page is drawn.
        edit->PreparePage(&printer, &info);
        if (!info.m_bMorePages)
            break;
        info.m_rectPage = printer.PrintableArea();
        edit->RenderPage(&printer, info);
    }
    // Taken before EndJob, while the job's page starts are still in place.
    const std::vector<UINT> printed = edit->m_aPageStart;
    edit->EndJob(&printer, info);
    // Detach gives the handle back first, so the CDC object no longer owns it and it is deleted
    // once.
    DeleteDC(printer.Detach());
    EXPECT_EQ(printed, previewed);
}

TEST_F(PreviewTest, ZoomStepsInAndOutWithScrollBarsWhileEnlarged)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();
    // The rectangle at the smallest zoom, to be matched exactly after two steps in and two steps
    // out.
    RECT whole = PageRect(preview, 0);

    Click(CMD_PREVIEW_ZOOM_IN);
    EXPECT_EQ(CPreviewView::ZOOM_MIDDLE, preview->m_nZoomState);
    EXPECT_GT(PageRect(preview, 0).bottom - PageRect(preview, 0).top, whole.bottom - whole.top);
    EXPECT_TRUE(GetWindowLongA(preview->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(Enabled(CMD_PREVIEW_NUMPAGE)) << "one or two pages only for whole pages";
    EXPECT_EQ("&Two Page", WindowText(Button(CMD_PREVIEW_NUMPAGE)));
    EXPECT_TRUE(Enabled(CMD_PREVIEW_ZOOM_OUT));

    Click(CMD_PREVIEW_ZOOM_IN);
    EXPECT_EQ(CPreviewView::ZOOM_IN, preview->m_nZoomState);
    EXPECT_FALSE(Enabled(CMD_PREVIEW_ZOOM_IN));

    // There are three sizes, so two clicks lead from the largest back to the whole page, where the
    // scroll bars go and the choice of one or two pages returns.
    Click(CMD_PREVIEW_ZOOM_OUT);
    Click(CMD_PREVIEW_ZOOM_OUT);
    EXPECT_EQ(CPreviewView::ZOOM_OUT, preview->m_nZoomState);
    EXPECT_FALSE(GetWindowLongA(preview->m_hWnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    RECT again = PageRect(preview, 0);
    EXPECT_TRUE(EqualRect(&whole, &again));
    EXPECT_TRUE(Enabled(CMD_PREVIEW_NUMPAGE));
}

TEST_F(PreviewTest, ClickingAPageThreeTimesReturnsToTheWholePage)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();

    // The corner of the window lies outside the page, so neither the zoom nor the arrow cursor may
    // change there.
    ClickAt({1, 1});
    EXPECT_EQ(CPreviewView::ZOOM_OUT, preview->m_nZoomState) << "beside the page nothing happens";
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), CursorAt(preview, {1, 1}));
    HCURSOR overPage = CursorAt(preview, Centre(PageRect(preview, 0)));
    EXPECT_NE(nullptr, overPage);
    EXPECT_EQ(preview->m_hZoomCursor.get(), overPage) << "the magnifier over a page";

    const int expected[] = {CPreviewView::ZOOM_MIDDLE, CPreviewView::ZOOM_IN,
                            CPreviewView::ZOOM_OUT};
    // Each click goes one size up, and the click at the largest size starts over with the whole
    // page.
    for (int state : expected)
    {
        RECT client;
        GetClientRect(preview->m_hWnd, &client);
        // An enlarged page can reach beyond the window and its centre can lie off the screen, so
        // the click then goes to the centre of the window.
        bool whole = preview->m_nZoomState == CPreviewView::ZOOM_OUT;
        POINT onPage = whole ? Centre(PageRect(preview, 0)) : Centre(client);
        ClickAt(onPage);
        EXPECT_EQ(state, preview->m_nZoomState);
    }
}

TEST_F(PreviewTest, CloseGivesTheWindowBackAsItWas)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    // The preview puts its own accelerator table into the frame; the old one is kept here to check
    // that closing restores it.
    HACCEL accelBefore = frame->m_hAccelTable;
    Command(CMD_FILE_PRINT_PREVIEW);
    ASSERT_NE(nullptr, Preview()) << Told();
    EXPECT_NE(accelBefore, frame->m_hAccelTable);
    Click(CMD_PREVIEW_NEXT);

    Click(CMD_PREVIEW_CLOSE);
    EXPECT_EQ(nullptr, Preview());
    EXPECT_EQ(nullptr, Bar());
    EXPECT_EQ(view, frame->CurrentView());
    EXPECT_TRUE(IsWindowVisible(view->m_hWnd));
    EXPECT_EQ(view->m_hWnd, GetDlgItem(frame->m_hWnd, WID_CLIENT_PANE));
    EXPECT_EQ(accelBefore, frame->m_hAccelTable);
    EXPECT_FALSE(frame->ShowsPreview());
    EXPECT_EQ("Ready", Status());
    // The preview is a view of the same document while it is open, and it must not stay in the
    // document's list.
    EXPECT_EQ(1u, document->m_listViews.size());
    EXPECT_TRUE(Handles(CMD_FILE_PRINT));
}

TEST_F(PreviewTest, ClosingTheDocumentWindowOnlyEndsThePreview)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    ASSERT_NE(nullptr, Preview()) << Told();

    // The close message goes to the document window itself. During a preview it gives back the
    // text view, in contrast to the File Close command in the next case.
    SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
    Settle();
    EXPECT_TRUE(IsWindow(frame->m_hWnd));
    EXPECT_EQ(nullptr, Preview());
    EXPECT_EQ(view, frame->CurrentView());
    EXPECT_TRUE(app.m_boxes.empty()) << "nothing is asked";
}

TEST_F(PreviewTest, FileCloseDuringThePreviewClosesTheDocument)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    // Setting the text may have marked the document as changed, and closing it would then ask
    // whether to save.
    document->SetModified(false);
    // Kept as a plain handle, because the frame object cannot be asked once its window is closed.
    HWND window = frame->m_hWnd;
    Command(CMD_FILE_PRINT_PREVIEW);
    ASSERT_NE(nullptr, Preview()) << Told();

    Command(CMD_FILE_CLOSE);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(docTemplate->m_listDocuments.empty());
}

TEST_F(PreviewTest, PageKeysTurnPagesAndEscCloses)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(nullptr, preview) << Told();

    // VK_NEXT is Page Down and VK_PRIOR is Page Up, so the pages go 1, 2, 3 and back to 2.
    Press(VK_NEXT);
    Press(VK_NEXT);
    EXPECT_EQ(3u, preview->m_nCurrentPage);
    Press(VK_PRIOR);
    EXPECT_EQ(2u, preview->m_nCurrentPage);
    Press(VK_ESCAPE);
    EXPECT_EQ(nullptr, Preview());
}

TEST_F(PreviewTest, PrintClosesThePreviewAndOpensThePrintDialog)
{
    OpenText(Lines(LINES_FOR_SEVERAL_PAGES));
    Command(CMD_FILE_PRINT_PREVIEW);
    ASSERT_NE(nullptr, Preview()) << Told();

    bool previewGoneWhenAsked = false;
    std::string caption;
    // The click does not return until the modal print dialog is closed, so what is seen while it
    // is up has to be recorded inside the second function. If no dialog came, the caption would
    // stay empty and the case would fail.
    WithModalWindow([&] { Click(CMD_PREVIEW_PRINT); },
                    [&](HWND dialog)
                    {
                        caption = WindowText(dialog);
                        // Asked while the dialog is open: afterwards it could no longer be told
                        // whether the preview had closed before or after it.
                        previewGoneWhenAsked = Preview() == nullptr;
                        // Posted, so that this function returns and the polling stops before the
                        // dialog handles the cancel.
                        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                        return true;
                    });
    EXPECT_EQ("Print", caption);
    EXPECT_TRUE(previewGoneWhenAsked);
    EXPECT_EQ(view, frame->CurrentView());
}

TEST_F(PreviewWithoutPrinter, ThePlatformsNoticeEndsThePreviewQuietly)
{
    OpenText(Lines(3));
    std::string notice;
    WithModalWindow([&] { Command(CMD_FILE_PRINT_PREVIEW); },
                    [&](HWND dialog)
                    {
                        // The notice is a real message box of the platform. The program's own
                        // messages are recorded in m_boxes instead, which is why that list has to
                        // stay empty.
                        notice = WindowText(GetDlgItem(dialog, MESSAGE_BOX_TEXT_ID));
                        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                        return true;
                    });
    // Looks for one word only, since the rest of the wording belongs to the platform.
    EXPECT_NE(std::string::npos, notice.find("printer")) << notice;
    EXPECT_EQ(nullptr, Preview());
    EXPECT_EQ(nullptr, Bar());
    EXPECT_EQ(view, frame->CurrentView());
    EXPECT_TRUE(IsWindowVisible(view->m_hWnd));
    EXPECT_FALSE(frame->ShowsPreview());
    EXPECT_TRUE(app.m_boxes.empty()) << "no message of the program's own";
}
