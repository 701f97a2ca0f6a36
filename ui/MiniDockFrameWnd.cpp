/*
 * Wraps a floating control bar in a small captioned popup owned by the frame it came from. The
 * popup shows only when its bar is visible and floating bars are allowed, and its caption follows
 * the activation of the owning frame. Resizing refits the bar to the client area, while a finished
 * move or a double click on the caption is reported to the CDockContext, which keeps the
 * placement. The site and context are held by reference and must outlive the window.
 */
#include "ui/MiniDockFrameWnd.h"

#include "ui/ControlBar.h"
#include "ui/DockContext.h"

#include <algorithm>

DEFINE_CLASS_INFO(CMiniDockFrameWnd, CFrameWnd)
DEFINE_DISPATCH_TABLE(CMiniDockFrameWnd, CFrameWnd,
                      OnMessage<&CMiniDockFrameWnd::OnCreate>(WM_CREATE),
                      OnMessage<&CMiniDockFrameWnd::OnClose>(WM_CLOSE),
                      OnMessage<&CMiniDockFrameWnd::OnSize>(WM_SIZE),
                      OnMessage<&CMiniDockFrameWnd::OnNcActivate>(WM_NCACTIVATE),
                      OnMessage<&CMiniDockFrameWnd::OnFloatStatus>(MSG_FLOAT_STATUS),
                      OnMessage<&CMiniDockFrameWnd::OnMouseActivate>(WM_MOUSEACTIVATE),
                      OnMessage<&CMiniDockFrameWnd::OnNcLButtonDblClk>(WM_NCLBUTTONDBLCLK),
                      OnMessage<&CMiniDockFrameWnd::OnExitSizeMove>(WM_EXITSIZEMOVE))

namespace
{
constexpr DWORD FLOATING_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FLOATING_EX_STYLE = WS_EX_TOOLWINDOW;
} // namespace

CMiniDockFrameWnd::CMiniDockFrameWnd(CFrameWnd& site, CDockContext& context)
    : m_site(site), m_context(context)
{
}

CMiniDockFrameWnd* CMiniDockFrameWnd::Create(CFrameWnd& site, CDockContext& context)
{
    auto* frame = new CMiniDockFrameWnd(site, context);
    if (!frame->CreateEx(FLOATING_EX_STYLE, nullptr, "", FLOATING_STYLE, 0, 0, 0, 0, site.m_hWnd,
                         nullptr))
        return nullptr; // the object is gone with its window
    return frame;
}

// The given corner is that of the client area, so the result reaches further left and up to make
// room for border and caption.
RECT CMiniDockFrameWnd::WindowRectFor(SIZE barSize, POINT topLeft)
{
    RECT rect = {topLeft.x, topLeft.y, topLeft.x + barSize.cx, topLeft.y + barSize.cy};
    AdjustWindowRectEx(&rect, FLOATING_STYLE, FALSE, FLOATING_EX_STYLE);
    return rect;
}

RECT CMiniDockFrameWnd::OnNearestScreen(RECT rect)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
        return rect;
    const RECT& work = monitor.rcWork;
    // On a work area from 0 to 1920, a window from 1900 to 2000 gives max(-1900, min(0, -80)) =
    // -80 and moves left to end at 1920. A window wider than the area is aligned with its left
    // edge; vertically the top wins, keeping the caption in reach.
    int dx = std::max(work.left - rect.left, std::min(0L, work.right - rect.right));
    int dy = std::max(work.top - rect.top, std::min(0L, work.bottom - rect.bottom));
    OffsetRect(&rect, dx, dy);
    return rect;
}

// Looks only at direct children and returns the first control bar, or null when the popup holds
// none.
CControlBar* CMiniDockFrameWnd::Bar() const
{
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (CWnd* wnd = FromHandlePermanent(child))
            if (wnd->IsKindOf(&CControlBar::classInfo))
                return static_cast<CControlBar*>(wnd);
    return nullptr;
}

void CMiniDockFrameWnd::Hold(CControlBar& bar, const RECT& windowRect)
{
    SetWindowPos(m_hWnd, nullptr, windowRect.left, windowRect.top,
                 windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly because Windows sends no WM_SIZE when the size is unchanged, and a bar that
    // has just arrived would then not be fitted.
    OnSize(0, 0);
    BarShownOrHidden(bar.IsVisible());
}

void CMiniDockFrameWnd::ShowIfAllowed(bool allowed)
{
    // Remembered so that a bar shown while floating bars are not allowed does not bring the popup
    // up.
    m_bAllowed = allowed;
    CControlBar* bar = Bar();
    BarShownOrHidden(bar && bar->IsVisible());
}

void CMiniDockFrameWnd::BarShownOrHidden(bool show)
{
    bool shown = show && m_bAllowed;
    // Skipping the unchanged state avoids needless show calls and caption repaints, since this
    // runs on each idle update.
    if (shown == (IsWindowVisible(m_hWnd) != FALSE))
        return;
    ShowWindow(m_hWnd, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    // Shown without activation, its caption still follows its frame's.
    if (shown)
        SendMessageA(m_hWnd, WM_NCACTIVATE, FALSE, 0);
}

// Nothing of a document frame: no client pane, no prompt, no layout of its own.
LRESULT CMiniDockFrameWnd::OnCreate(WPARAM, LPARAM)
{
    return Default();
}

// The close box hides the bar; View > Toolbar shows it here again.
LRESULT CMiniDockFrameWnd::OnClose(WPARAM, LPARAM)
{
    if (CControlBar* bar = Bar())
        m_site.ShowBar(bar, false, false);
    // Default handling is left out because it would destroy the popup, which has to survive to
    // show the bar again.
    return 0;
}

LRESULT CMiniDockFrameWnd::OnSize(WPARAM, LPARAM)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    if (CControlBar* bar = Bar())
        SetWindowPos(bar->m_hWnd, nullptr, 0, 0, client.right, client.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// The caption looks active while its frame is, as the frame's own does.
LRESULT CMiniDockFrameWnd::OnNcActivate(WPARAM wParam, LPARAM lParam)
{
    bool active = wParam || GetActiveWindow() == m_site.m_hWnd;
    // A disabled popup gets an inactive caption even while its frame is active.
    return DefaultProc(WM_NCACTIVATE, active && IsWindowEnabled(m_hWnd), lParam);
}

LRESULT CMiniDockFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // Goes through OnNcActivate, so a zero wParam still leaves the caption active if the owning
    // frame is the active window.
    SendMessageA(m_hWnd, WM_NCACTIVATE, wParam, 0);
    return 0;
}

// A click on the bar leaves the keyboard where it was; the caption moves the window.
LRESULT CMiniDockFrameWnd::OnMouseActivate(WPARAM, LPARAM lParam)
{
    return LOWORD(lParam) == HTCLIENT ? MA_NOACTIVATE : Default();
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDblClk(WPARAM wParam, LPARAM)
{
    if (wParam != HTCAPTION)
        return Default();
    m_context.ToggleFloating();
    return 0;
}

LRESULT CMiniDockFrameWnd::OnExitSizeMove(WPARAM, LPARAM)
{
    RECT rect;
    // Reports the outer window corner in screen coordinates, once when the move or resize loop
    // ends rather than at each step.
    GetWindowRect(m_hWnd, &rect);
    m_context.Moved({rect.left, rect.top});
    return Default();
}
