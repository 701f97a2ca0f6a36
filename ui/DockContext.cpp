/*
 * Moves one bar between the docking strips of a frame and a floating window of its own. Drag runs
 * its own message loop, asks TargetAt where the bar would land at each mouse position and shows
 * that place as an outline; on release it calls Dock or Float. Both rehang the bar's window, swap
 * its style bits, lay out the frame and record the result in m_placement. That record lets
 * ToggleFloating return to the last edge or point and lets Place restore a kept position. Moves by
 * the user are reported to the frame through Changed, while Place reports nothing.
 */
#include "ui/DockContext.h"

#include "base/Handles.h"
#include "ui/BarConstants.h"
#include "ui/DockBar.h"
#include "ui/FrameWnd.h"
#include "ui/MiniDockFrameWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
struct EdgeStyle
{
    DockEdge edge;
    UINT dockId;
    DWORD alignment;
    DWORD border; // the side that faces the frame's client area
};

constexpr EdgeStyle EDGE_STYLES[] = {
    {DockEdge::Top, WID_DOCK_TOP, BAR_ALIGN_TOP, BAR_BORDER_BOTTOM},
    {DockEdge::Bottom, WID_DOCK_BOTTOM, BAR_ALIGN_BOTTOM, BAR_BORDER_TOP},
    {DockEdge::Left, WID_DOCK_LEFT, BAR_ALIGN_LEFT, BAR_BORDER_RIGHT},
    {DockEdge::Right, WID_DOCK_RIGHT, BAR_ALIGN_RIGHT, BAR_BORDER_LEFT},
};

const EdgeStyle& StyleOf(DockEdge edge)
{
    for (const EdgeStyle& style : EDGE_STYLES)
        if (style.edge == edge)
            return style;
    // An edge outside the table falls back to the top.
    return EDGE_STYLES[0];
}

RECT ScreenRectOf(HWND hWnd)
{
    RECT rect;
    GetWindowRect(hWnd, &rect);
    return rect;
}

RECT ClientRectOnScreen(HWND hWnd)
{
    RECT rect;
    GetClientRect(hWnd, &rect);
    // Mapping both corners in one call keeps the rectangle whole; the null target stands for the
    // screen.
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

POINT ScreenPointOf(const MSG& msg)
{
    // The signed macros matter: while the mouse is captured, a pointer left of or above the window
    // has negative coordinates, which plain LOWORD would turn into large positive ones.
    POINT point = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &point);
    return point;
}

bool PastDragThreshold(POINT start, POINT point)
{
    // Either axis is enough, and the limit itself does not count: with a metric of 4, a move of 5
    // starts the drag.
    return std::abs(point.x - start.x) > GetSystemMetrics(SM_CXDRAG) ||
           std::abs(point.y - start.y) > GetSystemMetrics(SM_CYDRAG);
}

// The outline of where a dragged bar would go, drawn inverted on the screen
// while nothing else may paint there.
class DragOutline
{
public:
    DragOutline()
    {
        // The outline is erased by inverting the same pixels again, so a window painting between
        // the two passes would leave marks. The lock holds such painting back, and
        // DCX_LOCKWINDOWUPDATE lets this device context draw in spite of it.
        LockWindowUpdate(GetDesktopWindow());
        m_dc.reset(GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE));
        static const WORD halftone[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        m_pattern.reset(CreateBitmap(8, 8, 1, 1, halftone));
        m_brush.reset(CreatePatternBrush(m_pattern.get()));
    }
    ~DragOutline()
    {
        // The order counts: the outline is erased while the device context still exists, and other
        // windows may paint only after that.
        Hide();
        m_dc.reset();
        LockWindowUpdate(nullptr);
    }
    DragOutline(const DragOutline&) = delete;
    DragOutline& operator=(const DragOutline&) = delete;

    void Show(const RECT& rect, int thickness)
    {
        if (m_shown && EqualRect(&rect, &m_rect) && thickness == m_thickness)
            return;
        // Must run before m_rect and m_thickness change, because it erases by redrawing the old
        // outline.
        Hide();
        m_rect = rect;
        m_thickness = thickness;
        Draw();
        m_shown = true;
    }
    void Hide()
    {
        // Inverting a second time restores the pixels, so drawing and erasing are the same call.
        if (m_shown)
            Draw();
        m_shown = false;
    }

private:
    void Draw() const
    {
        if (!m_dc || !m_brush)
            return;
        SelectedObject brush(m_dc.get(), m_brush.get());
        const RECT& r = m_rect;
        int t = m_thickness;
        // The side strips leave out the corners the top and bottom strips cover, as a pixel
        // inverted twice would vanish from the outline. For a height of 40 and thickness 3 the
        // sides are 34 high.
        PatBlt(m_dc.get(), r.left, r.top, r.right - r.left, t, PATINVERT);
        PatBlt(m_dc.get(), r.left, r.bottom - t, r.right - r.left, t, PATINVERT);
        PatBlt(m_dc.get(), r.left, r.top + t, t, r.bottom - r.top - 2 * t, PATINVERT);
        PatBlt(m_dc.get(), r.right - t, r.top + t, t, r.bottom - r.top - 2 * t, PATINVERT);
    }

    ScreenDC m_dc;
    OwnedBitmap m_pattern;
    OwnedBrush m_brush;
    RECT m_rect = {};
    int m_thickness = 0;
    bool m_shown = false;
};
} // namespace

CDockContext::CDockContext(CControlBar& bar, CFrameWnd& site) : m_bar(bar), m_site(site) {}

// Takes the capture and pumps messages until the button is released or the drag is given up.
// Nothing moves during the loop except the outline; the bar itself is docked or floated once, at
// the end.
void CDockContext::Drag(POINT start)
{
    HWND hBar = m_bar.m_hWnd;
    RECT barRect = ScreenRectOf(hBar);
    POINT grab = {start.x - barRect.left, start.y - barRect.top};
    SetCapture(hBar);
    std::unique_ptr<DragOutline> outline;
    Target target = {};
    POINT last = start;
    auto follow = [&](POINT point, bool noDocking)
    {
        // Kept so that pressing or releasing Ctrl can work out the target again without a mouse
        // move.
        last = point;
        // The outline's existence also marks that the drag has begun, so coming back near the
        // start does not end it.
        if (!outline && !PastDragThreshold(start, point))
            return;
        if (!outline)
            outline = std::make_unique<DragOutline>();
        target = TargetAt(point, grab, noDocking);
        outline->Show(target.rect, target.floating ? DRAG_FRAME_FLOATING : DRAG_FRAME_DOCKED);
    };
    bool dropped = false;
    MSG msg;
    // Losing the capture to another window ends the loop as well, without a drop.
    while (GetCapture() == hBar)
    {
        if (!GetMessageA(&msg, nullptr, 0, 0))
        {
            // This loop has swallowed WM_QUIT, so it is posted again for the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE)
            follow(ScreenPointOf(msg), (msg.wParam & MK_CONTROL) != 0);
        else if (msg.message == WM_LBUTTONUP)
        {
            follow(ScreenPointOf(msg), (msg.wParam & MK_CONTROL) != 0);
            // Without an outline the press was a mere click and target was never filled in.
            dropped = outline != nullptr;
            break;
        }
        else if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL)
            follow(last, msg.message == WM_KEYDOWN);
        else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) ||
                 msg.message == WM_RBUTTONDOWN || msg.message == WM_CANCELMODE)
            break;
        else if (!IsMouseMessage(msg.message) && !IsKeyMessage(msg.message))
            DispatchMessageA(&msg);
    }
    // Releases the screen lock before the bar moves, or the windows changed below could not
    // repaint.
    outline.reset();
    if (GetCapture() == hBar)
        ReleaseCapture();
    if (!dropped)
        return;
    if (target.floating)
        Float({target.rect.left, target.rect.top});
    else
        Dock(target.edge);
    Changed();
}

// Picks the nearest edge of the frame's client area within reach of the pointer, or else a
// floating position. Holding Ctrl skips the edges.
CDockContext::Target CDockContext::TargetAt(POINT point, POINT grab, bool noDocking) const
{
    SIZE across = m_bar.PreferredSize(false, true);
    SIZE upright = m_bar.PreferredSize(false, false);
    if (!noDocking)
    {
        RECT client = ClientRectOnScreen(m_site.m_hWnd);
        // An edge attracts the pointer from one bar height away, inside or outside: with a height
        // of 30, from 30 pixels either side.
        int reach = across.cy;
        struct Candidate
        {
            DockEdge edge;
            long distance;
            bool alongside;
            RECT rect;
        };
        const bool betweenSides = point.x >= client.left - reach && point.x <= client.right + reach;
        const bool betweenEnds = point.y >= client.top - reach && point.y <= client.bottom + reach;
        const Candidate candidates[] = {
            {DockEdge::Top,
             point.y - client.top,
             betweenSides,
             {client.left, client.top, client.right, client.top + across.cy}},
            {DockEdge::Bottom,
             client.bottom - point.y,
             betweenSides,
             {client.left, client.bottom - across.cy, client.right, client.bottom}},
            {DockEdge::Left,
             point.x - client.left,
             betweenEnds,
             {client.left, client.top, client.left + upright.cx, client.bottom}},
            {DockEdge::Right,
             client.right - point.x,
             betweenEnds,
             {client.right - upright.cx, client.top, client.right, client.bottom}},
        };
        const Candidate* nearest = nullptr;
        for (const Candidate& candidate : candidates)
            if (candidate.alongside && std::abs(candidate.distance) <= reach &&
                (!nearest || std::abs(candidate.distance) < std::abs(nearest->distance)))
                nearest = &candidate;
        if (nearest)
            return {false, nearest->edge, nearest->rect};
    }
    // Floating, the pointer holds the bar where it held it, inside the window.
    RECT frame = CMiniDockFrameWnd::WindowRectFor(across, {0, 0});
    // A docked bar may be longer than its floating form. Grabbed at x 700, a bar that floats 300
    // wide is held at 299, so the pointer stays on it.
    POINT held = {std::min(grab.x, across.cx - 1), std::min(grab.y, across.cy - 1)};
    POINT topLeft = {point.x - held.x + frame.left, point.y - held.y + frame.top};
    return {true, m_placement.edge, FloatingRectAt(topLeft)};
}

RECT CDockContext::FloatingRectAt(POINT topLeft) const
{
    RECT frame = CMiniDockFrameWnd::WindowRectFor(m_bar.PreferredSize(false, true), {0, 0});
    // The rectangle was computed for a bar at the origin; shifting it puts the window's own
    // corner, not the bar's, at topLeft.
    OffsetRect(&frame, topLeft.x - frame.left, topLeft.y - frame.top);
    return frame;
}

CMiniDockFrameWnd* CDockContext::FloatingFrame() const
{
    // Judged by the bar's actual parent window rather than by m_placement, so the answer holds
    // even while a move is half done.
    CWnd* parent = m_bar.m_hWnd ? CWnd::FromHandlePermanent(GetParent(m_bar.m_hWnd)) : nullptr;
    return parent && parent->IsKindOf(&CMiniDockFrameWnd::classInfo)
               ? static_cast<CMiniDockFrameWnd*>(parent)
               : nullptr;
}

void CDockContext::Dock(DockEdge edge)
{
    const EdgeStyle& style = StyleOf(edge);
    CDockBar* dock = CDockBar::Find(&m_site, style.dockId);
    if (!dock || !m_bar.m_hWnd)
        return;
    // Looked up before docking, since afterwards the bar's parent is the strip. The window is
    // destroyed only once the bar has left it, or the bar would be destroyed along with it.
    CMiniDockFrameWnd* floating = FloatingFrame();
    dock->Dock(&m_bar);
    // Swaps the alignment and border bits and keeps all others, leaving one border on the side
    // towards the client area.
    m_bar.SetBarStyle((m_bar.GetBarStyle() & ~(BAR_ALIGN_ANY | BAR_BORDER_ANY)) | style.alignment |
                      style.border);
    if (floating)
        DestroyWindow(floating->m_hWnd);
    m_placement.floating = false;
    m_placement.edge = edge;
    m_site.LayoutBars();
}

void CDockContext::Float(POINT topLeft)
{
    if (!m_bar.m_hWnd)
        return;
    CMiniDockFrameWnd* floating = FloatingFrame();
    if (!floating)
    {
        // Created before the bar leaves its strip, so a failure here leaves it docked and
        // unchanged.
        floating = CMiniDockFrameWnd::Create(m_site, *this);
        if (!floating)
            return;
        if (m_bar.m_pDockBar)
            m_bar.m_pDockBar->Undock(&m_bar);
        SetParent(m_bar.m_hWnd, floating->m_hWnd);
        m_bar.SetBarStyle((m_bar.GetBarStyle() & ~(BAR_ALIGN_ANY | BAR_BORDER_ANY)) |
                          BAR_ALIGN_TOP);
        // Closes the gap the bar left in the frame. A bar that already floats skips this whole
        // block and is just moved.
        m_site.LayoutBars();
    }
    // The adjusted corner is what gets recorded, so it can differ from the topLeft passed in.
    RECT rect = CMiniDockFrameWnd::OnNearestScreen(FloatingRectAt(topLeft));
    floating->Hold(m_bar, rect);
    m_placement.floating = true;
    m_placement.floatPoint = {rect.left, rect.top};
    m_placement.floatedBefore = true;
}

void CDockContext::ToggleFloating()
{
    if (FloatingFrame())
        Dock(m_placement.edge);
    else if (m_placement.floatedBefore)
        Float(m_placement.floatPoint);
    else
    {
        // The first time, the window is put around the bar's present spot: frame.left and
        // frame.top are the offsets from the bar's corner to the window's.
        RECT bar = ScreenRectOf(m_bar.m_hWnd);
        RECT frame = CMiniDockFrameWnd::WindowRectFor(m_bar.PreferredSize(false, true), {0, 0});
        Float({bar.left + frame.left, bar.top + frame.top});
    }
    Changed();
}

void CDockContext::Place(const BarPlacement& placement)
{
    // Copied whole first, so that floating a bar keeps the edge and ToggleFloating can dock it
    // there later.
    m_placement = placement;
    if (placement.floating)
        Float(placement.floatPoint);
    else
        Dock(placement.edge);
}

void CDockContext::Moved(POINT topLeft)
{
    m_placement.floatPoint = topLeft;
    Changed();
}

void CDockContext::Changed()
{
    m_site.BarPlacementChanged(&m_bar);
}
