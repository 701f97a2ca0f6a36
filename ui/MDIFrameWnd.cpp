/*
 * Runs the main frame around an MDI client: it creates the client, finds the active document
 * window and gives that window the first chance at commands and keys. Routing, title, client edge,
 * menu and floating bars all depend on ActiveDocumentWindow, whose answer is reused only while an
 * ActiveWindowHold lives. RefreshTitle and UpdateClientEdge return early while a NewWindowHold is
 * alive, and the last such hold runs both when it ends. DDE, drop and shell-request messages are
 * handed to CFrameServices.
 */
#include "ui/MDIFrameWnd.h"

#include "base/Platform.h"
#include "ui/FrameDocument.h"
#include "ui/FrameServices.h"
#include "res/Resource.h"
#include "base/CmdUI.h"
#include "ui/ControlBar.h"
#include "ui/DockContext.h"
#include "ui/MDIChildWnd.h"
#include "ui/MiniDockFrameWnd.h"

#include <dde.h>

#include <optional>

DEFINE_CLASS_INFO(CMDIFrameWnd, CFrameWnd)
DEFINE_DISPATCH_TABLE(CMDIFrameWnd, CFrameWnd,
                      OnMessage<&CMDIFrameWnd::OnIdleUpdateCmdUI>(MSG_IDLE_UPDATE_UI),
                      OnMessage<&CMDIFrameWnd::OnDdeInitiate>(WM_DDE_INITIATE),
                      OnMessage<&CMDIFrameWnd::OnDdeExecute>(WM_DDE_EXECUTE),
                      OnMessage<&CMDIFrameWnd::OnDdeTerminate>(WM_DDE_TERMINATE),
                      OnMessage<&CMDIFrameWnd::OnEnable>(WM_ENABLE),
                      OnMessage<&CMDIFrameWnd::OnShellRequestTurn>(MSG_RUN_SHELL_REQUESTS),
                      OnMessage<&CMDIFrameWnd::OnDropFiles>(WM_DROPFILES),
                      OnMessage<&CMDIFrameWnd::OnDevModeChange>(WM_DEVMODECHANGE),
                      OnCommand<&CMDIFrameWnd::OnCmdWindowNew>(CMD_WINDOW_NEW),
                      OnCommandHandled<&CMDIFrameWnd::OnCmdWindowArrange>(CMD_WINDOW_ARRANGE),
                      OnCommandHandled<&CMDIFrameWnd::OnCmdWindowArrange>(CMD_WINDOW_CASCADE),
                      OnCommandHandled<&CMDIFrameWnd::OnCmdWindowArrange>(CMD_WINDOW_TILE_HORZ),
                      OnCommandHandled<&CMDIFrameWnd::OnCmdWindowArrange>(CMD_WINDOW_TILE_VERT),
                      OnUpdate<&CMDIFrameWnd::OnUpdateWindowCommand>(CMD_WINDOW_NEW),
                      OnUpdate<&CMDIFrameWnd::OnUpdateWindowCommand>(CMD_WINDOW_ARRANGE),
                      OnUpdate<&CMDIFrameWnd::OnUpdateWindowCommand>(CMD_WINDOW_CASCADE),
                      OnUpdate<&CMDIFrameWnd::OnUpdateWindowCommand>(CMD_WINDOW_TILE_HORZ),
                      OnUpdate<&CMDIFrameWnd::OnUpdateWindowCommand>(CMD_WINDOW_TILE_VERT))

namespace
{
constexpr DWORD MDI_CLIENT_STYLE =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES;
// Both ends are inclusive; one item with an id in this range is enough for FindWindowMenu to take
// a popup as the window menu.
constexpr UINT WINDOW_COMMAND_FIRST = 0xE130;
constexpr UINT WINDOW_COMMAND_LAST = 0xE13F;

bool HoldsWindowCommand(HMENU popup)
{
    // An invalid menu gives -1 here, so the loop does not run and the answer is false.
    int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i)
    {
        // An item that opens a submenu gives 0xFFFFFFFF, which lies above the range and is passed
        // over; nested popups are not searched.
        UINT id = GetMenuItemID(popup, i);
        if (id >= WINDOW_COMMAND_FIRST && id <= WINDOW_COMMAND_LAST)
            return true;
    }
    return false;
}
} // namespace

bool CMDIFrameWnd::CreateClientArea(CREATESTRUCTA*, CreationContext*)
{
    HMENU bar = GetMenu(m_hWnd);
    int count = bar ? GetMenuItemCount(bar) : 0;
    CLIENTCREATESTRUCT ccs = {};
    // The list of open windows goes into the popup second from the right: with five entries on the
    // bar, count - 2 picks index 3. A bar with fewer than two entries, or no bar, gives the client
    // no popup.
    ccs.hWindowMenu = count >= 2 ? GetSubMenu(bar, count - 2) : nullptr;
    // Windows numbers the document windows upward from this id and uses those ids for the window
    // list, so other commands and child windows of the frame must stay clear of them.
    ccs.idFirstChild = WID_FIRST_MDI_CHILD;
    bool version4 = Platform().version4;
    m_hWndMDIClient =
        CreateWindowExA(version4 ? WS_EX_CLIENTEDGE : 0, "mdiclient", nullptr,
                        MDI_CLIENT_STYLE | (version4 ? 0 : WS_BORDER), 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(WID_CLIENT_PANE)),
                        CAppServices::Current()->InstanceHandle(), &ccs);
    if (!m_hWndMDIClient)
    {
        OutputDebugStringA(
            "Warning: CMDIFrameWnd::CreateClientArea: failed to create MDICLIENT.\n");
        return false;
    }
    // Only the z-order changes: the client moves above its siblings and keeps the zero size it was
    // created with.
    SetWindowPos(m_hWndMDIClient, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

LRESULT CMDIFrameWnd::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame must end in DefFrameProc rather than DefWindowProc, because the MDI window list,
    // child activation and the maximized child's caption are handled there.
    return DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// A null or non-MDI main window is accepted and holds nothing.
CMDIFrameWnd::ActiveWindowHold::ActiveWindowHold(CWnd* main)
{
    if (main && main->IsKindOf(&CMDIFrameWnd::classInfo))
    {
        m_hFrame = main->m_hWnd;
        ++static_cast<CMDIFrameWnd*>(main)->m_nActiveWindowHolds;
    }
}

CMDIFrameWnd::ActiveWindowHold::~ActiveWindowHold()
{
    // The frame is looked up again by handle because it may have been destroyed during the hold; a
    // kept pointer would then dangle.
    auto* frame = static_cast<CMDIFrameWnd*>(FromHandlePermanent(m_hFrame));
    // Holds nest: with two alive the count goes from 2 to 1 and the known window stays; only the
    // step to 0 forgets it.
    if (frame && frame->IsKindOf(&CMDIFrameWnd::classInfo) && --frame->m_nActiveWindowHolds == 0)
        frame->ForgetActiveWindow();
}

// Returns null when no document window is active, when the active window is of another class or
// when it is flagged fake inactive. The maximized result is filled in all the same, so callers
// must not read it as proof of a window.
CMDIChildWnd* CMDIFrameWnd::ActiveDocumentWindow(bool* maximized)
{
    if (!m_bActiveKnown)
    {
        // Cleared first because no message is sent without a client, and an old value would
        // otherwise survive.
        m_bActiveKnownMaximized = FALSE;
        m_hActiveKnown = m_hWndMDIClient ? reinterpret_cast<HWND>(SendMessageA(
                                               m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                               reinterpret_cast<LPARAM>(&m_bActiveKnownMaximized)))
                                         : nullptr;
        // Outside a hold the answer is stored but not marked known, so the next call asks the
        // client again.
        m_bActiveKnown = m_nActiveWindowHolds > 0;
    }
    BOOL max = m_bActiveKnownMaximized;
    HWND active = m_hActiveKnown;
    if (maximized)
        *maximized = max != FALSE;
    CWnd* wnd = FromHandlePermanent(active);
    if (!wnd || !wnd->IsKindOf(&CMDIChildWnd::classInfo))
        return nullptr;
    auto* child = static_cast<CMDIChildWnd*>(wnd);
    // Checked on each call rather than stored with the handle, so a change of the flag takes
    // effect even during a hold.
    return child->m_bFakeInactive ? nullptr : child;
}

CFrameWnd* CMDIFrameWnd::ActiveChild(bool* maximized)
{
    return ActiveDocumentWindow(maximized);
}

bool CMDIFrameWnd::RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe)
{
    // The active document window comes first, so a command that both it and the frame handle goes
    // to the window.
    if (CMDIChildWnd* child = ActiveDocumentWindow())
        if (child->RouteCommand(id, code, extra, probe))
            return true;
    return CFrameWnd::RouteCommand(id, code, extra, probe);
}

bool CMDIFrameWnd::ReceiveCommand(WPARAM wParam, LPARAM lParam)
{
    if (CMDIChildWnd* child = ActiveDocumentWindow())
        if (child->ReceiveCommand(wParam, lParam))
            return true;
    if (CFrameWnd::ReceiveCommand(wParam, lParam))
        return true;
    UINT id = LOWORD(wParam);
    // A zero lParam means no control sent the command. Ids from 0xF000 to 0xFFFF then go to
    // DefFrameProc: 0xF120 masks to 0xF000 and is passed on, while 0xE130 masks to 0xE000 and is
    // reported as unhandled.
    if (lParam == 0 && (id & 0xF000) == 0xF000)
    {
        DefaultProc(WM_COMMAND, wParam, lParam);
        return true;
    }
    return false;
}

// The order sets priority: tooltips see mouse messages first, then the active document window may
// consume the message, then the frame's accelerators, and last the MDI system keys.
bool CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    UINT message = msg->message;
    if (IsMouseMessage(message))
        CControlBar::FilterToolTipMessage(msg);
    if (CMDIChildWnd* child = ActiveDocumentWindow())
        if (child->PreTranslateMessage(msg))
            return true;
    if (!IsKeyMessage(message))
        return false;
    if (TranslateOwnAccelerators(msg))
        return true;
    // MDI keys such as Ctrl+F6 are tried only on key-down messages and only while the frame has no
    // current view of its own. Coming last, they yield to an accelerator on the same key.
    return !m_pCurrentView && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
           TranslateMDISysAccel(m_hWndMDIClient, msg);
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // Clearing the bit after drawing lets several menu changes before an idle turn share one
    // redraw.
    if (m_nIdleWork & IDLE_MENU)
    {
        DrawMenuBar(m_hWnd);
        m_nIdleWork &= ~IDLE_MENU;
    }
    DoPendingIdleWork();
    ShowFloatingBars();
    return 0;
}

// Floating bars hide while the active document window shows a print preview.
void CMDIFrameWnd::ShowFloatingBars()
{
    // Stays empty until a floating frame is met, so the active window is asked for at most once,
    // and not at all when no bar floats.
    std::optional<bool> allowed;
    for (CControlBar* bar : m_barList)
        if (CDockContext* context = bar->DockContext())
            if (CMiniDockFrameWnd* floating = context->FloatingFrame())
            {
                if (!allowed)
                {
                    CMDIChildWnd* child = ActiveDocumentWindow();
                    allowed = !(child && child->ShowsPreview());
                }
                floating->ShowIfAllowed(*allowed);
            }
}

void CMDIFrameWnd::RefreshTitle(bool addDocument)
{
    if (m_nNewWindowHolds > 0 || !(GetWindowLongA(m_hWnd, GWL_STYLE) & FRAME_ADD_TO_TITLE))
        return;
    bool maximized = false;
    CFrameWnd* child = ActiveChild(&maximized);
    CFrameDocument* document = nullptr;
    // A maximized window is left out because the platform adds its caption to the frame's by
    // itself; adding the document here would show it twice.
    if (addDocument && child && !maximized)
    {
        // The frame's own document takes precedence over the one in the active window.
        document = CurrentDocument();
        if (!document)
            document = child->CurrentDocument();
    }
    ComposeTitle(document ? document->GetTitle().c_str() : nullptr);
}

// Beside a maximized document window the platform shows "<title> - [<window>]", so
// the caption cannot tell whether the frame's own title changed; each new title
// repaints the whole frame.
void CMDIFrameWnd::ShowTitle(const std::string& title)
{
    bool maximized = false;
    ActiveChild(&maximized);
    if (maximized ? title != m_strOwnTitle : GetText() != title)
        SetWindowTextA(m_hWnd, title.c_str());
    // Kept even when the caption was left alone, since the next comparison beside a maximized
    // window and ShowOwnTitleAgain both read it.
    m_strOwnTitle = title;
}

bool CMDIFrameWnd::UpdateClientEdge(const CMDIChildWnd* asking)
{
    // Before version 4 the client was created with a plain border, so there is no edge to switch.
    if (!Platform().version4 || m_nNewWindowHolds > 0)
        return false;
    bool maximized = false;
    CMDIChildWnd* active = ActiveDocumentWindow(&maximized);
    if (asking && active && active != asking)
        return false;
    // The edge goes only when a maximized active window has none itself. With no active window, a
    // restored one, or a maximized one with its own edge, the client keeps it.
    bool wantEdge = !(active && maximized && !HasClientEdge(active->m_hWnd));
    if (wantEdge == HasClientEdge(m_hWndMDIClient))
        return false;
    SetClientEdge(m_hWndMDIClient, wantEdge);
    // Windows keeps the old nonclient measurements after an edge change until SWP_FRAMECHANGED
    // makes it compute them again.
    SetWindowPos(m_hWndMDIClient, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    RedrawWindow(m_hWndMDIClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    return true;
}

void CMDIFrameWnd::ShowOwnTitleAgain()
{
    SetWindowTextA(m_hWnd, m_strOwnTitle.c_str());
}

void CMDIFrameWnd::SetMdiMenu(HMENU menuBar, HMENU windowPopup)
{
    SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menuBar),
                 reinterpret_cast<LPARAM>(windowPopup));
}

void CMDIFrameWnd::RefreshMenu(HMENU menu)
{
    // An active document window chooses the menu, and the menu argument is then ignored; otherwise
    // that argument is used, or the default menu when it is null.
    if (CMDIChildWnd* child = ActiveDocumentWindow())
    {
        child->RefreshMenu(true, child, nullptr);
        return;
    }
    SetMdiMenu(menu ? menu : m_hMenuDefault, nullptr);
}

HMENU CMDIFrameWnd::FindWindowMenu(HMENU menuBar) const
{
    // Searched from the right, so the rightmost of several matching popups wins. Plain items have
    // no submenu and are skipped, and an invalid bar starts the index at -2 and yields null.
    for (int i = GetMenuItemCount(menuBar) - 1; i >= 0; --i)
    {
        HMENU popup = GetSubMenu(menuBar, i);
        if (popup && HoldsWindowCommand(popup))
            return popup;
    }
    return nullptr;
}

void CMDIFrameWnd::OnCmdWindowNew()
{
    CMDIChildWnd* active = ActiveDocumentWindow();
    CFrameDocument* document = active ? active->CurrentDocument() : nullptr;
    // A window without a document cannot be duplicated, so it gets the same message as having no
    // window.
    if (!active || !document)
    {
        CAppServices::Current()->MessageBoxById(STR_COMMAND_FAILED);
        return;
    }
    document->OpenNewFrame(active);
}

bool CMDIFrameWnd::OnCmdWindowArrange(UINT id)
{
    switch (id)
    {
    case CMD_WINDOW_ARRANGE:
        SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
        return true;
    case CMD_WINDOW_CASCADE:
        SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
        return true;
    case CMD_WINDOW_TILE_HORZ:
        SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        return true;
    case CMD_WINDOW_TILE_VERT:
        SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_VERTICAL, 0);
        return true;
    default:
        return false;
    }
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* ui)
{
    // A fake inactive window counts as none here, so the window commands are disabled while it is
    // the active one.
    ui->SetEnabled(ActiveChild() != nullptr);
}

LRESULT CMDIFrameWnd::OnDdeInitiate(WPARAM wParam, LPARAM lParam)
{
    return CFrameServices::Current()->HandleShellMessage(this, WM_DDE_INITIATE, wParam, lParam);
}

LRESULT CMDIFrameWnd::OnDdeExecute(WPARAM wParam, LPARAM lParam)
{
    return CFrameServices::Current()->HandleShellMessage(this, WM_DDE_EXECUTE, wParam, lParam);
}

LRESULT CMDIFrameWnd::OnDdeTerminate(WPARAM wParam, LPARAM lParam)
{
    return CFrameServices::Current()->HandleShellMessage(this, WM_DDE_TERMINATE, wParam, lParam);
}

LRESULT CMDIFrameWnd::OnEnable(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CFrameWnd::OnEnable(wParam, lParam);
    // The services hear only of the frame being enabled, after the base class has dealt with it;
    // disabling is not passed on.
    if (wParam)
        CFrameServices::Current()->HandleShellMessage(this, WM_ENABLE, wParam, lParam);
    return result;
}

LRESULT CMDIFrameWnd::OnShellRequestTurn(WPARAM wParam, LPARAM lParam)
{
    return CFrameServices::Current()->HandleShellMessage(this, MSG_RUN_SHELL_REQUESTS, wParam,
                                                         lParam);
}

LRESULT CMDIFrameWnd::OnDropFiles(WPARAM wParam, LPARAM lParam)
{
    return CFrameServices::Current()->HandleShellMessage(this, WM_DROPFILES, wParam, lParam);
}

// The kept printer's settings follow changes made in the printer's own setup.
LRESULT CMDIFrameWnd::OnDevModeChange(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = Default();
    // Windows sends this message to top-level windows only, so the frame has to pass it down to
    // its child windows.
    SendToDescendants(WM_DEVMODECHANGE, wParam, lParam, false);
    CFrameServices::Current()->PrinterSettingsChanged(reinterpret_cast<const char*>(lParam));
    return result;
}
