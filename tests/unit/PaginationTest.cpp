// The text view's pagination on a memory context: where wrapped lines break,
// where tabs land and where pages start; and the page rule of a view that does
// not paginate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/View.h"
#include "print/DC.h"
#include "print/PrintConstants.h"
#include "print/PrintJobInfo.h"
#include "text/EditView.h"
#include "tests/support/TestPrinter.h"
#include "text/QuillpadView.h"
#include "base/UiConstants.h"

namespace
{
class PaginationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_parent = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                 nullptr, nullptr, nullptr);
        // A memory context made from no other context matches the screen. Its current font gives
        // the line height that the expected positions below are worked out from.
        m_memory = CreateCompatibleDC(nullptr);
        m_dc.Attach(m_memory);
        TEXTMETRICA tm = {};
        m_dc.GetTextMetrics(&tm);
        m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
    }
    void TearDown() override
    {
        // m_dc lets go of the handle before it is deleted, so it is never left with a dead one.
        m_dc.Detach();
        DeleteDC(m_memory);
        DestroyWindow(m_parent);
    }

    // Wrapping like the program's view, or keeping long lines like a plain text view.
    CEditView* MakeView(bool wrapping, const std::string& text)
    {
        // The tests end the view with DestroyWindow on its window and do not delete the object
        // themselves.
        CEditView* view = wrapping ? new CQuillpadView : new CEditView;
        // A fatal ASSERT_TRUE works only in functions that return void, so this check is an
        // EXPECT_TRUE.
        EXPECT_TRUE(
            view->CreateEx(0, nullptr, "", VIEW_DEFAULT_STYLE, 0, 0, 600, 400, m_parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(WID_CLIENT_PANE))));
        SetWindowTextA(view->m_hWnd, text.c_str());
        return view;
    }

    // With tabWidth 0 no tab stops are passed, and GDI uses its default of eight average character
    // widths. Another value sets a stop at each multiple of it.
    int Width(const std::string& sample, int tabWidth = 0)
    {
        int tabs[] = {tabWidth};
        return m_dc
            .GetTabbedTextExtent(sample.c_str(), static_cast<int>(sample.size()), tabWidth ? 1 : 0,
                                 tabs)
            .cx;
    }

    int TabExtent() { return Width("\t"); }

    // The division drops the rest, so a line that would be cut at the bottom edge does not count.
    // SetUp must have set m_lineHeight.
    int LinesPerPage() { return m_dc.PrintableArea().bottom / m_lineHeight; }

    // Prints page after page the way a job does; returns the page starts found.
    std::vector<UINT> PrintAllPages(CEditView* view, UINT firstPage = 1)
    {
        // PreparePage decides whether the page exists, and the loop ends at the first one that
        // does not. m_pagesPrinted grows across calls, so callers set it to 0 first.
        PrintJobInfo info;
        view->BeginJob(&m_dc, info);
        for (info.m_nPage = firstPage;; ++info.m_nPage)
        {
            view->PreparePage(&m_dc, &info);
            if (!info.m_bMorePages)
                break;
            info.m_rectPage = m_dc.PrintableArea();
            view->RenderPage(&m_dc, info);
            ++m_pagesPrinted;
        }
        // The page starts are copied before EndJob, which empties them.
        std::vector<UINT> starts = view->m_aPageStart;
        view->EndJob(&m_dc, info);
        return starts;
    }

    static std::string Lines(int count)
    {
        std::string text;
        // The break goes before each line but the first, so the text has no empty line at its end:
        // Lines(3) is 1, 2 and 3 with two breaks between them.
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? "\r\n" : "") + std::to_string(i);
        return text;
    }

    static UINT StartOfLine(const std::string& text, int line)
    {
        size_t pos = 0;
        for (int i = 1; i < line; ++i)
            pos = text.find("\r\n", pos) + 2;
        return static_cast<UINT>(pos);
    }

    HWND m_parent = nullptr;
    HDC m_memory = nullptr;
    CDC m_dc;
    int m_lineHeight = 0;
    int m_pagesPrinted = 0;
};

struct LayoutCase
{
    const char* name;
    bool wrapping;
    std::string text;
    std::string widthSample; // the rectangle is as wide as this text
    int lines;               // and this many lines high
    int tabStops;
    std::string nextPage; // the text left for the next page
    int linesLaidOut;
};

TEST_F(PaginationTest, TextBreaksIntoLinesThatFitTheRectangle)
{
    // In the first case "alpha beta ga" would fit, but the break goes back to the last space. The
    // stop is then 11, the index of the g, and "gamma" is left for the next page.
    const LayoutCase cases[] = {
        {"words wrap at the last space that fits", true, "alpha beta gamma", "alpha beta ga", 1, 32,
         "gamma", 1},
        {"a wrapped paragraph takes two lines", true, "alpha beta gamma", "alpha beta ga", 2, 32,
         "", 2},
        {"the next line starts at the first non-space", true, "alpha     beta", "alpha", 1, 32,
         "beta", 1},
        {"a word wider than the line is broken at the width", true, "abcdefghij", "abcde", 1, 32,
         "fghij", 1},
        {"a line of only spaces is one empty line", true, "            \r\nnext", "ab", 1, 32,
         "next", 1},
        {"empty lines take a line each", true, "\r\n\r\nlast", "last", 2, 32, "last", 2},
        {"a soft break counts as one", true, "one\r\r\ntwo", "one", 1, 32, "two", 1},
        {"text beyond the width is cut off without wrapping", false, "alpha beta gamma\r\nnext",
         "alpha", 1, 32, "next", 1},
        {"at least one line even when the page is lower", true, "one\r\ntwo", "one", 0, 32, "two",
         1},
    };
    for (const LayoutCase& c : cases)
    {
        CEditView* view = MakeView(c.wrapping, c.text);
        view->m_nTabStops = c.tabStops;
        // The bottom goes in as the height allowed and comes back as the height used. In the last
        // case 0 goes in and one line height comes out, since a page without a line would never
        // get on.
        RECT rect = {0, 0, Width(c.widthSample), c.lines * m_lineHeight};
        // The result is the index of the first character not laid out. When everything fits it
        // equals the text's size, and substr gives an empty string.
        UINT stop = view->LayOutTextInRect(&m_dc, rect, 0, static_cast<UINT>(c.text.size()));
        EXPECT_EQ(c.nextPage, c.text.substr(stop)) << c.name;
        EXPECT_EQ(c.linesLaidOut * m_lineHeight, rect.bottom) << c.name;
        DestroyWindow(view->m_hWnd);
    }
}

TEST_F(PaginationTest, TabsReachMultiplesOfTheTabDistanceFromTheLeftEdge)
{
    struct TabCase
    {
        int tabStops;
        std::string nextLine;
    };
    // The rectangle holds one default tab and an "x"; a doubled distance does not fit.
    const TabCase cases[] = {{32, ""}, {64, "x"}, {16, ""}};
    for (const TabCase& c : cases)
    {
        CEditView* view = MakeView(true, "\tx");
        view->m_nTabStops = c.tabStops;
        RECT rect = {0, 0, TabExtent() + Width("x"), m_lineHeight};
        UINT stop = view->LayOutTextInRect(&m_dc, rect, 0, 2);
        EXPECT_EQ(c.nextLine, std::string("\tx").substr(stop)) << "tab stops " << c.tabStops;
        DestroyWindow(view->m_hWnd);
    }
}

TEST_F(PaginationTest, FitTextToWidthCountsTabsAndCharacters)
{
    const std::string text = "ab\tcd";
    // One width for each byte value, so that a character can be looked up by its code.
    int widths[256];
    ASSERT_TRUE(m_dc.GetCharWidth(0, 255, widths));
    int tab = TabExtent();
    struct FitCase
    {
        int width;
        UINT fits;
    };
    // One unit less than "a" fits nothing, and an exact width still fits. A width of one tab holds
    // three characters, because the tab after "ab" reaches just to that stop. The last case has
    // 100 units to spare and still ends at 5, the stop given.
    const FitCase cases[] = {
        {0, 0},   {Width("a") - 1, 0},      {Width("ab"), 2},
        {tab, 3}, {Width("ab\tc", tab), 4}, {Width("ab\tcd", tab) + 100, 5},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(c.fits,
                  CEditView::FitTextToWidth(&m_dc, widths, c.width, tab, text.c_str(), 0, 5))
            << "width " << c.width;
}

TEST_F(PaginationTest, LineEndsAndBreaks)
{
    // The offsets below count from 0: the lone line feed is at 2, CR CR LF at 5 to 7, "ef" at 8
    // and the final CR LF at 10 and 11, which makes 12 characters.
    const char* text = "ab\ncd\r\r\nef\r\n";
    EXPECT_EQ(5u, CEditView::FindLineEnd(text, 12, 0)) << "a line feed alone does not end a line";
    EXPECT_EQ(3u, CEditView::FindLineEnd(text, 3, 0)) << "no line end before stop";
    EXPECT_EQ(8u, CEditView::SkipLineBreak(text, 12, 5)) << "CR CR LF is one break";
    EXPECT_EQ(12u, CEditView::SkipLineBreak(text, 12, 10));
    EXPECT_EQ(7u, CEditView::SkipLineBreak(text, 7, 5)) << "never past stop";
}

TEST_F(PaginationTest, PagesHoldAsManyLinesAsFitTheirHeight)
{
    const int perPage = LinesPerPage();
    ASSERT_GT(perPage, 1);
    struct PageCase
    {
        const char* name;
        int lines;
        int pages;
    };
    // The edge lies at a text that fills page 2 to its last line: it must not bring a third, empty
    // page, while one line more must. An empty text still gives one page.
    const PageCase cases[] = {
        {"an empty document prints one blank page", 0, 1},
        {"one line", 1, 1},
        {"text that ends exactly at the bottom of page 2", 2 * perPage, 2},
        {"one line more", 2 * perPage + 1, 3},
    };
    for (const PageCase& c : cases)
    {
        std::string text = c.lines ? Lines(c.lines) : std::string();
        CEditView* view = MakeView(true, text);
        m_pagesPrinted = 0;
        std::vector<UINT> starts = PrintAllPages(view);
        EXPECT_EQ(c.pages, m_pagesPrinted) << c.name;
        // This check is fatal because the loop below indexes starts up to the page count.
        ASSERT_EQ(static_cast<size_t>(c.pages), starts.size()) << c.name;
        // The index counts from 0, so starts[1] belongs to page 2 and must be the start of line
        // perPage + 1.
        for (int page = 1; page < c.pages; ++page)
            EXPECT_EQ(StartOfLine(text, page * perPage + 1), starts[page])
                << c.name << ", page " << page + 1;
        EXPECT_TRUE(view->m_aPageStart.empty())
            << c.name << ": the job's page starts are dropped at its end";
        DestroyWindow(view->m_hWnd);
    }
}

TEST_F(PaginationTest, ALaterPageIsFoundByLayingOutThePagesBeforeIt)
{
    const int perPage = LinesPerPage();
    // Five full pages and two lines on a sixth. A job that begins at page 5 prints two pages but
    // must know six starts, as a start follows from the layout of the page before it.
    const std::string text = Lines(5 * perPage + 2);
    CEditView* view = MakeView(true, text);
    m_pagesPrinted = 0;
    std::vector<UINT> starts = PrintAllPages(view, 5);
    EXPECT_EQ(2, m_pagesPrinted) << "pages 5 and 6";
    ASSERT_EQ(6u, starts.size());
    for (int page = 1; page < 6; ++page)
        EXPECT_EQ(StartOfLine(text, page * perPage + 1), starts[page]) << "page " << page + 1;
    DestroyWindow(view->m_hWnd);
}

TEST_F(PaginationTest, APageBeyondTheTextDoesNotExist)
{
    CEditView* view = MakeView(true, Lines(3));
    PrintJobInfo info;
    view->BeginJob(&m_dc, info);
    info.m_nPage = 2;
    view->PreparePage(&m_dc, &info);
    EXPECT_FALSE(info.m_bMorePages);
    EXPECT_EQ(2u, info.m_nPage) << "the requested page is kept";
    view->EndJob(&m_dc, info);
    DestroyWindow(view->m_hWnd);
}

TEST_F(PaginationTest, AViewThatDoesNotPaginateHasOnlyItsFirstPageUnlessItsLengthIsKnown)
{
    struct Case
    {
        UINT maxPage;
        UINT page;
        bool exists;
    };
    const Case cases[] = {
        {UNKNOWN_PAGE_COUNT, 1, true}, {UNKNOWN_PAGE_COUNT, 2, false}, {3, 2, true}};
    CView view;
    for (const Case& c : cases)
    {
        PrintJobInfo info;
        info.SetMaxPage(c.maxPage);
        info.m_nPage = c.page;
        // The flag begins as the opposite of the expected answer, so a PreparePage that leaves it
        // alone fails the test.
        info.m_bMorePages = !c.exists;
        view.PreparePage(&m_dc, &info);
        EXPECT_EQ(c.exists, info.m_bMorePages) << "page " << c.page << " of " << c.maxPage;
    }
}

TEST_F(PaginationTest, PrinterFontFollowsTheViewsFont)
{
    CEditView* view = MakeView(true, "text");
    PrintJobInfo info;
    view->BeginJob(&m_dc, info);
    EXPECT_EQ(nullptr, view->m_hPrinterFont)
        << "a view without a font prints in the context's font";
    view->EndJob(&m_dc, info);

    // A negative height asks for the height of the characters and not of the whole cell; the sign
    // must survive the scaling.
    HFONT screenFont = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                   FIXED_PITCH, "Courier New");
    SendMessageA(view->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(screenFont), FALSE);
    view->BeginJob(&m_dc, info);
    ASSERT_NE(nullptr, view->m_hPrinterFont);
    // Both members hold the same font: m_hMirrorFont is the smart handle, m_hPrinterFont the plain
    // one. They have to be emptied together when the job ends.
    EXPECT_EQ(view->m_hMirrorFont.get(), view->m_hPrinterFont);
    LOGFONTA printer = {};
    GetObjectA(view->m_hPrinterFont, sizeof(printer), &printer);
    EXPECT_STREQ("Courier New", printer.lfFaceName);
    EXPECT_EQ(-13, printer.lfHeight) << "same resolution as the screen";
    view->EndJob(&m_dc, info);
    EXPECT_EQ(nullptr, view->m_hPrinterFont) << "the derived font goes with the job";
    EXPECT_EQ(nullptr, view->m_hMirrorFont.get());
    DestroyWindow(view->m_hWnd);
    // The window does not own a font set by WM_SETFONT, so the test deletes it, after the window
    // that used it.
    DeleteObject(screenFont);
}

TEST_F(PaginationTest, PrinterFontIsScaledFromTheScreensResolutionToThePrinters)
{
    if (!PrinterInstalled())
        GTEST_SKIP() << SKIP_NO_PRINTER;
    PrinterTurn turn;
    HDC printerContext = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(nullptr, printerContext);
    CDC printer;
    printer.Attach(printerContext);
    HDC screen = GetDC(nullptr);
    const int screenY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // With equal resolutions the scaled height would equal the original one, and the test would
    // pass without any scaling.
    ASSERT_NE(screenY, printer.GetDeviceCaps(LOGPIXELSY)) << "the case needs two resolutions";

    CEditView* view = MakeView(true, "text");
    HFONT screenFont = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                   FIXED_PITCH, "Courier New");
    SendMessageA(view->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(screenFont), FALSE);
    PrintJobInfo info;
    view->BeginJob(&printer, info);
    ASSERT_NE(nullptr, view->m_hPrinterFont);
    LOGFONTA scaled = {};
    GetObjectA(view->m_hPrinterFont, sizeof(scaled), &scaled);
    // For example, from 96 dots per inch on the screen to 600 on the printer, -13 becomes -7800 /
    // 96 = -81.25, which MulDiv rounds to -81.
    EXPECT_EQ(MulDiv(-13, printer.GetDeviceCaps(LOGPIXELSY), screenY), scaled.lfHeight);
    view->EndJob(&printer, info);
    DestroyWindow(view->m_hWnd);
    DeleteObject(screenFont);
    // Detach hands the context back for deletion; the job that used it has ended by then.
    DeleteDC(printer.Detach());
}
} // namespace
