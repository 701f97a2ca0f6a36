// The text view's printing hooks: printer font, wrapped lines and pages.
#include "text/EditView.h"

#include "app/Platform.h"
#include "print/DC.h"
#include "print/PrintConstants.h"
#include "print/PrintJobInfo.h"

namespace
{
constexpr int CHAR_TABLE_SIZE = 256;

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsLeadByte(char c)
{
    return Platform().doubleByte && IsDBCSLeadByte(static_cast<BYTE>(c));
}

// One character forward (a double-byte pair as one), never past end.
UINT NextChar(const char* text, UINT pos, UINT end)
{
    UINT next = pos + (IsLeadByte(text[pos]) ? 2 : 1);
    // A lead byte just before end counts as one byte: at pos 9 with end 10, the step to 11 is cut
    // to 10.
    return next > end ? end : next;
}

// One character back from pos, not before start.
UINT PrevChar(const char* text, UINT start, UINT pos)
{
    if (pos <= start)
        return start;
    if (!Platform().doubleByte)
        return pos - 1;
    const char* prev = CharPrevA(text + start, text + pos);
    return static_cast<UINT>(prev - text);
}

int MeasureTabbed(CDC* dc, const char* text, UINT start, UINT end, int tabWidth)
{
    return dc->GetTabbedTextExtent(text + start, static_cast<int>(end - start), 1, &tabWidth).cx;
}

struct LineMetrics
{
    int lineHeight;
    int tabWidth;
    int widths[CHAR_TABLE_SIZE];
};

void MeasureLines(CDC* dc, int tabStops, LineMetrics& metrics)
{
    TEXTMETRICA tm = {};
    dc->GetTextMetrics(&tm);
    metrics.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int tabExtent = dc->GetTabbedTextExtent("\t", 1, 0, nullptr).cx;
    metrics.tabWidth = tabStops * tabExtent / DEFAULT_TAB_UNITS;
    // FitTextToWidth takes a remainder by this width, so zero would be a division by zero.
    if (metrics.tabWidth <= 0)
        metrics.tabWidth = 1;
    if (!dc->GetCharWidth(0, CHAR_TABLE_SIZE - 1, metrics.widths))
        for (int& width : metrics.widths)
            width = tm.tmAveCharWidth;
}
} // namespace

bool CEditView::PrepareJob(PrintJobInfo& info) { return DoPreparePrinting(info); }

void CEditView::BeginJob(CDC* dc, PrintJobInfo&)
{
    // Entry n - 1 holds the offset where page n begins. Page 1 begins at 0; RenderPage adds the
    // others as it reaches them.
    m_aPageStart.clear();
    m_aPageStart.push_back(0);
    if (m_hPrinterFont)
        return;
    auto screenFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (!screenFont)
        return;
    LOGFONTA font = {};
    LOGFONTA system = {};
    GetObjectA(screenFont, sizeof(font), &font);
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(system), &system);
    if (lstrcmpiA(font.lfFaceName, system.lfFaceName) == 0)
        return;
    HDC screen = GetDC(nullptr);
    // Scaling by the ratio of the resolutions keeps the printed size: a height of -13 on a 96 dpi
    // screen becomes -81 at 600 dpi.
    font.lfHeight = MulDiv(font.lfHeight, dc->GetDeviceCaps(LOGPIXELSY), GetDeviceCaps(screen, LOGPIXELSY));
    font.lfWidth = MulDiv(font.lfWidth, dc->GetDeviceCaps(LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    m_hMirrorFont = CreateFontIndirectA(&font);
    m_hPrinterFont = m_hMirrorFont;
}

// A page can be rendered only once its start is known, so a request past the list first lays out
// the pages before it. With one known start and a text that ends on page 1, asking for page 2 adds
// no start, and the job is told that there are no more pages.
void CEditView::PreparePage(CDC* dc, PrintJobInfo* info)
{
    if (info && info->m_nPage > m_aPageStart.size() && !LayOutPagesUpTo(dc, *info))
        info->m_bMorePages = false;
}

void CEditView::RenderPage(CDC* dc, PrintJobInfo& info)
{
    HFONT previous = m_hPrinterFont ? dc->SelectFont(m_hPrinterFont) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    UINT page = info.m_nPage;
    UINT length = TextLength();
    UINT end = LayOutTextInRect(dc, info.m_rectPage, m_aPageStart[page - 1], length);
    if (previous)
        dc->SelectFont(previous);
    // Only the last known page can reveal a new start; rendering an earlier page again must not
    // add a duplicate. When the text ends here nothing is added, which is how LayOutPagesUpTo
    // notices the end.
    if (page == m_aPageStart.size() && end < length)
        m_aPageStart.push_back(end);
}

void CEditView::EndJob(CDC*, PrintJobInfo&)
{
    m_aPageStart.clear();
    // Equal handles mean that BeginJob made the font; a printer font set by other means is left
    // alone.
    if (m_hMirrorFont && m_hMirrorFont == m_hPrinterFont)
    {
        DeleteObject(m_hMirrorFont);
        m_hMirrorFont = nullptr;
        m_hPrinterFont = nullptr;
    }
}

// Lays out, without drawing, every page from the last known one up to m_nPage.
bool CEditView::LayOutPagesUpTo(CDC* dc, PrintJobInfo& info)
{
    RECT savedRect = info.m_rectPage;
    UINT requested = info.m_nPage;
    int saved = dc->SaveDC();
    // The empty clip region makes LayOutTextInRect skip its drawing while it still counts lines.
    dc->IntersectClipRect(RECT{0, 0, 0, 0});
    // Starting at the last known page keeps m_nPage equal to the list size on each pass, so the
    // PreparePage call below does not come back here.
    info.m_nPage = static_cast<UINT>(m_aPageStart.size());
    while (info.m_nPage < requested)
    {
        PreparePage(dc, &info);
        // LayOutTextInRect moves the bottom of the rectangle to the end of its last line, so each
        // page needs a fresh one.
        info.m_rectPage = dc->PrintableArea();
        size_t known = m_aPageStart.size();
        RenderPage(dc, info);
        if (m_aPageStart.size() == known)
            break;
        ++info.m_nPage;
    }
    bool reached = info.m_nPage == requested;
    dc->RestoreDC(saved);
    info.m_nPage = requested;
    info.m_rectPage = savedRect;
    return reached;
}

UINT CEditView::LayOutTextInRect(CDC* dc, RECT& rect, UINT start, UINT stop)
{
    bool wrap = !(GetWindowLongA(m_hWnd, GWL_STYLE) & ES_AUTOHSCROLL);
    UINT length = TextLength();
    if (start >= length)
        return length;
    TextAccess access(this);
    const char* text = access.Text();
    if (stop > length)
        stop = length;

    LineMetrics metrics;
    MeasureLines(dc, m_nTabStops, metrics);
    const int lineHeight = metrics.lineHeight;
    const int width = rect.right - rect.left;
    int y = rect.top;
    UINT i = start;

    int saved = dc->SaveDC();
    bool layoutOnly = dc->IntersectClipRect(rect) == NULLREGION;
    auto drawLine = [&](UINT from, UINT to) {
        RECT line = {rect.left, y, rect.right, y + lineHeight};
        if (!layoutOnly && dc->RectVisible(line))
            dc->TabbedTextOut(rect.left, y, text + from, static_cast<int>(to - from), 1, &metrics.tabWidth,
                              rect.left);
    };
    // Testing the height after the line, here and in the inner loop, gives each pass at least one
    // line, so paging moves on even when the page is lower than a line.
    do
    {
        UINT e = FindLineEnd(text, stop, i);
        if (e == i)
            y += lineHeight;
        else if (wrap)
        {
            do
            {
                UINT w = FitTextToWidth(dc, metrics.widths, width, metrics.tabWidth, text, i, e);
                UINT b = w;
                if (b != e)
                {
                    // Breaks at the last white space within reach: with room for 8 characters,
                    // "hello world" gives w = 8, then b = 5, and the next line starts at "world".
                    // A word wider than the line has no such space and is split at w.
                    while (b > i && !IsWhiteSpace(text[b]))
                        --b;
                    if (b == i)
                        b = w;
                }
                // A page narrower than one character still takes one per line.
                if (b == i)
                    b = NextChar(text, i, e);
                drawLine(i, b);
                y += lineHeight;
                i = b;
                while (i < e && IsWhiteSpace(text[i]))
                    ++i;
            } while (i < e && y + lineHeight <= rect.bottom);
            // When the page fills up inside a paragraph, this offset is not at a line break, so
            // SkipLineBreak leaves it as it is and the next page resumes there.
            e = i;
        }
        else
        {
            UINT c = FitTextToWidth(dc, metrics.widths, width, metrics.tabWidth, text, i, e);
            if (c < e)
                c = NextChar(text, c, e); // the partly visible character is drawn and clipped
            drawLine(i, c);
            y += lineHeight;
        }
        i = SkipLineBreak(text, stop, e);
    } while (i < stop && y + lineHeight <= rect.bottom);
    dc->RestoreDC(saved);
    rect.bottom = y;
    return i;
}

UINT CEditView::FindLineEnd(const char* text, UINT stop, UINT pos)
{
    while (pos < stop && text[pos] != '\r')
        ++pos;
    return pos;
}

UINT CEditView::SkipLineBreak(const char* text, UINT stop, UINT pos)
{
    // A run of carriage returns and the line feed after it make one break, so CR CR LF ends one
    // line, not two.
    while (pos < stop && text[pos] == '\r')
        ++pos;
    if (pos < stop && text[pos] == '\n')
        ++pos;
    return pos;
}

// Guesses the fitting length by adding up character widths, then corrects it by measuring the
// whole run, since the sum can differ from the extent the DC reports. Returns the offset where the
// fitting run ends, or start when not even one character fits; the caller then takes one character
// itself.
UINT CEditView::FitTextToWidth(CDC* dc, const int* widths, int cxLine, int tabWidth, const char* text,
                               UINT start, UINT end)
{
    TEXTMETRICA tm = {};
    if (Platform().doubleByte)
        dc->GetTextMetrics(&tm);
    int x = 0;
    UINT q = start;
    while (q < end && x <= cxLine)
    {
        char c = text[q];
        // A tab goes to the next stop: at x = 50 with stops every 32, 50 % 32 is 18, so 14 is
        // added to reach 64.
        if (c == '\t')
            x += tabWidth - x % tabWidth;
        else if (IsLeadByte(c))
            x += tm.tmAveCharWidth;
        else
            x += widths[static_cast<BYTE>(c)];
        q = NextChar(text, q, end);
    }
    if (MeasureTabbed(dc, text, start, q, tabWidth) > cxLine)
    {
        do
            q = PrevChar(text, start, q);
        while (q > start && MeasureTabbed(dc, text, start, q, tabWidth) > cxLine);
        return q;
    }
    while (q < end)
    {
        UINT next = NextChar(text, q, end);
        if (MeasureTabbed(dc, text, start, next, tabWidth) > cxLine)
            break;
        q = next;
    }
    return q;
}
