/*
 * Holds docked bars in strips along the edges of a frame. CreateDockBars makes one strip per edge,
 * and Dock moves a bar's window into a strip and links the two: the strip lists the bar, and the
 * bar points back through m_pDockBar. When the frame lays itself out, OnSizeParent claims space
 * for the strip by its PreferredSize and then stacks the visible bars inside it. Undock and
 * OnDestroy undo the links, and list and back pointer must change together.
 */
#include "ui/DockBar.h"

#include "ui/FrameWnd.h"

#include <algorithm>

DEFINE_CLASS_INFO(CDockBar, CControlBar)
DEFINE_DISPATCH_TABLE(CDockBar, CControlBar, OnMessage<&CDockBar::OnSizeParent>(MSG_SIZE_PARENT),
                      OnMessage<&CDockBar::OnEraseBackground>(WM_ERASEBKGND),
                      OnMessage<&CDockBar::OnDestroy>(WM_DESTROY))

namespace
{
struct DockPlace
{
    UINT id;
    DWORD alignment;
};

// Pairs each strip's child id with its alignment; creation walks this table and DockBar searches
// it.
constexpr DockPlace DOCK_PLACES[] = {
    {WID_DOCK_TOP, BAR_ALIGN_TOP},
    {WID_DOCK_BOTTOM, BAR_ALIGN_BOTTOM},
    {WID_DOCK_LEFT, BAR_ALIGN_LEFT},
    {WID_DOCK_RIGHT, BAR_ALIGN_RIGHT},
};
} // namespace

CDockBar* CDockBar::Find(CFrameWnd* frame, UINT id)
{
    CWnd* wnd = CWnd::FromHandlePermanent(GetDlgItem(frame->m_hWnd, static_cast<int>(id)));
    // The id alone proves nothing about the window, so its class is checked before the cast; an id
    // in use by another kind of window gives null.
    return wnd && wnd->IsKindOf(&CDockBar::classInfo) ? static_cast<CDockBar*>(wnd) : nullptr;
}

CDockBar::CDockBar()
{
    m_bAutoDelete = true;
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

void CDockBar::CreateDockBars(CFrameWnd* frame)
{
    if (!frame || !frame->m_hWnd)
        return;
    for (const DockPlace& place : DOCK_PLACES)
    {
        // Strips that already exist are kept, so a second call adds just the missing ones.
        if (Find(frame, place.id))
            continue;
        // A dock bar deletes itself with its window, also when creation fails.
        (new CDockBar)->Create(frame, place.alignment, place.id);
    }
}

void CDockBar::DockBar(CFrameWnd* frame, CControlBar* bar)
{
    if (!frame || !bar || !bar->m_hWnd)
        return;
    // A bar whose alignment bits match no entry, or whose strip was not created, stays where it
    // is.
    DWORD alignment = bar->GetBarStyle() & BAR_ALIGN_ANY;
    for (const DockPlace& place : DOCK_PLACES)
        if (place.alignment == alignment)
            if (CDockBar* dock = Find(frame, place.id))
                dock->Dock(bar);
}

bool CDockBar::Create(CFrameWnd* frame, DWORD alignment, UINT id)
{
    // Set before the window exists, so that messages sent during creation already find the
    // alignment and owner.
    m_dwBarStyle = alignment;
    m_pOwner = frame;
    if (!CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                  frame->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) ||
        !m_hWnd)
        return false;
    AttachToFrame(frame);
    return true;
}

void CDockBar::Dock(CControlBar* bar)
{
    if (bar->m_pDockBar == this)
        return;
    // The bar leaves its old strip first; otherwise two strips would list it and both would place
    // it.
    if (bar->m_pDockBar)
        bar->m_pDockBar->Undock(bar);
    SetParent(bar->m_hWnd, m_hWnd);
    m_bars.push_back(bar);
    bar->m_pDockBar = this;
}

void CDockBar::Undock(CControlBar* bar)
{
    QP_ASSERT(bar->m_pDockBar == this || bar->m_pDockBar == nullptr);
    // Erases nothing when the bar is not listed, so undocking a bar that has no strip does no
    // harm.
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
    if (bar->m_pDockBar == this)
        bar->m_pDockBar = nullptr;
}

// Adds the bars up across the strip and takes the longest along it. Two horizontal bars of 300 by
// 26 and 200 by 30 give 300 by 56. Hidden bars count for nothing, so a strip with none visible is
// 0 by 0.
SIZE CDockBar::PreferredSize(bool stretch, bool horizontal)
{
    SIZE size = {0, 0};
    for (CControlBar* bar : m_bars)
    {
        if (!bar->IsVisible())
            continue;
        SIZE part = bar->PreferredSize(stretch, horizontal);
        LONG& across = horizontal ? size.cy : size.cx;
        LONG& along = horizontal ? size.cx : size.cy;
        across += horizontal ? part.cy : part.cx;
        along = std::max(along, horizontal ? part.cx : part.cy);
    }
    return size;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* layout = reinterpret_cast<SizeParentLayout*>(lParam);
    if (!layout)
        return 0;
    // Copied before the base class handles the message, since that shrinks layout->rect by what
    // this strip takes.
    RECT before = layout->rect;
    CControlBar::OnSizeParent(wParam, lParam);
    // Without a handle for deferred moves nothing is being placed, so the docked bars stay as they
    // are too.
    if (!layout->hdwp)
        return 0;
    // The strip this bar took is what the layout's free rectangle lost.
    RECT strip = before;
    // For a top strip the free rectangle's top moving from 0 to 56 means the strip runs from 0 to
    // 56.
    if (m_dwBarStyle & BAR_ALIGN_TOP)
        strip.bottom = layout->rect.top;
    else if (m_dwBarStyle & BAR_ALIGN_BOTTOM)
        strip.top = layout->rect.bottom;
    else if (m_dwBarStyle & BAR_ALIGN_LEFT)
        strip.right = layout->rect.left;
    else
        strip.left = layout->rect.right;
    PlaceDockedBars(strip);
    return 0;
}

// Gives each visible bar the full length of the strip and stacks them in list order: heights 26
// and 30 fill rows 0 to 26 and 26 to 56. Coordinates are relative to the strip's own client area.
void CDockBar::PlaceDockedBars(const RECT& strip)
{
    bool horizontal = IsHorizontal();
    int length = horizontal ? strip.right - strip.left : strip.bottom - strip.top;
    int offset = 0;
    for (CControlBar* bar : m_bars)
    {
        if (!bar->IsVisible())
            continue;
        SIZE part = bar->PreferredSize(true, horizontal);
        RECT wanted = horizontal ? RECT{0, offset, length, offset + part.cy}
                                 : RECT{offset, 0, offset + part.cx, length};
        offset += horizontal ? part.cy : part.cx;
        RECT current;
        GetWindowRect(bar->m_hWnd, &current);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&current), 2);
        // Bars already in place are left alone, which saves a needless move and repaint at each
        // layout.
        if (!EqualRect(&current, &wanted))
            SetWindowPos(bar->m_hWnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                         wanted.bottom - wanted.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

LRESULT CDockBar::OnDestroy(WPARAM wParam, LPARAM lParam)
{
    // The docked bars go with this window; they must not reach back here.
    for (CControlBar* bar : m_bars)
        bar->m_pDockBar = nullptr;
    // Emptied before the base class goes on, so nothing later in the destruction can walk bars
    // that may be gone.
    m_bars.clear();
    return CControlBar::OnDestroy(wParam, lParam);
}

LRESULT CDockBar::OnEraseBackground(WPARAM wParam, LPARAM)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
    // Reports the background as erased, so the platform does not paint it again.
    return TRUE;
}
