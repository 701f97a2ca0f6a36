/*
 * Gives bar windows their shared behaviour: layout along a frame's edge, painted borders, docking
 * by mouse, idle updates, tool tips and status prompts. A frame hands a SizeParentLayout to its
 * bars, and a visible, aligned bar cuts its strip off the free rectangle. A delayed show or hide
 * is only noted in m_nStateFlags until the next real layout or idle pass carries it out. Mouse
 * messages enter through FilterToolTipMessage, which feeds both the tip and the prompt code. These
 * share t_lastHit and t_promptBar across the thread's bars, so OnDestroy must clear what still
 * refers to a dying bar.
 */
#include "ui/ControlBar.h"

#include "ui/DockContext.h"

#include <windowsx.h>

#include "base/MessageFormat.h"
#include "base/Platform.h"
#include "res/Resource.h"
#include "ui/BarConstants.h"
#include "ui/BarMetrics.h"
#include "base/CmdUI.h"
#include "base/Handles.h"
#include "ui/DockBar.h"
#include "ui/FrameWnd.h"
#include "ui/ToolTipCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

DEFINE_CLASS_INFO(CControlBar, CWnd)
DEFINE_DISPATCH_TABLE(CControlBar, CWnd, OnMessage<&CControlBar::OnSizeParent>(MSG_SIZE_PARENT),
                      OnMessage<&CControlBar::OnIdleUpdateCmdUI>(MSG_IDLE_UPDATE_UI),
                      OnMessage<&CControlBar::OnInitialUpdate>(MSG_INITIAL_UPDATE),
                      OnMessage<&CControlBar::OnNcCalcSize>(WM_NCCALCSIZE),
                      OnMessage<&CControlBar::OnNcPaint>(WM_NCPAINT),
                      OnMessage<&CControlBar::OnWindowPosChanging>(WM_WINDOWPOSCHANGING),
                      OnMessage<&CControlBar::OnTimer>(WM_TIMER),
                      OnMessage<&CControlBar::OnDestroy>(WM_DESTROY),
                      OnMessage<&CControlBar::OnLButtonDown>(WM_LBUTTONDOWN),
                      OnMessage<&CControlBar::OnLButtonDblClk>(WM_LBUTTONDBLCLK),
                      OnMessage<&CControlBar::OnNcLButtonDown>(WM_NCLBUTTONDOWN),
                      OnMessage<&CControlBar::OnNcLButtonDblClk>(WM_NCLBUTTONDBLCLK))

namespace
{
// What the thread's tool tip currently shows a tool for.
struct ToolTipHit
{
    HWND tipWindow = nullptr; // the control the tool below was added to
    HWND bar = nullptr;
    int id = -1;
    TOOLINFOA tool = {};
};

// An id of -1 means that no button's tool is registered with the tip window; RelayToToolTip
// compares each new hit with this record.
thread_local ToolTipHit t_lastHit;
// The bar whose fly-by prompt is in the status bar.
thread_local CControlBar* t_promptBar = nullptr;

bool LooksForTool(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP ||
           message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

bool IsKeyDown(int key)
{
    // GetKeyState sets the high bit of its short result while the key is down, which makes the
    // value negative.
    return GetKeyState(key) < 0;
}

bool AnyMouseButtonDown()
{
    return IsKeyDown(VK_LBUTTON) || IsKeyDown(VK_RBUTTON) || IsKeyDown(VK_MBUTTON);
}

int BorderStrip()
{
    return Platform().version4 ? BAR_BORDER_STRIP : 1;
}

// The nearest control bar at or above the window.
CControlBar* BarAt(HWND hWnd)
{
    // The climb ends at the first window without WS_CHILD, since GetParent of a pop-up answers its
    // owner and the search would run on into another top-level window.
    for (HWND h = hWnd; h; h = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->IsKindOf(&CControlBar::classInfo))
            return static_cast<CControlBar*>(wnd);
    }
    return nullptr;
}

// The tip control knows a tool by hwnd and uId together, so a record built afresh here finds or
// deletes the one added earlier.
TOOLINFOA BarTool(HWND bar)
{
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = bar;
    tool.uId = reinterpret_cast<UINT_PTR>(bar);
    return tool;
}

bool IsTopParentActive(HWND top)
{
    // GetLastActivePopup answers the window itself when it has no active pop-up, so this holds
    // both for the frame in front and for one of its dialogs in front.
    return top && GetForegroundWindow() == GetLastActivePopup(top);
}

bool IsInsideTopLevel(HWND hWnd, HWND top)
{
    return hWnd && GetAncestor(hWnd, GA_ROOT) == top;
}

// The tip part of a command string: its second '\n' piece.
std::string ToolTipOf(UINT id)
{
    // The string "Save the document\nSave" gives "Save"; a string without '\n' gives an empty tip.
    std::string text = LoadResourceString(id, TOOLTIP_STRING_BUFFER);
    size_t start = text.find('\n');
    if (start == std::string::npos)
        return {};
    std::string tip = text.substr(start + 1);
    return tip.substr(0, tip.find('\n'));
}
} // namespace

CControlBar::CControlBar()
{
    const CBarMetrics& metrics = ScreenBarMetrics();
    m_cxLeftBorder = m_cxRightBorder = metrics.Scale(BAR_SIDE_MARGIN);
    m_cyTopBorder = m_cyBottomBorder = metrics.Scale(BAR_END_MARGIN);
    m_cxDefaultGap = metrics.Scale(BAR_ITEM_GAP);
}

CControlBar::~CControlBar()
{
    if (t_promptBar == this)
        t_promptBar = nullptr;
}

void CControlBar::AttachToFrame(CFrameWnd* frame)
{
    // The bar keeps a plain pointer to the frame, and OnDestroy takes the bar off the frame's list
    // again.
    m_pDockSite = frame;
    if (frame)
        frame->AddBar(this);
}

bool CControlBar::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

void CControlBar::PostNcDestroy()
{
    // Nothing may touch the object after this call when m_bAutoDelete is set, so such a bar has to
    // be created with new.
    if (m_bAutoDelete)
        delete this;
}

LRESULT CControlBar::OnDestroy(WPARAM, LPARAM)
{
    if (t_promptBar == this)
        t_promptBar = nullptr;
    // The tools are identified by m_hWnd and by the record in t_lastHit, so they are deleted
    // before that record is reset.
    if (CToolTipCtrl* tip = CToolTipCtrl::Current())
    {
        if (t_lastHit.bar == m_hWnd)
            tip->DeleteTool(t_lastHit.tool);
        tip->DeleteTool(BarTool(m_hWnd));
    }
    if (t_lastHit.bar == m_hWnd)
        t_lastHit = {};
    if (m_pDockBar)
        m_pDockBar->Undock(this);
    if (m_pDockSite)
        m_pDockSite->RemoveBar(this);
    return Default();
}

// ---- style and visibility ----

void CControlBar::SetBarStyle(DWORD style)
{
    DWORD old = m_dwBarStyle;
    m_dwBarStyle = style;
    // The exclusive or leaves just the bits that changed. Borders lie outside the client area, so
    // a change there needs SWP_FRAMECHANGED to make Windows send WM_NCCALCSIZE, and m_dwBarStyle
    // must already hold the new style by then.
    if (m_hWnd && ((old ^ style) & BAR_BORDER_ANY))
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    OnBarStyleChange(old, style);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

bool CControlBar::IsHorizontal() const
{
    // A bar with neither bit, even one with no alignment at all, counts as vertical.
    return (m_dwBarStyle & (BAR_ALIGN_TOP | BAR_ALIGN_BOTTOM)) != 0;
}

bool CControlBar::IsVisible() const
{
    return (StyleAfterDelayedShow() & WS_VISIBLE) != 0;
}

void CControlBar::DelayShow(bool show)
{
    // Dropping both flags first lets the latest call win and keeps them from being set together.
    // On a hidden bar, a show followed by a hide leaves nothing pending.
    m_nStateFlags &= ~(STATE_DELAY_HIDE | STATE_DELAY_SHOW);
    bool visible = m_hWnd && (GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE);
    if (show && !visible)
        m_nStateFlags |= STATE_DELAY_SHOW;
    else if (!show && visible)
        m_nStateFlags |= STATE_DELAY_HIDE;
}

DWORD CControlBar::StyleAfterDelayedShow() const
{
    // Before the window exists the style counts as 0, so only a pending show makes IsVisible
    // answer true.
    DWORD style = m_hWnd ? static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) : 0;
    if (m_nStateFlags & STATE_DELAY_SHOW)
        style |= WS_VISIBLE;
    if (m_nStateFlags & STATE_DELAY_HIDE)
        style &= ~WS_VISIBLE;
    return style;
}

DWORD CControlBar::ApplyDelayedShow()
{
    DWORD style = StyleAfterDelayedShow();
    if (m_nStateFlags & (STATE_DELAY_HIDE | STATE_DELAY_SHOW))
    {
        // Cleared before SetWindowPos, which sends window messages at once: a handler that comes
        // back here finds nothing left to apply.
        m_nStateFlags &= ~(STATE_DELAY_HIDE | STATE_DELAY_SHOW);
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         ((style & WS_VISIBLE) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    return style;
}

// ---- layout ----

SIZE CControlBar::PreferredSize(bool stretch, bool horizontal)
{
    SIZE size = {0, 0};
    // The conditional picks the member that is written, so the stretch length goes to the width of
    // a horizontal bar or the height of a vertical one. OnSizeParent later cuts it to the free
    // space.
    if (stretch)
        (horizontal ? size.cx : size.cy) = BAR_STRETCH_LENGTH;
    return size;
}

void CControlBar::CalcInsideRect(RECT& r, bool horizontal) const
{
    int strip = BorderStrip();
    if (m_dwBarStyle & BAR_BORDER_LEFT)
        r.left += strip;
    if (m_dwBarStyle & BAR_BORDER_TOP)
        r.top += strip;
    if (m_dwBarStyle & BAR_BORDER_RIGHT)
        r.right -= strip;
    if (m_dwBarStyle & BAR_BORDER_BOTTOM)
        r.bottom -= strip;
    // Standing upright, the bar turns its margins with it.
    r.left += horizontal ? m_cxLeftBorder : m_cyTopBorder;
    r.top += horizontal ? m_cyTopBorder : m_cxLeftBorder;
    r.right -= horizontal ? m_cxRightBorder : m_cyBottomBorder;
    r.bottom -= horizontal ? m_cyBottomBorder : m_cxRightBorder;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<SizeParentLayout*>(lParam);
    if (!layout)
        return 0;
    // Without hdwp the pass only measures: a pending show or hide counts in the result but stays
    // pending.
    DWORD style = layout->hdwp ? ApplyDelayedShow() : StyleAfterDelayedShow();
    if (!(style & WS_VISIBLE) || !(m_dwBarStyle & BAR_ALIGN_ANY))
        return 0;
    bool horizontal = IsHorizontal();
    RECT strip = layout->rect;
    SIZE size = PreferredSize(layout->stretch, horizontal);
    size.cx = std::min(size.cx, strip.right - strip.left);
    size.cy = std::min(size.cy, strip.bottom - strip.top);
    // Say 800 by 600 is free and a bar is 30 high. At the top it takes rows 0 to 30 and rect.top
    // becomes 30; at the bottom its strip starts at 570 and rect.bottom becomes 570. Thicknesses
    // add up in total, while the length there is the largest one met.
    if (horizontal)
    {
        layout->total.cy += size.cy;
        layout->total.cx = std::max(layout->total.cx, size.cx);
        if (m_dwBarStyle & BAR_ALIGN_TOP)
            layout->rect.top += size.cy;
        else
        {
            strip.top = strip.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    }
    else
    {
        layout->total.cx += size.cx;
        layout->total.cy = std::max(layout->total.cy, size.cy);
        if (m_dwBarStyle & BAR_ALIGN_LEFT)
            layout->rect.left += size.cx;
        else
        {
            strip.left = strip.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    // A bar that does not stretch covers only its own length, although the whole row or column has
    // left the free rectangle.
    strip.right = strip.left + size.cx;
    strip.bottom = strip.top + size.cy;
    if (layout->hdwp)
    {
        RECT current;
        GetWindowRect(m_hWnd, &current);
        // GetWindowRect answers screen coordinates, while the strip and DeferWindowPos use those
        // of the parent's client area. The two points mapped are the rectangle's corners.
        MapWindowPoints(nullptr, GetParent(m_hWnd), reinterpret_cast<POINT*>(&current), 2);
        // A bar already in place is left out of the batch. Otherwise the returned handle must
        // replace the old one, because DeferWindowPos may hand back a different one.
        if (!EqualRect(&current, &strip))
            layout->hdwp = DeferWindowPos(layout->hdwp, m_hWnd, nullptr, strip.left, strip.top,
                                          size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    return 0;
}

// ---- non-client area ----

LRESULT CControlBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    if (!params)
        return 0;
    // Starting from zeros, CalcInsideRect yields positive left and top offsets and negative right
    // and bottom ones, so adding all four below shrinks the rectangle.
    RECT inset = {0, 0, 0, 0};
    CalcInsideRect(inset, IsHorizontal());
    // On entry this is the proposed window rectangle, on return the client one. When wParam is
    // FALSE, lParam points to a single RECT, which lies exactly where rgrc[0] does, so both forms
    // work.
    RECT& client = params->rgrc[0];
    client.left += inset.left;
    client.top += inset.top;
    client.right += inset.right;
    client.bottom += inset.bottom;
    return 0;
}

// Each drawn side is also trimmed off r, so the vertical lines fit between the horizontal ones,
// and OnNcPaint passes what is left on to DrawGripper.
void CControlBar::DrawBorders(HDC dc, RECT& r) const
{
    int strip = BorderStrip();
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    auto line = [dc](int left, int top, int right, int bottom, HBRUSH brush)
    {
        RECT piece = {left, top, right, bottom};
        FillRect(dc, &piece, brush);
    };
    // An etched line: shadow outside, light inside (one shadow line when thin).
    if (m_dwBarStyle & BAR_BORDER_TOP)
    {
        line(r.left, r.top, r.right, r.top + 1, shadow);
        if (strip > 1)
            line(r.left, r.top + 1, r.right, r.top + 2, light);
        r.top += strip;
    }
    if (m_dwBarStyle & BAR_BORDER_BOTTOM)
    {
        if (strip > 1)
            line(r.left, r.bottom - 2, r.right, r.bottom - 1, shadow);
        line(r.left, r.bottom - 1, r.right, r.bottom, strip > 1 ? light : shadow);
        r.bottom -= strip;
    }
    if (m_dwBarStyle & BAR_BORDER_LEFT)
    {
        line(r.left, r.top, r.left + 1, r.bottom, shadow);
        if (strip > 1)
            line(r.left + 1, r.top, r.left + 2, r.bottom, light);
        r.left += strip;
    }
    if (m_dwBarStyle & BAR_BORDER_RIGHT)
    {
        if (strip > 1)
            line(r.right - 2, r.top, r.right - 1, r.bottom, shadow);
        line(r.right - 1, r.top, r.right, r.bottom, strip > 1 ? light : shadow);
        r.right -= strip;
    }
}

LRESULT CControlBar::OnNcPaint(WPARAM, LPARAM)
{
    RECT window, client;
    GetWindowRect(m_hWnd, &window);
    GetClientRect(m_hWnd, &client);
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // A whole-window DC has its origin at the window's top left corner. The client rectangle must
    // be shifted first, since the next line sets window.left and window.top to zero.
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    if (EqualRect(&window, &client))
        return 0;
    WindowDC dc(m_hWnd, WindowDC::Area::Whole);
    if (!dc.Get())
        return 0;
    // Keeps the background fill below off the client area, where the items are drawn.
    ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
    FillRect(dc.Get(), &window, GetSysColorBrush(COLOR_BTNFACE));
    DrawBorders(dc.Get(), window);
    DrawGripper(dc.Get(), window);
    return 0;
}

// A raised strip in the leading margin of a docked bar that can be moved.
void CControlBar::DrawGripper(HDC dc, const RECT& r) const
{
    if (!m_pDockContext || !m_pDockBar)
        return;
    const int inset = ScreenBarMetrics().Scale(GRIPPER_INSET);
    const int thickness = ScreenBarMetrics().Scale(GRIPPER_THICKNESS);
    RECT grip =
        IsHorizontal()
            ? RECT{r.left + inset, r.top + inset, r.left + inset + thickness, r.bottom - inset}
            : RECT{r.left + inset, r.top + inset, r.right - inset, r.top + inset + thickness};
    DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
}

void CControlBar::EnableDocking(DWORD style)
{
    // The drag context needs the frame, so AttachToFrame has to run first; without a frame only
    // the style is stored. Another call with a non-zero style keeps the existing context, and zero
    // destroys it.
    m_dwDockStyle = style;
    if (style && m_pDockSite && !m_pDockContext)
        m_pDockContext = std::make_unique<CDockContext>(*this, *m_pDockSite);
    else if (!style)
        m_pDockContext.reset();
}

bool CControlBar::IsDragSpot(POINT point) const
{
    // The base HitTestButton answers -1 everywhere, so a dockable bar that does not override it
    // can be dragged by its whole client area.
    return m_pDockContext && HitTestButton(point, nullptr) < 0;
}

LRESULT CControlBar::OnLButtonDown(WPARAM, LPARAM lParam)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!IsDragSpot(point))
        return Default();
    // Drag takes screen coordinates. WM_LBUTTONDOWN brings client ones, whereas WM_NCLBUTTONDOWN
    // already brings screen ones, so OnNcLButtonDown passes them on unchanged.
    ClientToScreen(m_hWnd, &point);
    m_pDockContext->Drag(point);
    return 0;
}

LRESULT CControlBar::OnLButtonDblClk(WPARAM, LPARAM lParam)
{
    if (!IsDragSpot({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
        return Default();
    m_pDockContext->ToggleFloating();
    return 0;
}

// The margins and borders around the buttons (the gripper among them) are
// outside the client area.
LRESULT CControlBar::OnNcLButtonDown(WPARAM, LPARAM lParam)
{
    if (!m_pDockContext)
        return Default();
    m_pDockContext->Drag({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT CControlBar::OnNcLButtonDblClk(WPARAM, LPARAM)
{
    if (!m_pDockContext)
        return Default();
    m_pDockContext->ToggleFloating();
    return 0;
}

DWORD CControlBar::RepaintedBorders() const
{
    return m_dwBarStyle & BAR_BORDER_ANY;
}

LRESULT CControlBar::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!pos || (pos->flags & SWP_NOSIZE))
        return result;
    RECT now;
    GetWindowRect(m_hWnd, &now);
    // A missing SWP_NOSIZE does not prove a new size, so the sizes are compared. Only the right
    // and bottom borders move when a bar is resized, hence the test of those two bits.
    bool resized = pos->cx != now.right - now.left || pos->cy != now.bottom - now.top;
    if (resized && (RepaintedBorders() & (BAR_BORDER_RIGHT | BAR_BORDER_BOTTOM)))
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return result;
}

// ---- idle updates ----

CFrameWnd* CControlBar::UpdateTarget() const
{
    // An owner that is not a frame is passed over here, although commands and prompts still go to
    // it.
    if (CFrameWnd* owner = m_pOwner ? m_pOwner->AsFrameWnd() : nullptr)
        return owner;
    return GetParentFrame();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    DWORD style = ApplyDelayedShow();
    // The bar's own WS_VISIBLE bit stays set while its dock bar is hidden, so the dock bar's style
    // is checked too before any work is spent on items.
    bool dockVisible = !m_pDockBar || (GetWindowLongA(m_pDockBar->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    if (!(style & WS_VISIBLE) || !dockVisible)
        return 0;
    if (CFrameWnd* target = UpdateTarget())
        UpdateItems(target, wParam != 0);
    return 0;
}

LRESULT CControlBar::OnInitialUpdate(WPARAM, LPARAM)
{
    // Runs the idle pass at once with autoDisable on, so a pending show or hide is applied here as
    // well.
    return OnIdleUpdateCmdUI(TRUE, 0);
}

void CControlBar::UpdateChildControls(CFrameWnd* target, bool autoDisable)
{
    CCmdUI ui;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        ui.m_nCommandID = static_cast<UINT>(GetDlgCtrlID(child));
        ui.m_pItemWindow = FromHandle(child);
        // Handlers of the bar itself come first; only a control they do not handle is routed
        // through the target frame.
        if (!DispatchOwn(ui.m_nCommandID, CODE_UPDATE_UI, &ui, nullptr))
            ui.UpdateThrough(target, autoDisable);
    }
}

// ---- commands and notifications go on to the owner ----

bool CControlBar::ReceiveCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::ReceiveCommand(wParam, lParam))
        return true;
    if (!m_pOwner || !m_pOwner->m_hWnd)
        return false;
    // The command counts as handled once it is sent, whatever the owner makes of it.
    SendMessageA(m_pOwner->m_hWnd, WM_COMMAND, wParam, lParam);
    return true;
}

bool CControlBar::ReceiveNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CWnd::ReceiveNotify(wParam, lParam, result))
        return true;
    // The owner is asked before the built-in answer, so it can supply its own tip text; the string
    // resource is the last resort.
    if (m_pOwner && m_pOwner->ReceiveNotify(wParam, lParam, result))
        return true;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || (header->code != TTN_NEEDTEXTA && header->code != TTN_NEEDTEXTW))
        return false;
    AnswerToolTipText(header);
    *result = 0;
    return true;
}

void AnswerToolTipText(NMHDR* header)
{
    bool wide = header->code == TTN_NEEDTEXTW;
    auto* narrow = reinterpret_cast<TOOLTIPTEXTA*>(header);
    auto* unicode = reinterpret_cast<TOOLTIPTEXTW*>(header);
    UINT flags = wide ? unicode->uFlags : narrow->uFlags;
    UINT_PTR id = header->idFrom;
    // With this flag idFrom holds a window handle, and the string is looked up by that control's
    // id instead.
    if (flags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    // One character is kept for the terminating zero. The cut must come before the conversion,
    // because MultiByteToWideChar fails on a buffer that is too small instead of shortening the
    // text.
    std::string tip = ToolTipOf(static_cast<UINT>(id)).substr(0, TOOLTIP_TEXT_MAX - 1);
    if (wide)
    {
        unicode->lpszText = unicode->szText;
        if (!MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, unicode->szText, TOOLTIP_TEXT_MAX))
            unicode->szText[0] = L'\0';
    }
    else
    {
        narrow->lpszText = narrow->szText;
        lstrcpynA(narrow->szText, tip.c_str(), TOOLTIP_TEXT_MAX);
    }
    SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
}

// ---- tool tips ----

int CControlBar::HitTestButton(POINT, TOOLINFOA*) const
{
    return -1;
}

void CControlBar::FilterToolTipMessage(MSG* msg)
{
    if (!msg || !IsMouseMessage(msg->message))
        return;
    // Searching upwards from the message's window lets the mouse over a child control count for
    // its bar too.
    CControlBar* bar = BarAt(msg->hwnd);
    if (!bar)
        return;
    if (bar->m_dwBarStyle & BAR_TOOLTIPS)
        bar->RelayToToolTip(*msg);
    bar->TrackFlyBy(*msg);
}

void CControlBar::RelayToToolTip(const MSG& msg)
{
    if (!LooksForTool(msg.message) || AnyMouseButtonDown())
        return;
    HWND top = HelpedTopLevel();
    CToolTipCtrl* tip = CToolTipCtrl::ForOwner(top);
    if (!tip)
        return;
    // A different tip window knows nothing of the tool recorded for the old one. Without this
    // reset an unchanged hit would return early and the button would never be added to the new
    // window.
    if (t_lastHit.tipWindow != tip->m_hWnd)
        t_lastHit = {tip->m_hWnd};
    TOOLINFOA barTool = BarTool(m_hWnd);
    if (!tip->HasTool(barTool))
        tip->AddTool(barTool);

    POINT point = msg.pt;
    ScreenToClient(m_hWnd, &point);
    TOOLINFOA hit = {};
    hit.cbSize = TTTOOLINFOA_V2_SIZE;
    int id = HitTestButton(point, &hit);
    HWND hitBar = id == -1 ? nullptr : m_hWnd;
    // Still over the same tool, or still over none: the tip control only needs to hear of moves
    // over a tool.
    if (id == t_lastHit.id && hitBar == t_lastHit.bar)
    {
        if (id != -1)
            tip->RelayEvent(msg);
        return;
    }
    if (id != -1)
    {
        TOOLINFOA tool = hit;
        // These two marks are read by the bar code and are taken off the copy given to the
        // control; t_lastHit keeps the flags as HitTestButton set them.
        tool.uFlags &= ~(TOOL_NOT_BUTTON | TOOL_ALWAYS_TIP);
        tip->AddTool(tool);
        // While another program is in front, only a tool marked TOOL_ALWAYS_TIP may bring the tip
        // up.
        if ((hit.uFlags & TOOL_ALWAYS_TIP) || IsTopParentActive(top))
        {
            tip->Activate(true);
            tip->BringToTop();
        }
    }
    else
        tip->Activate(false);
    tip->RelayEvent(msg);
    // The old tool goes last, and before t_lastHit is overwritten, since that is the only record
    // of it. Moving from button 5 to 6 adds 6, relays the event, deletes 5 and then stores 6.
    if (t_lastHit.id != -1)
        tip->DeleteTool(t_lastHit.tool);
    t_lastHit = {tip->m_hWnd, hitBar, id, hit};
}

void CControlBar::CancelToolTips(bool keys)
{
    if (CToolTipCtrl* tip = CToolTipCtrl::Current())
        tip->Activate(false);
    // The prompt of a button being held down stays until the button is released.
    if (keys && t_promptBar && !IsKeyDown(VK_LBUTTON))
        t_promptBar->ShowFlyByPrompt(-1);
}

void CControlBar::DestroyToolTipWindow()
{
    CToolTipCtrl::DestroyCurrent();
    // The record names a tool of the window just destroyed.
    t_lastHit = {};
}

// ---- fly-by prompts ----

void CControlBar::TrackFlyBy(const MSG& msg)
{
    UINT message = msg.message;
    // Without BAR_FLYBY, moves are ignored but a left press and release still count, so such a bar
    // shows a prompt only while a button is held.
    if (!(m_dwBarStyle & BAR_FLYBY) && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP)
        return;
    POINT point = msg.pt;
    ScreenToClient(m_hWnd, &point);
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    int hit = HitTestButton(point, &tool);
    bool leftDown = IsKeyDown(VK_LBUTTON);
    // While the left button is held, the hit stays at the tool that was pressed, so sliding off it
    // does not change the prompt.
    if (leftDown && message != WM_LBUTTONDOWN)
        hit = m_nFlyByHit;
    else if (message == WM_LBUTTONDOWN && (tool.uFlags & TOOL_NOT_BUTTON))
        hit = -1;

    if (hit < 0)
    {
        if (!leftDown || message == WM_LBUTTONDOWN)
        {
            ShowFlyByPrompt(-1);
            KillTimer(m_hWnd, TIMER_FLYBY_CHECK);
        }
    }
    else if (message == WM_LBUTTONUP)
    {
        // The check timer runs on after the release. m_nFlyByHit keeps this button, so moving over
        // it starts no new wait until the timer finds the pointer off the bar and sets the hit to
        // -1.
        ShowFlyByPrompt(-1);
        SetTimer(m_hWnd, TIMER_FLYBY_CHECK, FLYBY_CHECK_MS, nullptr);
    }
    else if (!(m_nStateFlags & STATE_PROMPT_SHOWN) && !leftDown)
    {
        // The first prompt has to wait, and moves within one button do not restart that wait. Once
        // a prompt is up, the last branch switches to the next button at once.
        if (hit != m_nFlyByHit)
            SetTimer(m_hWnd, TIMER_FLYBY_WAIT, FLYBY_WAIT_MS, nullptr);
    }
    else
        ShowFlyByPrompt(hit);
    m_nFlyByHit = hit;
}

// A floating bar helps the frame that owns its tool window, which is never active itself.
HWND CControlBar::HelpedTopLevel() const
{
    if (m_pDockContext && m_pDockContext->FloatingFrame() && m_pDockSite)
        return m_pDockSite->GetTopLevelParent();
    return GetTopLevelParent();
}

int CControlBar::FlyByHitAtCursor()
{
    POINT cursor;
    if (!GetCursorPos(&cursor))
        return -1;
    HWND top = HelpedTopLevel();
    if (!IsTopParentActive(top) || !IsWindowEnabled(top))
        return -1;
    CToolTipCtrl* tip = CToolTipCtrl::Current();
    HWND tipWnd = tip ? tip->m_hWnd : nullptr;
    HWND capture = GetCapture();
    // Another window of the same top-level window holds the mouse, so the pointer's place says
    // nothing about this bar. Capture by the bar or by its tip is no obstacle.
    if (capture && capture != m_hWnd && capture != tipWnd && IsInsideTopLevel(capture, top))
        return -1;
    HWND under = WindowFromPoint(cursor);
    // The tip can lie over the button it describes, so the pointer on the tip still counts as on
    // the bar.
    if (!under || (under != m_hWnd && !IsChild(m_hWnd, under) && under != tipWnd))
    {
        // Forgetting the hit lets OnTimer stop the check timer and lets a return to the same
        // button start a new wait. The earlier exits leave it as it is.
        m_nFlyByHit = -1;
        return -1;
    }
    ScreenToClient(m_hWnd, &cursor);
    return HitTestButton(cursor, nullptr);
}

LRESULT CControlBar::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam != TIMER_FLYBY_WAIT && wParam != TIMER_FLYBY_CHECK)
        return Default();
    if (IsKeyDown(VK_LBUTTON))
        return 0;
    int hit = FlyByHitAtCursor();
    if (hit < 0)
    {
        // If the hit is still remembered, for instance because the frame merely lost activation,
        // the timer goes on until the pointer has left the bar or its tools.
        if (m_nFlyByHit < 0)
            KillTimer(m_hWnd, TIMER_FLYBY_CHECK);
        ShowFlyByPrompt(-1);
    }
    if (wParam == TIMER_FLYBY_WAIT)
    {
        // SetTimer repeats until it is killed, while this wait should end just once.
        KillTimer(m_hWnd, TIMER_FLYBY_WAIT);
        if (hit >= 0)
            ShowFlyByPrompt(hit);
    }
    return 0;
}

bool CControlBar::ShowFlyByPrompt(int id)
{
    CWnd* owner = m_pOwner ? m_pOwner : UpdateTarget();
    if (id == -1)
    {
        if (t_promptBar == this)
            t_promptBar = nullptr;
        if (m_nStateFlags & STATE_PROMPT_SHOWN)
        {
            // The state is reset before the message goes out, because SendMessageA runs the
            // owner's handler before it returns.
            m_nStateFlags &= ~STATE_PROMPT_SHOWN;
            m_nPromptShown = -1;
            if (owner)
                SendMessageA(owner->m_hWnd, MSG_POP_MESSAGE_STRING, STR_IDLE_MESSAGE, 0);
            return true;
        }
        // No prompt was up, but one may be waiting to appear; stopping the wait timer keeps it
        // from coming. The false answer tells the caller that nothing was taken away.
        KillTimer(m_hWnd, TIMER_FLYBY_WAIT);
        return false;
    }
    // Repeated moves over the same button end here, so the owner is not sent the same prompt
    // again.
    if ((m_nStateFlags & STATE_PROMPT_SHOWN) && m_nPromptShown == id)
        return true;
    if (owner)
        SendMessageA(owner->m_hWnd, MSG_SET_MESSAGE_STRING, static_cast<WPARAM>(id), 0);
    m_nStateFlags |= STATE_PROMPT_SHOWN;
    m_nPromptShown = id;
    t_promptBar = this;
    // Once the pointer leaves the bar, its moves go to other windows, so the bar must poll the
    // cursor to learn when to take the prompt away.
    SetTimer(m_hWnd, TIMER_FLYBY_CHECK, FLYBY_CHECK_MS, nullptr);
    return true;
}
