/*
 * Implements the frame window: its creation, activation, closing, command routing, bar layout,
 * caption, menus and status prompts. BuildFrame creates the window, and OnCreate makes the view
 * and lays out the bars before InitialShow adopts that view as current and shows the frame.
 * Commands go to the current view, then the frame, then the application. Layout, menu, caption and
 * prompt work can be put off through m_nIdleWork and the two prompt ids, which DoPendingIdleWork
 * settles at idle time. The object belongs to its window and deletes itself in PostNcDestroy.
 */
#include "ui/FrameWnd.h"

#include "base/Diagnostics.h"
#include "base/MessageFormat.h"
#include "base/Platform.h"
#include "ui/FrameDocument.h"
#include "ui/FrameServices.h"
#include "ui/FrameView.h"
#include "res/Resource.h"
#include "base/CmdUI.h"
#include "ui/ControlBar.h"

#include <algorithm>

// Both scroll messages share one handler, which tells them apart by the current message. The old
// wheel message gets its number at run time, so the table refers to the variable holding it.
DEFINE_CLASS_INFO(CFrameWnd, CWnd)
DEFINE_DISPATCH_TABLE(CFrameWnd, CWnd, OnMessage<&CFrameWnd::OnCreate>(WM_CREATE),
                      OnMessage<&CFrameWnd::OnSize>(WM_SIZE),
                      OnMessage<&CFrameWnd::OnClose>(WM_CLOSE),
                      OnMessage<&CFrameWnd::OnQueryEndSession>(WM_QUERYENDSESSION),
                      OnMessage<&CFrameWnd::OnEndSession>(WM_ENDSESSION),
                      OnMessage<&CFrameWnd::OnActivate>(WM_ACTIVATE),
                      OnMessage<&CFrameWnd::OnActivateTopLevel>(MSG_ACTIVATE_TOP_LEVEL),
                      OnMessage<&CFrameWnd::OnNcActivate>(WM_NCACTIVATE),
                      OnMessage<&CFrameWnd::OnEnable>(WM_ENABLE),
                      OnMessage<&CFrameWnd::OnSetFocus>(WM_SETFOCUS),
                      OnMessage<&CFrameWnd::OnEraseBackground>(WM_ERASEBKGND),
                      OnMessage<&CFrameWnd::OnScroll>(WM_HSCROLL),
                      OnMessage<&CFrameWnd::OnScroll>(WM_VSCROLL),
                      OnMessage<&CFrameWnd::OnMenuSelect>(WM_MENUSELECT),
                      OnMessage<&CFrameWnd::OnEnterIdle>(WM_ENTERIDLE),
                      OnMessage<&CFrameWnd::OnInitMenuPopup>(WM_INITMENUPOPUP),
                      OnMessage<&CFrameWnd::OnSetMessageString>(MSG_SET_MESSAGE_STRING),
                      OnMessage<&CFrameWnd::OnPopMessageString>(MSG_POP_MESSAGE_STRING),
                      OnMessage<&CFrameWnd::OnIdleUpdateCmdUI>(MSG_IDLE_UPDATE_UI),
                      OnMessage<&CFrameWnd::OnDestroy>(WM_DESTROY),
                      OnMessage<&CFrameWnd::OnSysColorChange>(WM_SYSCOLORCHANGE),
                      OnRegisteredMessage<&CFrameWnd::OnOldWheel>(&CFrameWnd::s_msgOldWheel),
                      OnCommandHandled<&CFrameWnd::OnCmdBarToggle>(CMD_VIEW_TOOLBAR),
                      OnCommandHandled<&CFrameWnd::OnCmdBarToggle>(CMD_VIEW_STATUS_BAR),
                      OnUpdate<&CFrameWnd::OnUpdateBarToggle>(CMD_VIEW_TOOLBAR),
                      OnUpdate<&CFrameWnd::OnUpdateBarToggle>(CMD_VIEW_STATUS_BAR),
                      OnUpdate<&CFrameWnd::OnUpdateKeyIndicator>(IND_CAPS),
                      OnUpdate<&CFrameWnd::OnUpdateKeyIndicator>(IND_NUM),
                      OnUpdate<&CFrameWnd::OnUpdateKeyIndicator>(IND_SCRL),
                      OnUpdate<&CFrameWnd::OnUpdateKeyIndicator>(IND_KANA))

UINT CFrameWnd::s_msgOldWheel = RegisterWindowMessageA("MSWHEEL_ROLLMSG");

namespace
{
constexpr int DEFERRED_MOVES = 8;
constexpr UINT SYSTEM_COMMAND_FIRST = 0xF000;
constexpr UINT SYSTEM_COMMAND_PROMPT_END = 0xF1F0;
constexpr UINT SYSTEM_PROMPT_BASE = 0xEF00;

// Searches the menu tree to any depth. Items without a submenu give null and are passed over, and
// an invalid menu reports -1 items, which ends the loop at once.
bool MenuContains(HMENU menu, HMENU popup)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        HMENU sub = GetSubMenu(menu, i);
        if (sub == popup || (sub && MenuContains(sub, popup)))
            return true;
    }
    return false;
}

bool RectChanged(HWND hWnd, HWND parent, const RECT& wanted)
{
    RECT current;
    GetWindowRect(hWnd, &current);
    // The window rectangle comes in screen coordinates, whereas the wanted one is relative to the
    // parent.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&current), 2);
    return !EqualRect(&current, &wanted);
}
} // namespace

CFrameWnd::CFrameWnd()
{
    // Needs the application object to exist already; the destructor, by contrast, copes with it
    // being gone.
    CFrameServices::Current()->AddFrame(this);
}

CFrameWnd::~CFrameWnd()
{
    if (CFrameServices* app = CFrameServices::Current())
        app->RemoveFrame(this);
}

CFrameWnd* FrameOf(CWnd* wnd)
{
    return wnd ? wnd->GetParentFrame() : nullptr;
}

// ---- creation ----

const char* CFrameWnd::FrameClassName(UINT resourceId)
{
    HICON icon = LoadIconA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(resourceId));
    // A system colour serves as a class brush only as its index plus one.
    RegisterClassOnce(CLASS_MAIN_FRAME, CS_DBLCLKS, icon,
                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    return CLASS_MAIN_FRAME;
}

bool CFrameWnd::BuildFrame(UINT resourceId, DWORD style, CWnd* parent, CreationContext* context)
{
    m_nIDHelp = resourceId;
    std::string resourceText = LoadResourceString(resourceId);
    // The title is the resource text up to its first line break: "Draw\nFile" gives "Draw".
    // Without a break find returns npos and substr takes it all.
    m_strAppTitle = resourceText.substr(0, resourceText.find('\n'));
    const char* className = FrameClassName(resourceId);
    HMENU menu = LoadMenuA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(resourceId));
    if (!menu)
    {
        // No window exists yet whose end would free the object, so this deletes the frame. After
        // it returns, no member may be used.
        PostNcDestroy();
        return false;
    }
    if (!CreateEx(0, className, m_strAppTitle.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, menu, context))
    {
        // A menu belongs to a window only once that window exists, so after a failed creation it
        // must be freed here.
        DestroyMenu(menu);
        return false;
    }
    m_hMenuDefault = GetMenu(m_hWnd);
    m_hAccelTable = LoadAcceleratorsA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(resourceId));
    // With a context the first update is left to InitialShow, once the document can be shown.
    if (!context)
        SendToDescendants(MSG_INITIAL_UPDATE, 0, 0, true);
    return true;
}

LRESULT CFrameWnd::OnCreate(WPARAM, LPARAM lParam)
{
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    return CreateFrameContents(cs, static_cast<CreationContext*>(cs->lpCreateParams));
}

// Builds the contents in a fixed order: the client area comes before the layout, which has to
// place it. Returning -1 makes the platform abandon the window.
LRESULT CFrameWnd::CreateFrameContents(CREATESTRUCTA* cs, CreationContext* context)
{
    if (Default() == -1)
        return -1;
    if (!CreateClientArea(cs, context))
        return -1;
    // Posted rather than sent, so it is handled after creation is over and a status bar made
    // meanwhile can show it.
    PostMessageA(m_hWnd, MSG_SET_MESSAGE_STRING, STR_IDLE_MESSAGE, 0);
    LayoutBars();
    return 0;
}

// A document window's client area is its view, made from the context's class.
bool CFrameWnd::CreateClientArea(CREATESTRUCTA*, CreationContext* context)
{
    // A frame without a view class is valid and simply gets no view here.
    if (!context || !context->m_pNewViewClass)
        return true;
    CObject* object = context->m_pNewViewClass->CreateObject();
    if (!object)
        return false;
    // Relies on the context naming a class derived from CWnd; the cast does not check it.
    auto* view = static_cast<CWnd*>(object);
    if (!view->CreateEx(0, nullptr, "", VIEW_DEFAULT_STYLE, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(WID_CLIENT_PANE)), context))
        return false;
    // Frame and view would otherwise draw two sunken edges, one inside the other, so the frame
    // gives up its own.
    if (Platform().version4 && HasClientEdge(view->m_hWnd) && HasClientEdge(m_hWnd))
        SetClientEdge(m_hWnd, false);
    return true;
}

void CFrameWnd::PostNcDestroy()
{
    // Frames must therefore be made with new, and no pointer to one may be used after its window
    // is gone.
    delete this;
}

LRESULT CFrameWnd::OnDestroy(WPARAM, LPARAM)
{
    // The platform destroys the menu attached to a dying window. Putting the frame's own menu back
    // keeps a menu borrowed from a document alive for its other users.
    if (m_hMenuDefault && GetMenu(m_hWnd) != m_hMenuDefault)
        SetMenu(m_hWnd, m_hMenuDefault);
    CFrameServices* app = CFrameServices::Current();
    // Told while the window handle is still valid, before the default handling.
    if (app->MainWindow() == this)
        app->MainWindowDestroyed();
    return Default();
}

// ---- showing and activating ----

void CFrameWnd::ShowAndActivate(int showCommand)
{
    // -1 means that no command was asked for. A hidden frame is then shown normally and a
    // minimized one restored; otherwise it stays -1 and the frame only comes to the front.
    if (showCommand == -1)
    {
        if (!IsWindowVisible(m_hWnd))
            showCommand = SW_SHOWNORMAL;
        else if (IsIconic(m_hWnd))
            showCommand = SW_RESTORE;
    }
    bool activates = showCommand != SW_HIDE && showCommand != SW_SHOWNOACTIVATE &&
                     showCommand != SW_MINIMIZE && showCommand != SW_SHOWMINNOACTIVE &&
                     showCommand != SW_SHOWNA;
    if (activates)
        BringWindowToTop(GetLastActivePopup(m_hWnd));
    if (showCommand != -1)
    {
        ShowWindow(m_hWnd, showCommand);
        if (activates)
            BringWindowToTop(GetLastActivePopup(m_hWnd));
    }
}

// Finishes a newly built frame: adopts the view found in its pane, updates and shows it, then sets
// the caption. With makeVisible false the view is still adopted and the caption still set.
void CFrameWnd::InitialShow(CFrameDocument* document, bool makeVisible)
{
    if (!m_pCurrentView)
    {
        CWnd* pane = FromHandlePermanent(GetDlgItem(m_hWnd, WID_CLIENT_PANE));
        if (pane && pane->IsKindOf(&CFrameView::classInfo))
            m_pCurrentView = static_cast<CFrameView*>(pane);
    }
    if (makeVisible)
    {
        // Sent before the window appears, so the views have their contents ready for the first
        // paint.
        SendToDescendants(MSG_INITIAL_UPDATE, 0, 0, true);
        if (m_pCurrentView)
            m_pCurrentView->FrameActivated(WA_INACTIVE, this);
        CFrameServices* app = CFrameServices::Current();
        // Only the main window takes the program's start command; other frames use the default of
        // -1.
        ShowAndActivate(app->MainWindow() == this ? app->TakeShowCommand() : -1);
        if (m_pCurrentView)
            m_pCurrentView->ViewActivated(true, m_pCurrentView, m_pCurrentView);
    }
    if (document)
        document->NumberFrames();
    // Comes after NumberFrames, because the caption includes the window number set there.
    RefreshTitle(true);
}

CFrameWnd* CFrameWnd::ActiveChild(bool* maximized)
{
    // A plain frame has no child frames. The flag is still cleared, so callers may read it without
    // setting it first.
    if (maximized)
        *maximized = false;
    return nullptr;
}

void CFrameWnd::SetCurrentView(CFrameView* view, bool notify)
{
    CFrameView* old = m_pCurrentView;
    if (view == old)
        return;
    // Stored before anyone is told, so a view that asks the frame during the notification sees the
    // new state. The old view is told first, then the new one.
    m_pCurrentView = view;
    if (!notify)
        return;
    if (old)
        old->ViewActivated(false, view, old);
    if (view)
        view->ViewActivated(true, view, old);
}

CFrameDocument* CFrameWnd::CurrentDocument()
{
    return m_pCurrentView ? m_pCurrentView->GetDocument() : nullptr;
}

CFrameView* CFrameWnd::ViewForActivation()
{
    // The frame's own view comes first; a frame without one answers with the view of its active
    // child frame, if it has any.
    if (m_pCurrentView)
        return m_pCurrentView;
    CFrameWnd* child = ActiveChild();
    return child ? child->CurrentView() : nullptr;
}

void CFrameWnd::NotifyViewOfActivation(bool active)
{
    if (CFrameView* view = ViewForActivation())
        view->ViewActivated(active, view, view);
}

LRESULT CFrameWnd::OnActivate(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = Default();
    UINT state = LOWORD(wParam);
    bool minimized = HIWORD(wParam) != 0;
    // The platform draws the caption inactive before this arrives, so only a
    // floating tool window of this frame taking over makes it active again.
    m_bStayActive = state == WA_INACTIVE && IsOwnToolWindow(reinterpret_cast<HWND>(lParam));
    // OnNcActivate reads m_bStayActive while this is being sent, so the flag has to be set
    // beforehand.
    if (m_bStayActive)
        SendMessageA(m_hWnd, WM_NCACTIVATE, TRUE, 0);
    // Top-level windows are children of the desktop, so this walk finds the windows this frame
    // owns. The permanent lookup leaves out windows that have no object in this program.
    for (HWND owned = GetWindow(GetDesktopWindow(), GW_CHILD); owned;
         owned = GetWindow(owned, GW_HWNDNEXT))
        if (GetWindow(owned, GW_OWNER) == m_hWnd && FromHandlePermanent(owned))
            SendMessageA(owned, MSG_FLOAT_STATUS, state != WA_INACTIVE, 0);
    // Only activation is passed on here, and not for a minimized frame; OnActivateTopLevel is what
    // reports the view inactive.
    if (state != WA_INACTIVE && !minimized)
        NotifyViewOfActivation(true);
    return result;
}

// Floating tool windows are frames of this program owned by this frame.
bool CFrameWnd::IsOwnToolWindow(HWND window) const
{
    CWnd* wnd = window ? FromHandlePermanent(window) : nullptr;
    return wnd && wnd->AsFrameWnd() && GetWindow(window, GW_OWNER) == m_hWnd;
}

LRESULT CFrameWnd::OnActivateTopLevel(WPARAM, LPARAM)
{
    NotifyViewOfActivation(false);
    return 0;
}

LRESULT CFrameWnd::OnNcActivate(WPARAM wParam, LPARAM lParam)
{
    // A disabled frame is drawn inactive whatever was asked, and an enabled one stays active while
    // its own tool window has the activation.
    bool active = IsWindowEnabled(m_hWnd) && (wParam || m_bStayActive);
    // Default would pass on the original wParam, so the changed state is handed over explicitly.
    return DefaultProc(WM_NCACTIVATE, active, lParam);
}

LRESULT CFrameWnd::OnEnable(WPARAM wParam, LPARAM)
{
    // Owned windows are enabled and disabled along with the frame, so a modal box blocks floating
    // tool windows too.
    for (HWND owned = GetWindow(GetDesktopWindow(), GW_CHILD); owned;
         owned = GetWindow(owned, GW_HWNDNEXT))
        if (GetWindow(owned, GW_OWNER) == m_hWnd && FromHandlePermanent(owned))
            EnableWindow(owned, static_cast<BOOL>(wParam));
    // A frame enabled while it is already active gets no activation message from the platform, so
    // it sends one to itself to inform the view.
    if (wParam && GetActiveWindow() == m_hWnd)
        SendMessageA(m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    return Default();
}

LRESULT CFrameWnd::OnSetFocus(WPARAM, LPARAM)
{
    if (m_pCurrentView && m_pCurrentView->m_hWnd)
    {
        // Keys belong to the view, so the frame passes on the focus instead of keeping it.
        SetFocus(m_pCurrentView->m_hWnd);
        return 0;
    }
    return Default();
}

LRESULT CFrameWnd::OnEraseBackground(WPARAM, LPARAM)
{
    // With a view covering the client area, claiming the background as erased without painting it
    // avoids flicker.
    return m_pCurrentView ? TRUE : Default();
}

LRESULT CFrameWnd::OnScroll(WPARAM wParam, LPARAM lParam)
{
    if (!m_pCurrentView)
        return Default();
    return SendMessageA(m_pCurrentView->m_hWnd, CurrentMessage().message, wParam, lParam);
}

// Turns the older registered wheel message into WM_MOUSEWHEEL on the platforms that need it;
// elsewhere it gets default handling.
LRESULT CFrameWnd::OnOldWheel(WPARAM wParam, LPARAM lParam)
{
    unsigned version = Platform().version;
    bool oldWheelPlatform = version == 0x0400 || version == 0x0300;
    if (!oldWheelPlatform)
        return Default();
    WPARAM keys =
        (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
    // The older message carries the bare distance. Keys go into the low word and the distance into
    // the high one: 120 with Ctrl held becomes low word MK_CONTROL, high word 120.
    WPARAM wheel = MAKEWPARAM(keys, static_cast<WORD>(wParam));
    HWND target = GetFocus();
    if (!target)
        return SendMessageA(m_hWnd, WM_MOUSEWHEEL, wheel, lParam);
    // Starts at the focused window and climbs the parents until one returns a nonzero result.
    for (; target; target = GetParent(target))
        if (LRESULT result = SendMessageA(target, WM_MOUSEWHEEL, wheel, lParam))
            return result;
    return 0;
}

// The toolbar keeps its bitmap in the system colours; children only hear of a
// change through their frame.
LRESULT CFrameWnd::OnSysColorChange(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = Default();
    SendToDescendants(WM_SYSCOLORCHANGE, wParam, lParam, false);
    return result;
}

// ---- closing ----

LRESULT CFrameWnd::OnClose(WPARAM, LPARAM)
{
    // A disabled top-level window means a command waits in a modal box and
    // still uses these windows: a close posted from outside does not run.
    if (!IsWindowEnabled(GetAncestor(m_hWnd, GA_ROOT)))
        return 0;
    // The preview's callback may handle the close itself; false then keeps the frame open.
    if (m_pfnPreviewClose && !m_pfnPreviewClose(this))
        return 0;
    CFrameDocument* document = CurrentDocument();
    if (document && !document->MayCloseFrame(this))
        return 0;
    CFrameServices* app = CFrameServices::Current();
    if (app->MainWindow() == this)
    {
        // Without a document of its own the main window asks about all documents at once. With
        // one, MayCloseFrame has already asked above.
        if (!document)
        {
            if (!app->PromptSaveAll())
                return 0;
            app->HideMainWindow();
            app->CloseAll();
            // If closing everything took the main window along, this frame may already be deleted,
            // so the function leaves without touching a member.
            if (!app->MainWindow())
            {
                PostQuitMessage(0);
                return 0;
            }
        }
    }
    else if (document && document->AutoDeletes())
    {
        // The last frame on a document closes it through the document, and this function then does
        // nothing more to the frame. When another frame still shows it, just this window goes,
        // after the document is told.
        if (!document->ShownInOtherFrame(this))
        {
            document->CloseDocument();
            return 0;
        }
        document->BeforeFrameClose(this);
    }
    DestroyWindowObject();
    return 0;
}

LRESULT CFrameWnd::OnQueryEndSession(WPARAM, LPARAM)
{
    CFrameServices* app = CFrameServices::Current();
    // Every top-level frame can receive this message; letting the main window alone ask means the
    // user is prompted once.
    return app->MainWindow() == this ? app->PromptSaveAll() : TRUE;
}

LRESULT CFrameWnd::OnEndSession(WPARAM wParam, LPARAM)
{
    CFrameServices* app = CFrameServices::Current();
    // A wParam of zero means the session is not ending after all, so nothing may be closed.
    if (wParam && app->MainWindow() == this)
        app->SessionEnding();
    return 0;
}

// ---- routing and keys ----

bool CFrameWnd::RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe)
{
    // The order sets precedence: a view can take over a command that the frame or application
    // handles too. The first to return true ends the search.
    if (m_pCurrentView && m_pCurrentView->RouteCommand(id, code, extra, probe))
        return true;
    if (DispatchOwn(id, code, extra, probe))
        return true;
    CFrameServices* app = CFrameServices::Current();
    return app && app->RouteAppCommand(id, code, extra, probe);
}

bool CFrameWnd::TranslateOwnAccelerators(MSG* msg)
{
    // The table belongs to this frame, so the resulting command is sent here and not to the window
    // that had the key.
    return m_hAccelTable && IsKeyMessage(msg->message) &&
           TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Tool tips see mouse messages first; what they do does not stop the message from going on.
    if (IsMouseMessage(msg->message))
        CControlBar::FilterToolTipMessage(msg);
    return TranslateOwnAccelerators(msg);
}

// ---- layout and bars ----

void CFrameWnd::LayoutBars()
{
    // Moving bars can send size messages that lead back here, so the flag stops a second layout
    // inside the first.
    if (m_bInLayout || m_bClosing || !m_hWnd)
        return;
    // This run meets the pending request, so idle time need not lay out again.
    m_nIdleWork &= ~IDLE_LAYOUT;
    m_bInLayout = true;
    PlaceBars(0, 0xFFFF, WID_CLIENT_PANE);
    m_bInLayout = false;
}

// Passes one free rectangle from bar to bar, each cutting off its share, and gives the client pane
// the rest. In an 800 by 600 client area a top bar of 28 and a bottom bar of 20 leave the pane
// from y 28 to 580. Bars are asked in stacking order, so an earlier one gets the outer edge.
void CFrameWnd::PlaceBars(UINT firstId, UINT lastId, UINT clientId)
{
    SizeParentLayout layout = {};
    GetClientRect(m_hWnd, &layout.rect);
    layout.stretch = true;
    layout.hdwp = BeginDeferWindowPos(DEFERRED_MOVES);
    HWND client = nullptr;
    for (HWND child = GetTopWindow(m_hWnd); child; child = GetNextWindow(child, GW_HWNDNEXT))
    {
        UINT id = static_cast<UINT>(GetDlgCtrlID(child));
        // Only remembered here, because its place is known after the last bar has been asked.
        if (id == clientId)
            client = child;
        else if (id >= firstId && id <= lastId && FromHandlePermanent(child))
            SendMessageA(child, MSG_SIZE_PARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    // The handle can turn null when a deferred move fails, and the deferred call needs a valid
    // one. An unmoved pane is left out to save a repaint.
    if (client && RectChanged(client, m_hWnd, layout.rect) && layout.hdwp)
        layout.hdwp =
            DeferWindowPos(layout.hdwp, client, nullptr, layout.rect.left, layout.rect.top,
                           layout.rect.right - layout.rect.left,
                           layout.rect.bottom - layout.rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
    if (layout.hdwp)
        EndDeferWindowPos(layout.hdwp);
}

LRESULT CFrameWnd::OnSize(WPARAM wParam, LPARAM)
{
    // A minimized frame has no useful client area, and laying out for it would squeeze the bars.
    if (wParam != SIZE_MINIMIZED)
        LayoutBars();
    return 0;
}

// Searches the registered bars rather than the child windows, so a bar that floats in another
// window is found as well.
CControlBar* CFrameWnd::FindBar(UINT id) const
{
    for (CControlBar* bar : m_barList)
        if (bar->m_hWnd && static_cast<UINT>(GetDlgCtrlID(bar->m_hWnd)) == id)
            return bar;
    return nullptr;
}

void CFrameWnd::AddBar(CControlBar* bar)
{
    // Adding a bar twice keeps a single entry.
    if (std::find(m_barList.begin(), m_barList.end(), bar) == m_barList.end())
        m_barList.push_back(bar);
}

void CFrameWnd::RemoveBar(CControlBar* bar)
{
    m_barList.erase(std::remove(m_barList.begin(), m_barList.end(), bar), m_barList.end());
}

void CFrameWnd::ShowBar(CControlBar* bar, bool show, bool delay)
{
    if (delay)
    {
        // The delayed form leaves showing and layout to idle time, so several bars can change with
        // a single layout.
        bar->DelayShow(show);
        // The frame to lay out is the one holding the bar, which need not be this one: a floating
        // bar sits in its own tool window.
        if (CFrameWnd* holder = bar->GetParentFrame())
            holder->m_nIdleWork |= IDLE_LAYOUT;
        return;
    }
    // Changes visibility alone; the flags make position, size and order count for nothing.
    SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (CFrameWnd* holder = bar->GetParentFrame())
        holder->BarShownOrHidden(show);
}

void CFrameWnd::BarShownOrHidden(bool)
{
    LayoutBars();
}

bool CFrameWnd::OnCmdBarToggle(UINT id)
{
    CControlBar* bar = FindBar(id);
    // False leaves the command unhandled, so routing can offer it to the application.
    if (!bar)
        return false;
    ShowBar(bar, !bar->IsVisible(), false);
    return true;
}

void CFrameWnd::OnUpdateBarToggle(CCmdUI* ui)
{
    if (CControlBar* bar = FindBar(ui->m_nCommandID))
        ui->SetChecked(bar->IsVisible() ? 1 : 0);
    else
        ui->PassOnUpdate();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui)
{
    int key;
    // The low bit of GetKeyState is the toggle state: 1 for a lit Caps Lock, whether or not the
    // key is held down.
    SHORT mask = 0x0001;
    switch (ui->m_nCommandID)
    {
    case IND_CAPS:
        key = VK_CAPITAL;
        break;
    case IND_NUM:
        key = VK_NUMLOCK;
        break;
    case IND_SCRL:
        key = VK_SCROLL;
        break;
    case IND_KANA:
        key = VK_KANA;
        // Here the high bit is tested instead, which tells whether the key is down. The cast keeps
        // the mask in the signed type that GetKeyState returns.
        if (!Platform().version4)
            mask = static_cast<SHORT>(0x8000);
        break;
    default:
        TraceLine("Warning: key indicator update - unknown indicator 0x%04X.\n", ui->m_nCommandID);
        ui->PassOnUpdate();
        return;
    }
    ui->SetEnabled((GetKeyState(key) & mask) != 0);
}

// ---- captions and menus ----

void CFrameWnd::ComposeTitle(const char* documentName)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
    std::string number = WindowNumberSuffix();
    std::string title;
    if (style & FRAME_PREFIX_TITLE)
        title = documentName ? std::string(documentName) + number + " - " + m_strAppTitle
                             : m_strAppTitle;
    else
    {
        title = m_strAppTitle;
        if (documentName)
            title += std::string(" - ") + documentName + number;
    }
    // Cut one short of the buffer size, which leaves room for the terminating null.
    if (title.size() >= CAPTION_BUFFER)
        title.resize(CAPTION_BUFFER - 1);
    ShowTitle(title);
}

std::string CFrameWnd::WindowNumberSuffix() const
{
    // Zero means the window is not numbered and adds nothing to the caption.
    return m_nWindow > 0 ? ":" + std::to_string(m_nWindow) : std::string();
}

void CFrameWnd::ShowTitle(const std::string& title)
{
    SetTextIfChanged(title.c_str());
}

void CFrameWnd::RefreshTitle(bool addDocument)
{
    // Frames without this style keep the caption they were created with.
    if (!(GetWindowLongA(m_hWnd, GWL_STYLE) & FRAME_ADD_TO_TITLE))
        return;
    // A frame without a document, or one asked to leave it out, shows the program title alone.
    CFrameDocument* document = addDocument ? CurrentDocument() : nullptr;
    ComposeTitle(document ? document->GetTitle().c_str() : nullptr);
}

void CFrameWnd::RefreshMenu(HMENU menu)
{
    HMENU wanted = menu ? menu : m_hMenuDefault;
    // Compared first because SetMenu redraws the menu bar even when nothing changes.
    if (wanted && GetMenu(m_hWnd) != wanted)
        SetMenu(m_hWnd, wanted);
}

void CFrameWnd::ScheduleMenuRefresh(HMENU menu)
{
    RefreshMenu(menu);
    m_nIdleWork |= IDLE_MENU;
}

HMENU CFrameWnd::FindOwnerMenu(HMENU popup) const
{
    HMENU bar = GetMenu(GetTopLevelParent());
    return bar && MenuContains(bar, popup) ? bar : nullptr;
}

// Asks the command handlers for the state of each item just before the popup appears. One CCmdUI
// object is reused for the whole walk, so its item fields are set anew for every item.
void CFrameWnd::UpdatePopupItems(HMENU popup, bool isSystemMenu)
{
    if (isSystemMenu)
        return;
    CCmdUI state;
    state.m_pItemMenu = popup;
    state.m_pOwnerMenu = FindOwnerMenu(popup);
    state.m_nItemCount = static_cast<UINT>(GetMenuItemCount(popup));
    for (state.m_nItemIndex = 0; state.m_nItemIndex < state.m_nItemCount; ++state.m_nItemIndex)
    {
        UINT id = GetMenuItemID(popup, static_cast<int>(state.m_nItemIndex));
        // Separators have the id 0 and no state to ask for.
        if (id == 0)
            continue;
        // An id of -1 marks a submenu. It has no command of its own, so it takes the state of its
        // first item, and is skipped if that is a separator or another submenu.
        if (id == static_cast<UINT>(-1))
        {
            state.m_pItemPopup = GetSubMenu(popup, static_cast<int>(state.m_nItemIndex));
            if (!state.m_pItemPopup)
                continue;
            id = GetMenuItemID(state.m_pItemPopup, 0);
            if (id == 0 || id == static_cast<UINT>(-1))
                continue;
            state.m_nCommandID = id;
            state.UpdateThrough(this, false);
        }
        else
        {
            state.m_pItemPopup = nullptr;
            state.m_nCommandID = id;
            // Items without a handler are greyed when m_bAutoDisable is set, except system
            // commands, which the platform handles.
            state.UpdateThrough(this, m_bAutoDisable && id < SYSTEM_COMMAND_FIRST);
        }
        UINT count = static_cast<UINT>(GetMenuItemCount(popup));
        if (count < state.m_nItemCount)
        {
            // A handler may have removed items, so the index moves back by as many and then on
            // past items that still carry the same id. At index 5 with 10 items shrinking to 8 it
            // goes back to 3. At index 0 the unsigned value wraps, and adding 1 brings it round
            // again.
            state.m_nItemIndex -= state.m_nItemCount - count;
            while (state.m_nItemIndex + 1 < count &&
                   GetMenuItemID(popup, static_cast<int>(state.m_nItemIndex + 1)) == id)
                ++state.m_nItemIndex;
        }
        state.m_nItemCount = count;
    }
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = Default();
    // A nonzero high word of lParam marks the window's system menu, whose items are left alone.
    UpdatePopupItems(reinterpret_cast<HMENU>(wParam), HIWORD(lParam) != 0);
    return result;
}

// ---- prompts ----

std::string CFrameWnd::LookupPrompt(UINT id)
{
    std::string text = LoadResourceString(id, PROMPT_BUFFER);
    // Only the part before the line break is the prompt; what follows it is not shown.
    return text.substr(0, text.find('\n'));
}

CWnd* CFrameWnd::FindPromptBar()
{
    return FromHandlePermanent(GetDescendantWindow(WID_STATUS_BAR));
}

// Shows a prompt and returns the id of the one before. Text in lParam wins over the id in wParam,
// and with neither the bar is cleared.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT previous = m_nIDLastMessage;
    // Any direct message ends the menu's hold on the bar; OnEnterIdle restores the flag after its
    // own call.
    m_bMenuTracking = false;
    UINT id = static_cast<UINT>(wParam);
    if (CWnd* bar = FindPromptBar())
    {
        std::string text;
        if (lParam)
            text = reinterpret_cast<const char*>(lParam);
        else if (id)
            text = LookupPrompt(id == STR_SC_CLOSE && ShowsPreview() ? STR_PREVIEW_CLOSE : id);
        SendMessageA(bar->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (CFrameWnd* owner = bar->GetParentFrame())
        {
            // The frame holding the status bar may be another one. Recording the id there as well
            // keeps its idle pass from seeing a difference and writing an old prompt over this
            // one.
            owner->m_nIDTracking = id;
            owner->m_nIDLastMessage = id;
        }
    }
    m_nIDTracking = id;
    m_nIDLastMessage = id;
    return previous;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    // While a menu is open its prompt stays, so a request to restore the earlier text is ignored.
    if (m_bMenuTracking)
        return 0;
    return OnSetMessageString(wParam, lParam);
}

void CFrameWnd::ShowPrompt(UINT id)
{
    SendMessageA(m_hWnd, MSG_SET_MESSAGE_STRING, id, 0);
}

void CFrameWnd::ShowPrompt(const char* text)
{
    SendMessageA(m_hWnd, MSG_SET_MESSAGE_STRING, 0, reinterpret_cast<LPARAM>(text));
}

// Mostly just notes which prompt belongs to the selected item. The text appears later, in
// OnEnterIdle, so running quickly down a menu does not load a string for every item passed.
LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT flags = HIWORD(wParam);
    CFrameWnd* top = GetTopLevelFrame();
    // These two values together mean that the menu has closed, so the idle prompt returns at once.
    if (flags == 0xFFFF && lParam == 0)
    {
        top->m_bMenuTracking = false;
        m_nIDTracking = STR_IDLE_MESSAGE;
        SendMessageA(m_hWnd, MSG_SET_MESSAGE_STRING, STR_IDLE_MESSAGE, 0);
        if (CWnd* bar = FindPromptBar())
            UpdateWindow(bar->m_hWnd);
        return 0;
    }
    if (id == 0 || (flags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = 0;
    else if (id >= SYSTEM_COMMAND_FIRST && id < SYSTEM_COMMAND_PROMPT_END)
        m_nIDTracking = ((id - SYSTEM_COMMAND_FIRST) >> 4) + SYSTEM_PROMPT_BASE;
    else if (id >= WID_FIRST_MDI_CHILD)
        m_nIDTracking = STR_MDI_CHILD_ITEM;
    else
        m_nIDTracking = id;
    top->m_bMenuTracking = true;
    if (m_nIDTracking != m_nIDLastMessage && GetParent(m_hWnd))
        PostMessageA(m_hWnd, MSG_KICK_IDLE, 0, 0);
    return 0;
}

LRESULT CFrameWnd::OnEnterIdle(WPARAM wParam, LPARAM)
{
    LRESULT result = Default();
    if (wParam == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
    {
        // Sending the message clears the tracking flag although the menu is still open, so it is
        // saved and put back.
        bool tracking = m_bMenuTracking;
        SendMessageA(m_hWnd, MSG_SET_MESSAGE_STRING, m_nIDTracking, 0);
        m_bMenuTracking = tracking;
    }
    return result;
}

// ---- idle work ----

void CFrameWnd::DoPendingIdleWork()
{
    if (m_nIdleWork & IDLE_MENU)
        RefreshMenu(nullptr);
    if (m_nIdleWork & IDLE_TITLE)
        RefreshTitle(true);
    if (m_nIdleWork & IDLE_LAYOUT)
    {
        LayoutBars();
        // Paints right after the layout instead of waiting for the queue, so uncovered areas do
        // not linger.
        UpdateWindow(m_hWnd);
    }
    // Equal ids mean the prompt is already on display. Showing it sets both to the same value, so
    // it is not repeated at the next idle pass.
    if (m_nIDTracking != m_nIDLastMessage)
        ShowPrompt(m_nIDTracking);
    // Cleared last, which also drops requests that the steps above raised while they ran.
    m_nIdleWork = 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    DoPendingIdleWork();
    return 0;
}
