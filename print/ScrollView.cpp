/*
 * Sizes and shows the scroll bars of a view and turns scroll messages into a new position. The
 * bars themselves hold the position, so GetScrollPosition reads it back from them and no field
 * keeps a copy. SetScrollSizes and WM_SIZE lead to UpdateBars, which decides which bars show and
 * sets their ranges. WM_HSCROLL and WM_VSCROLL pass through ScrollByCode to ScrollToPosition,
 * which clamps, stores and invalidates; WM_PAINT then draws everything anew. SetScrollSizes may
 * run before the window exists, while the position and size queries need m_hWnd.
 */
#include "print/ScrollView.h"

#include "print/DC.h"

#include <algorithm>

DEFINE_CLASS_INFO(CScrollView, CView)
DEFINE_DISPATCH_TABLE(CScrollView, CView, OnMessage<&CScrollView::OnPaint>(WM_PAINT),
                      OnMessage<&CScrollView::OnSize>(WM_SIZE),
                      OnMessage<&CScrollView::OnHScroll>(WM_HSCROLL),
                      OnMessage<&CScrollView::OnVScroll>(WM_VSCROLL))

namespace
{
constexpr int STEP_FRACTION = 10;

bool HasStyle(HWND hWnd, DWORD bit)
{
    return (GetWindowLongA(hWnd, GWL_STYLE) & bit) != 0;
}

// The outer max wins, so a negative limit (content smaller than the view) gives 0. With a limit of
// 300, 350 becomes 300 and -20 becomes 0.
int ClampScroll(int position, int limit)
{
    return std::max(0, std::min(position, limit));
}
} // namespace

// A plain window of the program's own class, with the view's border rule.
bool CScrollView::PreCreateWindow(CREATESTRUCTA& cs)
{
    return CView::PreCreateWindow(cs) && CWnd::PreCreateWindow(cs);
}

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line)
{
    m_nMapMode = mapMode;
    m_totalLog = {std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
    m_pageDev = page;
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalLog.cx / STEP_FRACTION;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalLog.cy / STEP_FRACTION;
    m_lineDev = line;
    // Comes after the page step is settled, because it derives from it: content 1000 wide with
    // zero steps gives a page of 100 and a line of 10.
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / STEP_FRACTION;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / STEP_FRACTION;
    // Without a window there are no bars to set; the sizes are kept and the next WM_SIZE applies
    // them.
    if (m_hWnd)
        UpdateBars();
}

POINT CScrollView::GetScrollPosition() const
{
    // An axis whose bar is hidden counts as unscrolled.
    POINT position = {0, 0};
    if (HasStyle(m_hWnd, WS_HSCROLL))
        position.x = GetScrollPos(m_hWnd, SB_HORZ);
    if (HasStyle(m_hWnd, WS_VSCROLL))
        position.y = GetScrollPos(m_hWnd, SB_VERT);
    return position;
}

SIZE CScrollView::ClientSizeWithoutBars() const
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    SIZE size = {client.right, client.bottom};
    // The bars cross over: the vertical one takes width, the horizontal one height.
    if (HasStyle(m_hWnd, WS_VSCROLL))
        size.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (HasStyle(m_hWnd, WS_HSCROLL))
        size.cy += GetSystemMetrics(SM_CYHSCROLL);
    return size;
}

POINT CScrollView::ScrollLimit() const
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    return {std::max<LONG>(m_totalLog.cx - client.right, 0),
            std::max<LONG>(m_totalLog.cy - client.bottom, 0)};
}

POINT CScrollView::ContentOrigin() const
{
    POINT scrolled = GetScrollPosition();
    POINT origin = {-scrolled.x, -scrolled.y};
    if (!m_bCenter)
        return origin;
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Content 200 wide in a client of 500 starts at 150; this replaces the scroll offset.
    if (m_totalLog.cx < client.right)
        origin.x = (client.right - m_totalLog.cx) / 2;
    if (m_totalLog.cy < client.bottom)
        origin.y = (client.bottom - m_totalLog.cy) / 2;
    return origin;
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar changes the client area and sends WM_SIZE from inside this method;
    // the flag stops OnSize from starting it again.
    if (m_bInUpdateBars)
        return;
    m_bInUpdateBars = true;
    SIZE client = ClientSizeWithoutBars();
    int cxBar = GetSystemMetrics(SM_CXVSCROLL);
    int cyBar = GetSystemMetrics(SM_CYHSCROLL);
    bool needH = m_totalLog.cx > client.cx;
    bool needV = m_totalLog.cy > client.cy;
    // One bar takes room from the other axis and may make that one needed too.
    needV = needV || (needH && m_totalLog.cy > client.cy - cyBar);
    // Uses the needV just revised. With 17-pixel bars, a client of 300 x 200 and content of 290 x
    // 250, the height needs a bar, which leaves 283 of width, so the width needs one too.
    needH = needH || (needV && m_totalLog.cx > client.cx - cxBar);
    SIZE view = {client.cx - (needV ? cxBar : 0), client.cy - (needH ? cyBar : 0)};
    // Read before the bars change, since a hidden bar reads as 0 and a new range can move the
    // stored position.
    POINT position = GetScrollPosition();
    auto apply = [this](int bar, bool needed, LONG total, LONG page, int pos)
    {
        if (!needed)
        {
            ShowScrollBar(m_hWnd, bar, FALSE);
            return;
        }
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        // The range is inclusive and the page counts within it: total 1000 and page 300 give 0 to
        // 999 with a highest position of 700, which agrees with ScrollLimit.
        info.nMax = total - 1;
        // A window smaller than its bars gives a negative page, which would turn huge as a UINT.
        info.nPage = static_cast<UINT>(std::max<LONG>(page, 0));
        info.nPos = ClampScroll(pos, total - page);
        ShowScrollBar(m_hWnd, bar, TRUE);
        SetScrollInfo(m_hWnd, bar, &info, TRUE);
    };
    apply(SB_HORZ, needH, m_totalLog.cx, view.cx, position.x);
    apply(SB_VERT, needV, m_totalLog.cy, view.cy, position.y);
    m_bInUpdateBars = false;
}

void CScrollView::ScrollToPosition(POINT position)
{
    POINT limit = ScrollLimit();
    POINT old = GetScrollPosition();
    position = {ClampScroll(position.x, limit.x), ClampScroll(position.y, limit.y)};
    // Compared after clamping, so scrolling on at either end causes no repaint.
    if (position.x == old.x && position.y == old.y)
        return;
    if (HasStyle(m_hWnd, WS_HSCROLL))
        SetScrollPos(m_hWnd, SB_HORZ, position.x, TRUE);
    if (HasStyle(m_hWnd, WS_VSCROLL))
        SetScrollPos(m_hWnd, SB_VERT, position.y, TRUE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CScrollView::ScrollByCode(int bar, UINT code)
{
    POINT position = GetScrollPosition();
    // A reference into position: the switch moves one axis and the other goes on unchanged. Steps
    // may overshoot, as ScrollToPosition clamps.
    LONG& axis = bar == SB_HORZ ? position.x : position.y;
    LONG page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    LONG line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    POINT limit = ScrollLimit();
    switch (code)
    {
    case SB_TOP:
        axis = 0;
        break;
    case SB_BOTTOM:
        axis = bar == SB_HORZ ? limit.x : limit.y;
        break;
    case SB_LINEUP:
        axis -= line;
        break;
    case SB_LINEDOWN:
        axis += line;
        break;
    case SB_PAGEUP:
        axis -= page;
        break;
    case SB_PAGEDOWN:
        axis += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        // The message carries just 16 bits of thumb position; asking the bar gives all 32.
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_hWnd, bar, &info);
        axis = info.nTrackPos;
        break;
    }
    default:
        return;
    }
    ScrollToPosition(position);
}

LRESULT CScrollView::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(m_hWnd, &paint);
    if (hdc)
    {
        CAttachedDC dc(hdc);
        PreparePage(&dc, nullptr);
        Draw(&dc);
    }
    // Called even when BeginPaint gave no DC, and after the block, so that dc is gone before the
    // handle is released.
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CScrollView::OnSize(WPARAM, LPARAM)
{
    UpdateBars();
    return Default();
}

LRESULT CScrollView::OnHScroll(WPARAM wParam, LPARAM)
{
    ScrollByCode(SB_HORZ, LOWORD(wParam));
    return 0;
}

LRESULT CScrollView::OnVScroll(WPARAM wParam, LPARAM)
{
    ScrollByCode(SB_VERT, LOWORD(wParam));
    return 0;
}
