/*
 * Checks the device context that previews a printed page, along with two integer helpers for
 * scaling and tab stops. The surface tests give one CPreviewDC two contexts: printer, which
 * supplies the measurements, and screen, which receives the scaled result. They then question both
 * contexts directly through GDI and compare the answers. The fixture owns the contexts and the
 * bitmap, while Attach builds the surface over them, so the surface has to go before they do. The
 * last test needs an installed default printer and is skipped without one.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/PreviewDC.h"
#include "tests/support/TestPrinter.h"

namespace
{
// A memory context standing in for the printer (monochrome, like a fresh
// memory context) and a colour one standing in for the preview window.
class SurfaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        printer = CreateCompatibleDC(nullptr);
        HDC display = GetDC(nullptr);
        screen = CreateCompatibleDC(display);
        // The bitmap is made from the display, not from screen: a new memory context holds a
        // monochrome bitmap, and one made compatible with it would be monochrome too, leaving no
        // colours to test.
        bitmap = CreateCompatibleBitmap(display, 64, 64);
        ReleaseDC(nullptr, display);
        ASSERT_TRUE(printer && screen && bitmap);
        oldBitmap = SelectObject(screen, bitmap);
    }

    void TearDown() override
    {
        // The surface still refers to both contexts, so it goes first. The bitmap must be swapped
        // out of screen before DeleteObject can delete it.
        surface.reset();
        if (printerFont)
            DeleteObject(printerFont);
        SelectObject(screen, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(screen);
        DeleteDC(printer);
    }

    // Builds a new surface in a fixed order: printer, zoom, then screen. The assignment destroys a
    // previous surface before screen is attached again, so a test can call this repeatedly without
    // two surfaces sharing the screen. The returned reference is valid until the next Attach or
    // reset.
    CPreviewDC& Attach(int zoomNum = 1, int zoomDen = 1)
    {
        surface = std::make_unique<CPreviewDC>();
        surface->SetAttributeContext(printer);
        surface->SetZoomRatio(zoomNum, zoomDen);
        surface->SetOutputContext(screen);
        return *surface;
    }

    // A negative height asks for the character height without internal leading, so -40 means
    // characters 40 units high; a positive one would count the leading too.
    void UsePrinterFont(const char* face, int height)
    {
        LOGFONTA logFont = {};
        logFont.lfHeight = height;
        lstrcpynA(logFont.lfFaceName, face, LF_FACESIZE);
        printerFont = CreateFontIndirectA(&logFont);
        SelectObject(printer, printerFont);
    }

    HDC printer = nullptr;
    HDC screen = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HFONT printerFont = nullptr;
    std::unique_ptr<CPreviewDC> surface;
};

// Returns the face GDI really selected, which can differ from the one asked for in the LOGFONT.
std::string FaceOf(HDC dc)
{
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, LF_FACESIZE, face);
    return face;
}

// The default printer's context, or null when no printer is installed.
HDC CreateDefaultPrinterDC()
{
    // A name that does not fit the buffer makes the query fail, so it gives null just as a missing
    // printer does. The caller deletes the returned context.
    char name[256];
    DWORD size = sizeof(name);
    if (!GetDefaultPrinterA(name, &size))
        return nullptr;
    return CreateDCA(nullptr, name, nullptr, nullptr);
}
} // namespace

TEST(ScaleTwiceTest, MultipliesTwiceAndDividesTwiceWithRounding)
{
    struct Case
    {
        int a, b, c, d, e, expected;
    };
    // Exact halves round upwards: 7 / 2 gives 4, but -7 / 2 gives -3. The INT_MAX row has a
    // product of about 93 bits, so 64-bit arithmetic is not enough for it. A zero divisor gives
    // the extreme of the product's sign, hence 5 * -1 over zero is INT_MIN.
    const Case cases[] = {
        {1, 1, 1, 1, 1, 1},
        {10, 3, 1, 2, 1, 15},
        {7, 1, 1, 2, 1, 4},
        {-7, 1, 1, 2, 1, -3},
        {5, 96, 1, 300, 1, 2},
        {2479, 1, 96, 300, 1, 793},
        {0x4000, 1, 96, 1, 300, 5243},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {1000000, 1000000, 1000000, 1000000, 1000, 1000000000},
        {5, 1, 1, 0, 1, INT_MAX},
        {-5, 1, 1, 0, 1, INT_MIN},
        {5, -1, 1, 1, 0, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScaleTwice(c.a, c.b, c.c, c.d, c.e))
            << c.a << " * " << c.b << " * " << c.c << " / (" << c.d << " * " << c.e << ")";
}

TEST(NextTabStopTest, TabsGoToTheNextStopThenToMultiplesOfTheDefault)
{
    const int stops[] = {40, 100};
    struct Case
    {
        int x, stopCount, origin, defaultWidth, expected;
    };
    // Stops count from the origin, so 40 and 100 with origin 10 lie at 50 and 110. A position
    // already on a stop moves on to the next, as 50 does to 110. Past the last stop, multiples of
    // the default count from the origin too: 10 + 4 * 32 = 138. A zero default width still
    // advances by one.
    const Case cases[] = {
        {10, 2, 10, 32, 50},   {49, 2, 10, 32, 50}, {50, 2, 10, 32, 110}, {109, 2, 10, 32, 110},
        {110, 2, 10, 32, 138}, {0, 0, 0, 8, 8},     {8, 0, 0, 8, 16},     {3, 0, 0, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, NextTabStop(c.x, c.stopCount, stops, c.origin, c.defaultWidth))
            << "x " << c.x << " stops " << c.stopCount;
}

// A point in printer logical units lands on the screen at its printer device
// position times the zoom, moved by the page origin.
TEST_F(SurfaceTest, PrinterCoordinatesMapToTheScreenAtTheZoom)
{
    struct Case
    {
        const char* name;
        int mapMode;
        POINT printerViewportOrigin;
        int zoomNum, zoomDen;
        SIZE pageOrigin;
    };
    const Case cases[] = {
        {"text units, 1:1", MM_TEXT, {0, 0}, 1, 1, {8, 8}},
        {"text units, half size", MM_TEXT, {0, 0}, 1, 2, {8, 8}},
        {"text units, three times", MM_TEXT, {0, 0}, 3, 1, {20, 40}},
        {"tenths of a millimetre", MM_LOMETRIC, {0, 0}, 1, 1, {8, 8}},
        {"moved viewport, half size", MM_TEXT, {100, 50}, 1, 2, {8, 8}},
    };
    const POINT logical[] = {{0, 0}, {200, 300}, {-40, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPreviewDC& dc = Attach();
        dc.SetMapMode(c.mapMode);
        dc.SetViewportOrg(c.printerViewportOrigin.x, c.printerViewportOrigin.y);
        dc.SetZoomRatio(c.zoomNum, c.zoomDen);
        dc.SetPageOrigin(c.pageOrigin);
        for (POINT point : logical)
        {
            // For the moved viewport, (200, 300) is at (300, 350) on the printer, halves to (150,
            // 175) and lands at (158, 183) after the page origin. One pixel of slack allows for
            // the two sides rounding at different steps.
            POINT onPrinter = point;
            LPtoDP(printer, &onPrinter, 1);
            POINT onScreen = point;
            LPtoDP(screen, &onScreen, 1);
            EXPECT_NEAR(MulDiv(onPrinter.x, c.zoomNum, c.zoomDen) + c.pageOrigin.cx, onScreen.x, 1);
            EXPECT_NEAR(MulDiv(onPrinter.y, c.zoomNum, c.zoomDen) + c.pageOrigin.cy, onScreen.y, 1);
            // The conversion applies the zoom but not the page origin, so that is taken off the
            // screen position before comparing.
            POINT converted = dc.PrinterToScreenPixels(onPrinter);
            EXPECT_NEAR(onScreen.x - c.pageOrigin.cx, converted.x, 1);
            EXPECT_NEAR(onScreen.y - c.pageOrigin.cy, converted.y, 1);
        }
        // The mapping set through the surface stays on the shared printer context, so it is put
        // back by hand; otherwise the next case would start from this one's mode and viewport.
        surface.reset();
        SetMapMode(printer, MM_TEXT);
        SetViewportOrgEx(printer, 0, 0, nullptr);
    }
}

TEST_F(SurfaceTest, ReleasingTheScreenGivesItBackUnchanged)
{
    HGDIOBJ fontBefore = GetCurrentObject(screen, OBJ_FONT);
    CPreviewDC& dc = Attach(1, 3);
    EXPECT_EQ(MM_ANISOTROPIC, GetMapMode(screen));
    // The mode changes after the save, so the restore must bring the printer back to MM_TEXT. The
    // screen's own mode and font return later, on release.
    int saved = dc.SaveDC();
    dc.SelectStockObject(ANSI_FIXED_FONT);
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(MM_TEXT, GetMapMode(printer));
    dc.ReleaseOutputContext();
    EXPECT_EQ(MM_TEXT, GetMapMode(screen));
    EXPECT_EQ(fontBefore, GetCurrentObject(screen, OBJ_FONT));
    EXPECT_EQ(nullptr, dc.m_hDC);
}

TEST_F(SurfaceTest, TextColourIsTheNearestThePrinterCanProduce)
{
    // Screen holds a colour bitmap and could show red itself, so black here can only come from the
    // printer's limits. The printer context keeps the colour as it was asked for.
    CPreviewDC& dc = Attach();
    dc.SetTextColor(RGB(255, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), GetTextColor(screen)) << "a monochrome printer prints red as black";
    EXPECT_EQ(RGB(255, 0, 0), GetTextColor(printer));
    dc.SetBkColor(RGB(230, 230, 230));
    EXPECT_EQ(RGB(255, 255, 255), GetBkColor(screen));
}

// Every word begins inside the printer cell of its first letter, whatever the
// zoom, although the screen font's widths differ from the printer's.
TEST_F(SurfaceTest, WordsStartWhereThePrinterPutsThem)
{
    UsePrinterFont("Tahoma", -40);
    const char* text = "Preview shows every word where the paper has it";
    const int length = static_cast<int>(strlen(text));
    for (auto [num, den] : {std::pair{1, 3}, {1, 2}, {2, 1}})
    {
        SCOPED_TRACE(std::to_string(num) + "/" + std::to_string(den));
        CPreviewDC& dc = Attach(num, den);
        int x = 0;
        // The placed text leaves out spaces and gives one advance for each remaining byte. Its
        // width must still equal the printer's extent for the whole string, spaces included.
        PlacedText placed = dc.PlaceCharacters(x, text, length, nullptr);
        const std::vector<char>& bytes = placed.bytes;
        const std::vector<int>& advances = placed.advances;
        const int count = static_cast<int>(bytes.size());
        SIZE whole;
        GetTextExtentPoint32A(printer, text, length, &whole);
        EXPECT_EQ(whole.cx, placed.width);

        // Two indexes run here: i over the original text and emitted over the placed bytes, which
        // fall behind by one at each space. A mismatch ends the test at once, since later
        // comparisons would be out of step.
        int emitted = 0;
        int position = x;
        for (int i = 0; i < length; ++i)
        {
            if (text[i] == ' ')
                continue;
            ASSERT_EQ(text[i], bytes[emitted]);
            if (i == 0 || text[i - 1] == ' ')
            {
                SIZE prefix;
                GetTextExtentPoint32A(printer, text, i, &prefix);
                int cell = 0;
                auto letter = static_cast<BYTE>(text[i]);
                GetCharWidthA(printer, letter, letter, &cell);
                EXPECT_NEAR(prefix.cx, position, cell / 2) << "word at " << i;
            }
            // The advance of a word's last letter also has to cover the space after it, because
            // the skipped space adds nothing to position.
            position += advances[emitted++];
        }
        EXPECT_EQ(length - 8, count) << "the eight spaces are steps, not characters";
    }
}

// A face that exists only in fixed sizes comes out taller than a small zoom asks
// for; the platform then picks any face of the right height.
TEST_F(SurfaceTest, ATooTallScreenFontIsReplaced)
{
    UsePrinterFont("Courier", -10);
    Attach(1, 1);
    EXPECT_EQ("Courier", FaceOf(screen));
    surface.reset();

    Attach(1, 4);
    EXPECT_NE("Courier", FaceOf(screen));
    TEXTMETRICA metrics;
    GetTextMetricsA(screen, &metrics);
    // Text metrics are in logical units. Converting the height and the origin and subtracting them
    // leaves a height in device pixels, free of any viewport offset.
    POINT height = {0, metrics.tmHeight - metrics.tmInternalLeading};
    LPtoDP(screen, &height, 1);
    POINT origin = {0, 0};
    LPtoDP(screen, &origin, 1);
    EXPECT_LE(height.y - origin.y, 4) << "10 printer pixels at a quarter";
}

TEST_F(SurfaceTest, OnlyQuestionsReachThePrinter)
{
    CPreviewDC& dc = Attach();
    for (int escape : {NEWFRAME, ABORTDOC, SETABORTPROC, STARTDOC, ENDDOC, PASSTHROUGH})
        EXPECT_EQ(0, dc.Escape(escape, 0, nullptr, nullptr)) << "escape " << escape;
}

TEST(PreviewPrinterTest, ThePaperShrinksToScreenResolution)
{
    HDC printer = CreateDefaultPrinterDC();
    if (!printer)
        GTEST_SKIP() << SKIP_NO_PRINTER;
    {
        // The inner block destroys the surface before the printer context is deleted. No output
        // context is attached, so the conversion has to work from the printer and the default zoom
        // alone: at 300 printer and 96 screen dots per inch, 2550 pixels become 816.
        CPreviewDC dc;
        dc.SetAttributeContext(printer);
        SIZE screenPpi = CPreviewDC::ScreenPixelsPerInch();
        POINT paper = {};
        ASSERT_GT(dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &paper), 0);
        POINT shown = dc.PrinterToScreenPixels(paper);
        EXPECT_NEAR(MulDiv(paper.x, screenPpi.cx, GetDeviceCaps(printer, LOGPIXELSX)), shown.x, 1);
        EXPECT_NEAR(MulDiv(paper.y, screenPpi.cy, GetDeviceCaps(printer, LOGPIXELSY)), shown.y, 1);

        int escape = GETPHYSPAGESIZE;
        const char* asked = reinterpret_cast<const char*>(&escape);
        EXPECT_EQ(1, dc.Escape(QUERYESCSUPPORT, sizeof(escape), asked, nullptr));
        DOCINFOA job = {};
        job.cbSize = sizeof(job);
        job.lpszDocName = "never printed";
        EXPECT_EQ(0, dc.Escape(STARTDOC, 13, "never printed", &job));
        // EndDoc succeeds only when a job is open on the context, so a failure shows that STARTDOC
        // did not get through.
        EXPECT_LE(EndDoc(printer), 0) << "no job was started";
    }
    DeleteDC(printer);
}
