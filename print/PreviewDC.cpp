/*
 * Draws a print preview by keeping two device contexts in step: the printer's holds the mapping,
 * font and attributes and gives the measures, the screen's receives the drawing. Mapping changes
 * go to the printer first, and the screen's extents and origin are then derived from it, scaled by
 * zoom and resolution. Text is placed with the printer's widths but drawn with a matching screen
 * font, so that lines come out as long as on paper. The screen context can be released and another
 * set; the derived extents and the font are kept and applied to the new one.
 */
#include "print/PreviewDC.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// Extents are widened below this size before they are scaled, for precision.
constexpr int PRECISE_EXTENT = 0x4000;
constexpr int DEFAULT_SCREEN_PPI = 96;
constexpr int64_t INT64_LIMIT = INT64_MAX;

// Escapes that only ask the printer something; all others would reach the device.
struct EscapeRange
{
    // Both ends belong to the range.
    int first;
    int last;
};
constexpr EscapeRange QUERY_ESCAPES[] = {{3, 8},       {12, 14},    {16, 18},   {20, 24},
                                         {26, 32},     {34, 35},    {256, 259}, {768, 772},
                                         {4103, 4103}, {4105, 4106}};

bool IsQueryEscape(int escape)
{
    for (const EscapeRange& range : QUERY_ESCAPES)
        if (escape >= range.first && escape <= range.last)
            return true;
    return false;
}

bool IsStockFont(int index)
{
    return (index >= OEM_FIXED_FONT && index <= DEVICE_DEFAULT_FONT) ||
           index == SYSTEM_FIXED_FONT || index == DEFAULT_GUI_FONT;
}

// Doubles both extents of one axis while both are small, so that scaling keeps precision.
void WidenForPrecision(LONG& window, LONG& viewport)
{
    // Doubling both keeps their ratio: 1000 and 600 become 32000 and 19200. The zero checks matter
    // because two zeros would never grow out of the loop.
    while (window != 0 && viewport != 0 && std::abs(window) < PRECISE_EXTENT &&
           std::abs(viewport) < PRECISE_EXTENT)
    {
        window *= 2;
        viewport *= 2;
    }
}

// The height of the characters without internal leading, as a font height asks for it.
int CharacterHeight(const TEXTMETRICA& tm)
{
    // A height of 120 with an internal leading of 20 gives 100.
    return tm.tmHeight < 0 ? -tm.tmHeight : tm.tmHeight - tm.tmInternalLeading;
}

int64_t Magnitude(int64_t v)
{
    return v < 0 ? -v : v;
}

} // namespace

// Works out a * b * c / (d * e) in 64 bits, rounding once at the end instead of after each step.
// For example, 4800 * 1 * 96 / (2 * 600) gives 384. A zero denominator gives the largest or
// smallest int, by the sign of the product.
int ScaleTwice(int a, int b, int c, int d, int e)
{
    int64_t numerator = static_cast<int64_t>(b) * c;
    int64_t denominator = static_cast<int64_t>(d) * e;
    int64_t factor = a;
    if (denominator == 0)
    {
        bool negative = (numerator < 0) != (factor < 0) && numerator != 0 && factor != 0;
        return negative ? INT_MIN : INT_MAX;
    }
    // Keeps the final product within 64 bits. Halving numerator and denominator together nearly
    // keeps their ratio; the factor is halved only when one of them can shrink no further.
    while (factor != 0 && Magnitude(numerator) > INT64_LIMIT / Magnitude(factor))
    {
        if (Magnitude(numerator) > 1 && Magnitude(denominator) > 1)
        {
            numerator /= 2;
            denominator /= 2;
        }
        else
            factor /= 2;
    }
    // Half the denominator is added so that positive results round to the nearest: 7 / 2 becomes
    // (7 + 1) / 2 = 4.
    return static_cast<int>((numerator * factor + denominator / 2) / denominator);
}

int NextTabStop(int x, int stopCount, const int* stops, int origin, int defaultWidth)
{
    // The first stop beyond x wins, so stops must ascend, and one exactly at x is passed over.
    // With origin 10 and stops 50 and 100, x = 70 goes to 110.
    for (int i = 0; stops && i < stopCount; ++i)
        if (x - origin < stops[i])
            return origin + stops[i];
    if (defaultWidth <= 0)
        defaultWidth = 1;
    // Past the last stop, tabs fall on multiples of the default width from the origin: with origin
    // 10 and width 40, x = 130 goes to 10 + 40 * 4 = 170.
    return origin + defaultWidth * ((x - origin) / defaultWidth + 1);
}

CPreviewDC::~CPreviewDC()
{
    // Restoring the saved state takes the screen font out of the context before the member that
    // owns the font is destroyed.
    if (m_hDC)
        ReleaseOutputContext();
    m_hAttribDC = nullptr;
}

SIZE CPreviewDC::ScreenPixelsPerInch()
{
    // Asked once and then kept for the whole run; the default stays when no screen context can be
    // had.
    static const SIZE s_ppi = []
    {
        SIZE ppi = {DEFAULT_SCREEN_PPI, DEFAULT_SCREEN_PPI};
        if (ScreenDC screen = GetScreenDC())
            ppi = {::GetDeviceCaps(screen.get(), LOGPIXELSX),
                   ::GetDeviceCaps(screen.get(), LOGPIXELSY)};
        return ppi;
    }();
    return s_ppi;
}

// ---- attachment ----

void CPreviewDC::SetAttributeContext(HDC printer)
{
    m_hAttribDC = printer;
    // The mapping comes before the font, because the font match compares heights through the
    // screen's extents.
    DeriveScreenMapping(true);
    MatchScreenFont();
    CopyDrawingAttributes();
}

void CPreviewDC::SetOutputContext(HDC screen)
{
    // Saved before anything is changed, so that ReleaseOutputContext can hand the context back as
    // it came.
    m_nOutputSaveId = ::SaveDC(screen);
    m_hDC = screen;
    if (!m_hAttribDC)
        return;
    // The extents were worked out when the printer context or the zoom was set; here they only
    // need applying to the new context.
    DeriveScreenMapping(false);
    if (m_hScreenFont)
        SelectObject(m_hDC, m_hScreenFont.get());
    else
        MatchScreenFont();
    CopyDrawingAttributes();
}

void CPreviewDC::ReleaseOutputContext()
{
    if (!m_hDC)
        return;
    ::RestoreDC(m_hDC, m_nOutputSaveId);
    m_hDC = nullptr;
}

void CPreviewDC::SetZoomRatio(int num, int den)
{
    m_nZoomNum = num;
    m_nZoomDen = den;
    // Without a printer context the ratio is just stored; SetAttributeContext uses it later.
    if (!m_hAttribDC)
        return;
    DeriveScreenMapping(true);
    MatchScreenFont();
}

void CPreviewDC::SetPageOrigin(SIZE origin)
{
    m_sizePageOrigin = origin;
    DeriveScreenOrigin();
}

void CPreviewDC::ClipToPrintablePage()
{
    if (!m_hDC || !m_hAttribDC)
        return;
    POINT page = PrinterToScreenPixels(
        {::GetDeviceCaps(m_hAttribDC, HORZRES), ::GetDeviceCaps(m_hAttribDC, VERTRES)});
    ::SetMapMode(m_hDC, MM_TEXT);
    // With a one-to-one mapping and the origin at the page's corner, the clip rectangle can be
    // given in screen pixels. It leaves a pixel of margin around the page; the right and bottom
    // edges of a clip rectangle are exclusive, hence the 2.
    SetWindowOrgEx(m_hDC, 0, 0, nullptr);
    SetViewportOrgEx(m_hDC, m_sizePageOrigin.cx, m_sizePageOrigin.cy, nullptr);
    ::IntersectClipRect(m_hDC, -1, -1, page.x + 2, page.y + 2);
    // Puts the preview mapping back. The clip region stays where it is, since the platform keeps
    // it in device units.
    DeriveScreenMapping(false);
}

// ---- mapping ----

POINT CPreviewDC::PrinterToScreenPixels(POINT point) const
{
    SIZE viewport = {1, 1};
    SIZE window = {1, 1};
    if (m_hAttribDC)
    {
        GetViewportExtEx(m_hAttribDC, &viewport);
        GetWindowExtEx(m_hAttribDC, &window);
    }
    // Goes from printer pixels to logical units and on to screen pixels in one step. With a
    // printer at 600 per inch in a one-to-one mapping, a screen at 96 and no zoom, the screen
    // extents are 2621 over 16384, so 4800 becomes 768, eight inches on both. Only the extents
    // count here; origins are left to DeriveScreenOrigin.
    return {
        ScaleTwice(point.x, window.cx, m_sizeScreenVpExt.cx, viewport.cx, m_sizeScreenWinExt.cx),
        ScaleTwice(point.y, window.cy, m_sizeScreenVpExt.cy, viewport.cy, m_sizeScreenWinExt.cy)};
}

void CPreviewDC::DeriveScreenMapping(bool recompute)
{
    if (recompute && m_hAttribDC)
    {
        // Starts again from the printer's own extents each time, so rounding does not build up
        // over repeated zooming.
        GetViewportExtEx(m_hAttribDC, &m_sizeScreenVpExt);
        GetWindowExtEx(m_hAttribDC, &m_sizeScreenWinExt);
        WidenForPrecision(m_sizeScreenWinExt.cx, m_sizeScreenVpExt.cx);
        WidenForPrecision(m_sizeScreenWinExt.cy, m_sizeScreenVpExt.cy);
        SIZE screen = ScreenPixelsPerInch();
        // Scales by zoom and by the ratio of the resolutions: at zoom 1/2, screen 96 and printer
        // 600, an extent of 19200 becomes 19200 * 96 / (2 * 600) = 1536.
        m_sizeScreenVpExt.cx = ScaleTwice(m_sizeScreenVpExt.cx, m_nZoomNum, screen.cx, m_nZoomDen,
                                          ::GetDeviceCaps(m_hAttribDC, LOGPIXELSX));
        m_sizeScreenVpExt.cy = ScaleTwice(m_sizeScreenVpExt.cy, m_nZoomNum, screen.cy, m_nZoomDen,
                                          ::GetDeviceCaps(m_hAttribDC, LOGPIXELSY));
    }
    if (!m_hDC)
        return;
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    // The extents can be set freely because of the anisotropic mode chosen just before; in the
    // fixed modes these calls are ignored.
    SetWindowExtEx(m_hDC, m_sizeScreenWinExt.cx, m_sizeScreenWinExt.cy, nullptr);
    SetViewportExtEx(m_hDC, m_sizeScreenVpExt.cx, m_sizeScreenVpExt.cy, nullptr);
    DeriveScreenOrigin();
}

void CPreviewDC::DeriveScreenOrigin()
{
    if (!m_hDC || !m_hAttribDC)
        return;
    // The viewport origin is in printer pixels and has to be converted, then moved by the page's
    // place on the screen. The window origin is in logical units, which both contexts share, so it
    // is copied unchanged.
    POINT origin;
    GetViewportOrgEx(m_hAttribDC, &origin);
    POINT screen = PrinterToScreenPixels(origin);
    SetViewportOrgEx(m_hDC, screen.x + m_sizePageOrigin.cx, screen.y + m_sizePageOrigin.cy,
                     nullptr);
    GetWindowOrgEx(m_hAttribDC, &origin);
    SetWindowOrgEx(m_hDC, origin.x, origin.y, nullptr);
}

// ---- fonts and attributes ----

void CPreviewDC::MatchScreenFont()
{
    if (!m_hAttribDC)
        return;
    if (!m_hAttribFont)
    {
        // A printer context starts with its device's default font. Wine's printer
        // driver gives each context a font of its own there, while its stock
        // device font is the screen's system font: the font already selected is
        // the one a print job uses.
        if (auto current = static_cast<HFONT>(::GetCurrentObject(m_hAttribDC, OBJ_FONT)))
            m_hAttribFont = current;
        else
        {
            // When this selection succeeds, SelectFont sets m_hAttribFont and calls this method
            // again, so the inner call does the rest.
            SelectStockObject(DEVICE_DEFAULT_FONT);
            return;
        }
    }
    if (!m_hDC)
        return;
    // The new font is already selected by now, so the old one is out of the context when the
    // assignment releases it. If none could be made, the old one stays.
    if (OwnedFont font = CreateMatchingScreenFont())
        m_hScreenFont = std::move(font);
}

OwnedFont CPreviewDC::CreateMatchingScreenFont()
{
    LOGFONTA logFont;
    TEXTMETRICA printerMetrics;
    if (!GetObjectA(m_hAttribFont, sizeof(logFont), &logFont) ||
        !::GetTextMetricsA(m_hAttribDC, &printerMetrics))
        return nullptr;
    // Takes the face the printer really chose, which may differ from the one the font asked for.
    char face[LF_FACESIZE] = "";
    GetTextFaceA(m_hAttribDC, LF_FACESIZE, face);
    lstrcpynA(logFont.lfFaceName, face, LF_FACESIZE);
    // A negative height asks for the height of the characters without internal leading, which is
    // what CharacterHeight returns. Width 0 leaves the width to the platform.
    logFont.lfHeight = -CharacterHeight(printerMetrics);
    logFont.lfWidth = 0;
    logFont.lfWeight = printerMetrics.tmWeight;
    logFont.lfItalic = printerMetrics.tmItalic;
    logFont.lfUnderline = printerMetrics.tmUnderlined;
    logFont.lfStrikeOut = printerMetrics.tmStruckOut;
    logFont.lfCharSet = printerMetrics.tmCharSet;
    logFont.lfPitchAndFamily = printerMetrics.tmPitchAndFamily;
    OwnedFont font(CreateFontIndirectA(&logFont));
    if (!font)
        return nullptr;
    // A font has to be selected before its metrics can be read.
    SelectObject(m_hDC, font.get());

    // A face that only comes in fixed sizes may come out taller than asked for;
    // then any face the platform finds for that height is closer to the paper.
    TEXTMETRICA screenMetrics;
    SIZE viewport, window;
    ::GetTextMetricsA(m_hDC, &screenMetrics);
    GetViewportExtEx(m_hDC, &viewport);
    GetWindowExtEx(m_hDC, &window);
    int scaleNum = std::abs(viewport.cy);
    int scaleDen = std::abs(window.cy);
    // The heights are compared in screen pixels, so differences too small to show are ignored: at
    // 2621 over 16384, heights of 100 and 102 both come to 16.
    int desired = MulDiv(-logFont.lfHeight, scaleNum, scaleDen);
    int actual = MulDiv(CharacterHeight(screenMetrics), scaleNum, scaleDen);
    if (desired >= actual)
        return font;
    logFont.lfFaceName[0] = '\0';
    // The high four bits hold the font family; only the decorative one is passed on, and the pitch
    // is dropped.
    bool decorative = (logFont.lfPitchAndFamily & 0xF0) == FF_DECORATIVE;
    logFont.lfPitchAndFamily = decorative ? FF_DECORATIVE : 0;
    OwnedFont closer(CreateFontIndirectA(&logFont));
    if (!closer)
        return font;
    // Selected before the return, so that the first font is no longer in use when it is released.
    SelectObject(m_hDC, closer.get());
    return closer;
}

void CPreviewDC::CopyDrawingAttributes()
{
    if (!m_hDC || !m_hAttribDC)
        return;
    // Selecting a stock pen returns the current one, which is put back at once: the printer
    // context ends unchanged and the screen gets the same pen. The brush is read in the same way.
    HGDIOBJ pen = SelectObject(m_hAttribDC, GetStockObject(BLACK_PEN));
    SelectObject(m_hAttribDC, pen);
    SelectObject(m_hDC, pen);
    HGDIOBJ brush = SelectObject(m_hAttribDC, GetStockObject(BLACK_BRUSH));
    SelectObject(m_hAttribDC, brush);
    SelectObject(m_hDC, brush);
    SetROP2(m_hDC, GetROP2(m_hAttribDC));
    ::SetBkMode(m_hDC, GetBkMode(m_hAttribDC));
    SetTextAlign(m_hDC, GetTextAlign(m_hAttribDC));
    SetPolyFillMode(m_hDC, GetPolyFillMode(m_hAttribDC));
    SetStretchBltMode(m_hDC, GetStretchBltMode(m_hAttribDC));
    // These are the class's own setters, so the screen gets the nearest colour the printer has,
    // while the printer is given the value it already holds.
    SetTextColor(GetTextColor(m_hAttribDC));
    SetBkColor(GetBkColor(m_hAttribDC));
}

HFONT CPreviewDC::SelectFont(HFONT font)
{
    if (!m_hAttribDC)
        return nullptr;
    auto previous = static_cast<HFONT>(SelectObject(m_hAttribDC, font));
    if (!previous)
        return nullptr;
    // Selecting the same font again keeps the screen font already made.
    if (font != m_hAttribFont)
    {
        m_hAttribFont = font;
        MatchScreenFont();
    }
    return previous;
}

HGDIOBJ CPreviewDC::SelectStockObject(int index)
{
    // Stock fonts take the way of any other font, so the screen gets a match for what the printer
    // makes of them. Other stock objects go to both contexts as they are.
    if (IsStockFont(index))
        return SelectFont(static_cast<HFONT>(GetStockObject(index)));
    HGDIOBJ object = GetStockObject(index);
    if (!object)
        return nullptr;
    if (m_hDC)
        SelectObject(m_hDC, object);
    return m_hAttribDC ? SelectObject(m_hAttribDC, object) : nullptr;
}

// The screen shows the colour the printer would really produce.
COLORREF CPreviewDC::SetBkColor(COLORREF colour)
{
    if (!m_hAttribDC)
        return CLR_INVALID;
    if (m_hDC)
        ::SetBkColor(m_hDC, GetNearestColor(m_hAttribDC, colour));
    return ::SetBkColor(m_hAttribDC, colour);
}

COLORREF CPreviewDC::SetTextColor(COLORREF colour)
{
    if (!m_hAttribDC)
        return CLR_INVALID;
    if (m_hDC)
        ::SetTextColor(m_hDC, GetNearestColor(m_hAttribDC, colour));
    return ::SetTextColor(m_hAttribDC, colour);
}

// ---- saved states ----

int CPreviewDC::SaveDC()
{
    if (!m_hAttribDC)
        return 0;
    int printerId = ::SaveDC(m_hAttribDC);
    if (!m_hDC)
    {
        // Tells RestoreDC that there is no screen state belonging to this save.
        m_nSaveIdDelta = NO_SCREEN_SAVE;
        return printerId;
    }
    // The screen font is ours to delete: it must not live on in a saved state.
    SelectObject(m_hDC, GetStockObject(SYSTEM_FONT));
    int screenId = ::SaveDC(m_hDC);
    // The two contexts count their saved states separately. If the printer returns 1 and the
    // screen 2, because SetOutputContext has saved once already, the difference is 1, and
    // restoring 1 restores 2 on the screen.
    m_nSaveIdDelta = screenId - printerId;
    if (m_hScreenFont)
        SelectObject(m_hDC, m_hScreenFont.get());
    return printerId;
}

bool CPreviewDC::RestoreDC(int savedId)
{
    if (!m_hAttribDC || !::RestoreDC(m_hAttribDC, savedId))
        return false;
    // The restore may have brought back another font, so the record of the selected one is read
    // anew.
    m_hAttribFont = static_cast<HFONT>(::GetCurrentObject(m_hAttribDC, OBJ_FONT));
    if (m_nSaveIdDelta != NO_SCREEN_SAVE && m_hDC)
    {
        ::RestoreDC(m_hDC, savedId == -1 ? -1 : savedId + m_nSaveIdDelta);
        // The saved screen state holds the system font that SaveDC put there, so a matching font
        // has to be selected again.
        MatchScreenFont();
    }
    return true;
}

// ---- mapping setters: the printer takes them, the screen follows ----

int CPreviewDC::SetMapMode(int mode)
{
    if (!m_hAttribDC)
        return 0;
    int previous = ::SetMapMode(m_hAttribDC, mode);
    // Only the printer takes the mode. The screen stays anisotropic and imitates it through the
    // extents.
    DeriveScreenMapping(true);
    return previous;
}

// Changes the printer's mapping; the screen follows with a new scale or only a new origin.
template <typename Previous, typename Change>
Previous CPreviewDC::ChangePrinterMapping(Change change, ScreenFollows follows)
{
    Previous previous = {};
    if (!m_hAttribDC)
        return previous;
    change(m_hAttribDC, &previous);
    // Deriving the scale also sets the origin when there is a screen, so one call is enough in
    // either case.
    if (follows == ScreenFollows::Scale)
        DeriveScreenMapping(true);
    else
        DeriveScreenOrigin();
    return previous;
}

POINT CPreviewDC::SetViewportOrg(int x, int y)
{
    return ChangePrinterMapping<POINT>([=](HDC dc, POINT* p) { SetViewportOrgEx(dc, x, y, p); },
                                       ScreenFollows::Origin);
}

POINT CPreviewDC::OffsetViewportOrg(int dx, int dy)
{
    return ChangePrinterMapping<POINT>(
        [=](HDC dc, POINT* p) { OffsetViewportOrgEx(dc, dx, dy, p); }, ScreenFollows::Origin);
}

SIZE CPreviewDC::SetViewportExt(int cx, int cy)
{
    return ChangePrinterMapping<SIZE>([=](HDC dc, SIZE* p) { SetViewportExtEx(dc, cx, cy, p); },
                                      ScreenFollows::Scale);
}

SIZE CPreviewDC::ScaleViewportExt(int xNum, int xDen, int yNum, int yDen)
{
    return ChangePrinterMapping<SIZE>([=](HDC dc, SIZE* p)
                                      { ScaleViewportExtEx(dc, xNum, xDen, yNum, yDen, p); },
                                      ScreenFollows::Scale);
}

SIZE CPreviewDC::SetWindowExt(int cx, int cy)
{
    return ChangePrinterMapping<SIZE>([=](HDC dc, SIZE* p) { SetWindowExtEx(dc, cx, cy, p); },
                                      ScreenFollows::Scale);
}

SIZE CPreviewDC::ScaleWindowExt(int xNum, int xDen, int yNum, int yDen)
{
    return ChangePrinterMapping<SIZE>([=](HDC dc, SIZE* p)
                                      { ScaleWindowExtEx(dc, xNum, xDen, yNum, yDen, p); },
                                      ScreenFollows::Scale);
}

// ---- text ----

namespace
{
// What placing a run asks of both contexts once.
struct RunMetrics
{
    TEXTMETRICA printer = {};
    TEXTMETRICA screen = {};
    int heightOfA = 0;
    UINT align = 0;
};

RunMetrics ReadRunMetrics(HDC printer, HDC screen)
{
    RunMetrics metrics;
    ::GetTextMetricsA(printer, &metrics.printer);
    ::GetTextMetricsA(screen, &metrics.screen);
    SIZE extentOfA = {};
    GetTextExtentPoint32A(printer, "A", 1, &extentOfA);
    metrics.heightOfA = extentOfA.cy;
    metrics.align = GetTextAlign(printer);
    return metrics;
}

int CurrentX(HDC dc)
{
    POINT current;
    GetCurrentPositionEx(dc, &current);
    return current.x;
}

// The single stop when exactly one is given, else the printer's width of a tab.
int DefaultTabWidth(HDC printer, int tabCount, const int* tabStops)
{
    return tabCount == 1 && tabStops ? tabStops[0]
                                     : LOWORD(::GetTabbedTextExtentA(printer, "\t", 1, 0, nullptr));
}

// The character widths of one run's bytes, asked of a context in one call.
class RunWidths
{
public:
    RunWidths(HDC dc, const char* text, int count, const TEXTMETRICA& tm)
        : m_average(tm.tmAveCharWidth), m_overhang(tm.tmOverhang)
    {
        BYTE low = UCHAR_MAX, high = 0;
        for (int i = 0; i < count; ++i)
        {
            low = std::min(low, static_cast<BYTE>(text[i]));
            high = std::max(high, static_cast<BYTE>(text[i]));
        }
        // Asks for the whole span between the lowest and highest byte and stores it so that a byte
        // is its own index: "cab" fills entries 97 to 99. An empty run asks nothing.
        m_known = count > 0 && GetCharWidthA(dc, low, high, m_widths + low);
    }

    // Less the overhang; a double-byte character, or a context that did not
    // answer, counts the average width.
    int Of(BYTE byte, bool leadByte) const
    {
        return (leadByte || !m_known ? m_average : m_widths[byte]) - m_overhang;
    }

private:
    int m_widths[UCHAR_MAX + 1] = {};
    int m_average;
    int m_overhang;
    bool m_known = false;
};

// The walk over a run: the printer position after the last character emitted,
// the segment since the last break, and the bytes and advances so far.
class Placement
{
public:
    // Both buffers need room for every byte of the text and must stay in place during the walk, as
    // only pointers to them are kept.
    Placement(int x, char* bytes, int* advances)
        : m_runningX(x), m_segmentX(x), m_bytes(bytes), m_advances(advances)
    {
    }

    int RunningX() const { return m_runningX; }
    int SegmentX() const { return m_segmentX; }
    int SegmentStart() const { return m_segmentStart; }
    int Emitted() const { return m_emitted; }
    int LeadIn() const { return m_leadIn; }

    // A break moves the run to target; the break itself is not emitted.
    void BreakAt(int index, int target)
    {
        (m_emitted > 0 ? m_advances[m_emitted - 1] : m_leadIn) += target - m_runningX;
        // The gap has gone into the advance of the last emitted character, or into the lead-in if
        // there is none: with the run at 20 and a target of 25, that advance grows by 5.
        m_runningX = m_segmentX = target;
        m_segmentStart = index + 1;
    }

    // A character (both bytes of a double-byte one) with the printer's advance,
    // its screen glyph centred in the printer cell.
    void Emit(const char* source, int units, int printerWidth, int screenWidth)
    {
        int first = m_emitted;
        for (int k = 0; k < units; ++k)
        {
            m_bytes[m_emitted] = source[k];
            m_advances[m_emitted] = printerWidth;
            m_runningX += printerWidth;
            ++m_emitted;
        }
        // Centring moves space between neighbours and leaves the sum alone. For a printer cell of
        // 10 and a screen glyph of 6, the previous advance gains 2 and this one loses 2, so the
        // next character still starts where the printer would put it. The first character has no
        // neighbour before it and is not shifted.
        if (first > 0)
        {
            int shift = (printerWidth - screenWidth) / 2;
            m_advances[first] -= shift;
            m_advances[first - 1] += shift;
        }
    }

private:
    int m_runningX;
    int m_segmentX;
    int m_segmentStart = 0;
    int m_emitted = 0;
    int m_leadIn = 0; // space before the first emitted character
    char* m_bytes;
    int* m_advances;
};
} // namespace

PlacedText CPreviewDC::PlaceCharacters(int& x, const char* text, int count, const TabStops* tabs)
{
    const RunMetrics metrics = ReadRunMetrics(m_hAttribDC, m_hDC);
    // With this alignment the platform ignores the x it is given and draws from the current
    // position, so the walk must start there too.
    if (metrics.align & TA_UPDATECP)
        x = CurrentX(m_hDC);
    const int defaultTab = tabs ? DefaultTabWidth(m_hAttribDC, tabs->count, tabs->positions) : 0;
    const RunWidths printerWidths(m_hAttribDC, text, count, metrics.printer);
    const RunWidths screenWidths(m_hDC, text, count, metrics.screen);

    PlacedText placed;
    // No more bytes are emitted than come in, so this is room enough; the sizes are cut down after
    // the walk.
    placed.bytes.resize(static_cast<size_t>(count));
    placed.advances.resize(static_cast<size_t>(count));
    const int startX = x;
    Placement run(x, placed.bytes.data(), placed.advances.data());
    for (int i = 0; i < count; ++i)
    {
        auto byte = static_cast<BYTE>(text[i]);
        bool isTab = tabs && byte == '\t';
        if (byte == metrics.printer.tmBreakChar || isTab)
        {
            // The target is counted from the start of the segment, not from the sum of single
            // widths, so differences within a word do not carry over into the next.
            int target = run.SegmentX() + SegmentExtent(text, run.SegmentStart(), i, isTab) -
                         metrics.printer.tmOverhang;
            if (isTab)
                target =
                    NextTabStop(target, tabs->count, tabs->positions, tabs->origin, defaultTab);
            run.BreakAt(i, target);
            continue;
        }
        // A lead byte at the very end has no partner and is placed as a single character.
        bool leadByte = IsDBCSLeadByte(byte) && i + 1 < count;
        run.Emit(text + i, leadByte ? 2 : 1, printerWidths.Of(byte, leadByte),
                 screenWidths.Of(byte, leadByte));
        if (leadByte)
            ++i;
    }

    placed.height = metrics.heightOfA;
    ApplyLeadIn(x, run.LeadIn(), metrics.align, placed);
    // Measured from startX because ApplyLeadIn may have moved x; the width therefore includes
    // breaks at the start.
    placed.width = run.RunningX() - startX;
    // Breaks were turned into advances: "ab cd" leaves four bytes, with the space held in the
    // advance of b.
    placed.bytes.resize(static_cast<size_t>(run.Emitted()));
    placed.advances.resize(static_cast<size_t>(run.Emitted()));
    return placed;
}

// A break re-anchors the run on the printer's own measure of the segment before
// it, up to and including a break character, excluding a tab.
int CPreviewDC::SegmentExtent(const char* text, int segmentStart, int breakIndex, bool isTab) const
{
    SIZE extent = {};
    // For "ab cd" with the break at index 2 the length is 3; if the break is a tab, it is 2.
    int length = breakIndex - segmentStart + (isTab ? 0 : 1);
    GetTextExtentPoint32A(m_hAttribDC, text + segmentStart, length, &extent);
    return extent.cx;
}

void CPreviewDC::ApplyLeadIn(int& x, int leadIn, UINT align, PlacedText& placed)
{
    // The space before the first character is in no advance, so the drawing position must make up
    // for it. Left-aligned text moves by all of it and centred text by half, since its middle lies
    // that much further on. Right-aligned text keeps its edge, and only the position after drawing
    // is corrected.
    UINT horizontal = align & (TA_LEFT | TA_CENTER | TA_RIGHT);
    if (horizontal == TA_CENTER)
        x += leadIn / 2;
    else if (horizontal == TA_RIGHT)
        placed.rightAdjust = leadIn;
    else
        x += leadIn;
    // Here the platform draws from the current position, so changing x alone would have no effect.
    if (align & TA_UPDATECP)
    {
        POINT current;
        GetCurrentPositionEx(m_hDC, &current);
        MoveToEx(m_hDC, x, current.y, nullptr);
    }
}

void CPreviewDC::ApplyRightAdjust(int rightAdjust)
{
    if (!rightAdjust || !(GetTextAlign(m_hAttribDC) & TA_UPDATECP))
        return;
    POINT current;
    GetCurrentPositionEx(m_hDC, &current);
    // After right-aligned text the platform has moved the position left by the drawn width only;
    // this adds the lead-in that was not drawn.
    MoveToEx(m_hDC, current.x - rightAdjust, current.y, nullptr);
}

bool CPreviewDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text,
                            UINT count, const int* advances)
{
    if (!m_hDC || !m_hAttribDC)
        return false;
    // A caller who brings advances has already placed the text, so it is drawn as given.
    if (advances)
        return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, advances) != FALSE;
    if (count == 0)
        return true;
    if (!text || count > static_cast<UINT>(INT_MAX))
        return false;
    try
    {
        PlacedText placed = PlaceCharacters(x, text, static_cast<int>(count), nullptr);
        bool drawn =
            ::ExtTextOutA(m_hDC, x, y, options, rect, placed.bytes.data(),
                          static_cast<UINT>(placed.bytes.size()), placed.advances.data()) != FALSE;
        // Must follow the drawing, because it corrects the position the drawing leaves behind.
        ApplyRightAdjust(placed.rightAdjust);
        return drawn;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CPreviewDC::TextOut(int x, int y, const char* text, int count)
{
    // A negative count would turn into a huge unsigned one in the call below.
    if (count < 0)
        return false;
    return ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

SIZE CPreviewDC::TabbedTextOut(int x, int y, const char* text, int count, int tabCount,
                               const int* tabStops, int tabOrigin)
{
    SIZE size = {0, 0};
    if (count <= 0 || !text || !m_hDC || !m_hAttribDC)
        return size;
    try
    {
        const TabStops tabs = {tabCount, tabStops, tabOrigin};
        PlacedText placed = PlaceCharacters(x, text, count, &tabs);
        ::ExtTextOutA(m_hDC, x, y, 0, nullptr, placed.bytes.data(),
                      static_cast<UINT>(placed.bytes.size()), placed.advances.data());
        ApplyRightAdjust(placed.rightAdjust);
        // The size is in logical units by the printer's measure. It stays zero when memory runs
        // out, since nothing was drawn.
        size = {placed.width, placed.height};
    }
    catch (const std::bad_alloc&)
    {
    }
    return size;
}

int CPreviewDC::DrawText(const char* text, int count, RECT* rect, UINT format)
{
    if (!m_hDC)
        return 0;
    int height = ::DrawTextA(m_hDC, text, count, rect, format);
    if (m_hAttribDC)
    {
        // The platform moved the position on the screen context only. Both contexts share logical
        // coordinates, so it can be copied to the printer unchanged.
        POINT current;
        GetCurrentPositionEx(m_hDC, &current);
        MoveToEx(m_hAttribDC, current.x, current.y, nullptr);
    }
    return height;
}

bool CPreviewDC::GrayString(HBRUSH, const char* text, int count, int x, int y, int, int)
{
    if (!text)
        return false;
    // A count of zero or less means the text ends at its terminating null.
    if (count <= 0)
        count = lstrlenA(text);
    return TextOut(x, y, text, count);
}

// Nothing may reach the printer from a preview: only questions pass.
int CPreviewDC::Escape(int escape, int inputSize, const char* input, void* output)
{
    if (!m_hAttribDC || !IsQueryEscape(escape))
        return 0;
    return ::Escape(m_hAttribDC, escape, inputSize, input, output);
}
