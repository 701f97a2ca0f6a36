/*
 * Wraps a pair of GDI device contexts: m_hDC is drawn on, and m_hAttribDC answers questions about
 * fonts, device and coordinates. Attach makes both the same handle. When they are separate, each
 * change of state goes to the attribute context first and then to the output context, so that text
 * measured on one matches text drawn on the other. The previous value returned is the output
 * context's whenever there is one, and the attribute context's otherwise.
 */
#include "print/DC.h"

// Overwrites both handles without releasing what they held, so call Detach first if the old
// context is still needed.
void CDC::Attach(HDC dc)
{
    m_hDC = dc;
    m_hAttribDC = dc;
}

// Hands back the output handle without deleting or releasing it; that is left to the caller. A
// separate attribute handle is dropped and not returned.
HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return dc;
}

// One id stands for both contexts, so their saves and restores must stay in step for that id to
// mean the same level in each. 0 means failure.
int CDC::SaveDC()
{
    int id = 0;
    if (HasSeparateAttribDC())
        id = ::SaveDC(m_hAttribDC);
    if (m_hDC)
        id = ::SaveDC(m_hDC);
    return id;
}

bool CDC::RestoreDC(int savedId)
{
    bool restored = true;
    if (HasSeparateAttribDC())
        restored = ::RestoreDC(m_hAttribDC, savedId) != FALSE;
    // The call stands before "&& restored" so that the output context is restored even when the
    // attribute context failed.
    if (m_hDC)
        restored = ::RestoreDC(m_hDC, savedId) != FALSE && restored;
    return restored;
}

// Keep the returned font and select it again before deleting the new one: GDI objects must not be
// deleted while selected.
HFONT CDC::SelectFont(HFONT font)
{
    HGDIOBJ previous = nullptr;
    if (HasSeparateAttribDC())
        previous = ::SelectObject(m_hAttribDC, font);
    if (m_hDC)
        previous = ::SelectObject(m_hDC, font);
    return static_cast<HFONT>(previous);
}

HGDIOBJ CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    HGDIOBJ previous = nullptr;
    if (HasSeparateAttribDC())
        previous = ::SelectObject(m_hAttribDC, stock);
    if (m_hDC)
        previous = ::SelectObject(m_hDC, stock);
    return previous;
}

// CLR_INVALID means failure or no context; it cannot be mistaken for a real colour.
COLORREF CDC::SetBkColor(COLORREF colour)
{
    COLORREF previous = CLR_INVALID;
    if (HasSeparateAttribDC())
        previous = ::SetBkColor(m_hAttribDC, colour);
    if (m_hDC)
        previous = ::SetBkColor(m_hDC, colour);
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    COLORREF previous = CLR_INVALID;
    if (HasSeparateAttribDC())
        previous = ::SetTextColor(m_hAttribDC, colour);
    if (m_hDC)
        previous = ::SetTextColor(m_hDC, colour);
    return previous;
}

int CDC::SetMapMode(int mode)
{
    int previous = 0;
    if (HasSeparateAttribDC())
        previous = ::SetMapMode(m_hAttribDC, mode);
    if (m_hDC)
        previous = ::SetMapMode(m_hDC, mode);
    return previous;
}

// A result of (0, 0) can be a real origin or a failed call; the two look alike here.
POINT CDC::SetViewportOrg(int x, int y)
{
    POINT previous = {};
    if (HasSeparateAttribDC())
        ::SetViewportOrgEx(m_hAttribDC, x, y, &previous);
    if (m_hDC)
        ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

// Each context moves from its own origin, so a difference between the two origins remains.
POINT CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous = {};
    if (HasSeparateAttribDC())
        ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &previous);
    if (m_hDC)
        ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}

// Extents take effect only in the isotropic and anisotropic map modes, so call SetMapMode first.
// In isotropic mode the window extent must be set before this one.
SIZE CDC::SetViewportExt(int cx, int cy)
{
    SIZE previous = {};
    if (HasSeparateAttribDC())
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &previous);
    if (m_hDC)
        ::SetViewportExtEx(m_hDC, cx, cy, &previous);
    return previous;
}

// Multiplies before dividing: an extent of 600 scaled by 3 over 2 becomes 900. The divisors must
// not be 0.
SIZE CDC::ScaleViewportExt(int xNum, int xDen, int yNum, int yDen)
{
    SIZE previous = {};
    if (HasSeparateAttribDC())
        ::ScaleViewportExtEx(m_hAttribDC, xNum, xDen, yNum, yDen, &previous);
    if (m_hDC)
        ::ScaleViewportExtEx(m_hDC, xNum, xDen, yNum, yDen, &previous);
    return previous;
}

SIZE CDC::SetWindowExt(int cx, int cy)
{
    SIZE previous = {};
    if (HasSeparateAttribDC())
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &previous);
    if (m_hDC)
        ::SetWindowExtEx(m_hDC, cx, cy, &previous);
    return previous;
}

SIZE CDC::ScaleWindowExt(int xNum, int xDen, int yNum, int yDen)
{
    SIZE previous = {};
    if (HasSeparateAttribDC())
        ::ScaleWindowExtEx(m_hAttribDC, xNum, xDen, yNum, yDen, &previous);
    if (m_hDC)
        ::ScaleWindowExtEx(m_hDC, xNum, xDen, yNum, yDen, &previous);
    return previous;
}

// count is in bytes, and text needs no terminating null.
bool CDC::TextOut(int x, int y, const char* text, int count)
{
    return ::TextOutA(m_hDC, x, y, text, count) != FALSE;
}

bool CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                     const int* advances)
{
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, advances) != FALSE;
}

// GDI packs the size into one value, width in the low word and height in the high word: 0x00100050
// is 80 wide and 16 high. Failure gives a size of zero.
SIZE CDC::TabbedTextOut(int x, int y, const char* text, int count, int tabCount,
                        const int* tabStops, int tabOrigin)
{
    LONG extent = ::TabbedTextOutA(m_hDC, x, y, text, count, tabCount, tabStops, tabOrigin);
    return {LOWORD(extent), HIWORD(extent)};
}

// rect is not const because DT_CALCRECT makes the call resize it instead of drawing.
int CDC::DrawText(const char* text, int count, RECT* rect, UINT format)
{
    return ::DrawTextA(m_hDC, text, count, rect, format);
}

// With no output function given, GDI takes the LPARAM as a pointer to the text and draws it with
// TextOut.
bool CDC::GrayString(HBRUSH brush, const char* text, int count, int x, int y, int width, int height)
{
    return ::GrayStringA(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text), count, x, y, width,
                         height) != FALSE;
}

int CDC::Escape(int escape, int inputSize, const char* input, void* output)
{
    return ::Escape(m_hDC, escape, inputSize, input, output);
}

int CDC::SetBkMode(int mode)
{
    int previous = 0;
    if (HasSeparateAttribDC())
        previous = ::SetBkMode(m_hAttribDC, mode);
    if (m_hDC)
        previous = ::SetBkMode(m_hDC, mode);
    return previous;
}

// Clipping can only shrink this way; to widen it again, bracket the call with SaveDC and
// RestoreDC. ERROR is returned when there is no context.
int CDC::IntersectClipRect(const RECT& rect)
{
    int region = ERROR;
    if (HasSeparateAttribDC())
        region = ::IntersectClipRect(m_hAttribDC, rect.left, rect.top, rect.right, rect.bottom);
    if (m_hDC)
        region = ::IntersectClipRect(m_hDC, rect.left, rect.top, rect.right, rect.bottom);
    return region;
}

// Asks the output context, unlike the measuring methods below, since its clipping decides what
// gets drawn.
int CDC::GetClipBox(RECT* rect) const
{
    return ::GetClipBox(m_hDC, rect);
}

bool CDC::RectVisible(const RECT& rect) const
{
    return ::RectVisible(m_hDC, &rect) != FALSE;
}

int CDC::GetDeviceCaps(int index) const
{
    return ::GetDeviceCaps(m_hAttribDC, index);
}

bool CDC::GetTextMetrics(TEXTMETRICA* metrics) const
{
    return ::GetTextMetricsA(m_hAttribDC, metrics) != FALSE;
}

// widths needs room for last - first + 1 entries: 95 for characters 32 to 126.
bool CDC::GetCharWidth(UINT first, UINT last, int* widths) const
{
    return ::GetCharWidthA(m_hAttribDC, first, last, widths) != FALSE;
}

// Measures with the font selected in the attribute context, which is why SelectFont sets both.
SIZE CDC::GetTabbedTextExtent(const char* text, int count, int tabCount, const int* tabStops) const
{
    DWORD extent = ::GetTabbedTextExtentA(m_hAttribDC, text, count, tabCount, tabStops);
    return {LOWORD(extent), HIWORD(extent)};
}

HGDIOBJ CDC::GetCurrentObject(UINT type) const
{
    return ::GetCurrentObject(m_hAttribDC, type);
}

// A RECT is four LONGs in the order left, top, right, bottom, so it can be converted in place as
// two points.
bool CDC::DPtoLP(RECT* rect) const
{
    return DPtoLP(reinterpret_cast<POINT*>(rect), 2);
}

bool CDC::DPtoLP(POINT* points, int count) const
{
    return ::DPtoLP(m_hAttribDC, points, count) != FALSE;
}

bool CDC::LPtoDP(POINT* points, int count) const
{
    return ::LPtoDP(m_hAttribDC, points, count) != FALSE;
}

// Starts from the size in pixels, so the result depends on the current mapping. At 300 dots per
// inch, 2400 by 3000 pixels in MM_LOENGLISH with origins at 0 gives right 800 and bottom -1000,
// because y grows upwards there.
RECT CDC::PrintableArea() const
{
    RECT area = {0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)};
    DPtoLP(&area);
    return area;
}
