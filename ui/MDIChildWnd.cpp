#include "ui/MDIChildWnd.h"

#include "base/MessageFormat.h"
#include "base/Platform.h"
#include "base/AppServices.h"
#include "ui/FrameDocument.h"
#include "ui/FrameTemplate.h"
#include "ui/FrameView.h"
#include "ui/MDIFrameWnd.h"

DEFINE_CLASS_INFO(CMDIChildWnd, CFrameWnd)
DEFINE_DISPATCH_TABLE(CMDIChildWnd, CFrameWnd, OnMessage<&CMDIChildWnd::OnNcCreate>(WM_NCCREATE),
                      OnMessage<&CMDIChildWnd::OnCreate>(WM_CREATE),
                      OnMessage<&CMDIChildWnd::OnMdiActivate>(WM_MDIACTIVATE),
                      OnMessage<&CMDIChildWnd::OnMouseActivate>(WM_MOUSEACTIVATE),
                      OnMessage<&CMDIChildWnd::OnNcActivate>(WM_NCACTIVATE),
                      OnMessage<&CMDIChildWnd::OnSize>(WM_SIZE),
                      OnMessage<&CMDIChildWnd::OnWindowPosChanging>(WM_WINDOWPOSCHANGING),
                      OnMessage<&CMDIChildWnd::OnDestroy>(WM_DESTROY))

namespace
{
DWORD StyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
}
DWORD ExStyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE));
}
} // namespace

CMDIFrameWnd* CMDIChildWnd::MainFrame() const
{
    HWND client = GetParent(m_hWnd);
    CWnd* frame = FromHandlePermanent(client ? GetParent(client) : nullptr);
    if (!frame)
        frame = CAppServices::Current()->MainWindow();
    return frame && frame->IsKindOf(&CMDIFrameWnd::classInfo) ? static_cast<CMDIFrameWnd*>(frame)
                                                              : nullptr;
}

const char* CMDIChildWnd::FrameClassName(UINT resourceId)
{
    HICON icon = LoadIconA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(resourceId));
    RegisterClassOnce(CLASS_CHILD_FRAME, CS_DBLCLKS, icon,
                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    return CLASS_CHILD_FRAME;
}

// Runs twice per window: BuildFrame uses the style set here, OnNcCreate the extended style. It
// must therefore give the same answer when repeated.
bool CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (Platform().version4)
    {
        cs.style |= FRAME_PREFIX_TITLE;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return true;
}

bool CMDIChildWnd::BuildFrame(UINT resourceId, DWORD style, CWnd* parent, CreationContext* context)
{
    m_nIDHelp = resourceId;
    if (context && context->m_pNewDocTemplate)
    {
        m_hMenuShared = context->m_pNewDocTemplate->SharedMenu();
        m_hAccelTable = context->m_pNewDocTemplate->SharedAccelerators();
    }
    std::string resourceText = LoadResourceString(resourceId);
    std::string title = resourceText.substr(0, resourceText.find('\n'));
    const char* className = FrameClassName(resourceId);

    auto* frame =
        static_cast<CMDIFrameWnd*>(parent ? parent : CAppServices::Current()->MainWindow());
    if (!frame || !frame->IsKindOf(&CMDIFrameWnd::classInfo))
    {
        PostNcDestroy();
        return false;
    }
    frame->LayoutBars();

    CREATESTRUCTA cs = {};
    cs.style = static_cast<LONG>(style | WS_CHILD);
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.lpszClass = className;
    cs.lpszName = title.c_str();
    cs.lpCreateParams = context;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return false;
    }
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = CAppServices::Current()->InstanceHandle();
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    mcs.style = static_cast<DWORD>(cs.style) & ~(WS_VISIBLE | WS_MAXIMIZE);
    mcs.lParam = reinterpret_cast<LPARAM>(context);
    m_bFakeInactive = false;
    HWND client = frame->m_hWndMDIClient;
    CMDIFrameWnd::NewWindowHold hold(*frame);
    if (!CreateMdiWindow(client, mcs))
        return false;

    DWORD wanted = static_cast<DWORD>(cs.style);
    if (wanted & WS_VISIBLE)
    {
        BringWindowToTop(m_hWnd);
        ShowWindow(m_hWnd, (wanted & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                           : (wanted & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL);
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
        SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
    }
    return true;
}

// MDI children need this default procedure instead of DefWindowProc: it carries out maximizing,
// child activation and the menu keys together with the client.
LRESULT CMDIChildWnd::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CMDIChildWnd::OnNcCreate(WPARAM, LPARAM lParam)
{
    if (!Default())
        return FALSE;
    auto cs = *reinterpret_cast<CREATESTRUCTA*>(lParam);
    PreCreateWindow(cs);
    // A view draws its own edge, so the frame's waits until the view is there.
    auto* mcs = static_cast<MDICREATESTRUCTA*>(cs.lpCreateParams);
    auto* context = mcs ? reinterpret_cast<CreationContext*>(mcs->lParam) : nullptr;
    m_bEdgeAfterView = context && context->m_pNewViewClass && (cs.dwExStyle & WS_EX_CLIENTEDGE);
    if (m_bEdgeAfterView)
        cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    if (cs.dwExStyle != ExStyleOf(m_hWnd))
        SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(cs.dwExStyle));
    return TRUE;
}

bool CMDIChildWnd::CreateClientArea(CREATESTRUCTA* cs, CreationContext* context)
{
    if (!CFrameWnd::CreateClientArea(cs, context))
        return false;
    HWND pane = GetDlgItem(m_hWnd, WID_CLIENT_PANE);
    if (m_bEdgeAfterView && !(pane && HasClientEdge(pane)))
        SetClientEdge(m_hWnd, true);
    return true;
}

LRESULT CMDIChildWnd::OnCreate(WPARAM, LPARAM lParam)
{
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // For an MDI child lpCreateParams points to the MDICREATESTRUCT, not to the caller's data. The
    // context that BuildFrame stored sits one step further, in its lParam.
    auto* mcs = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
    return CreateFrameContents(cs, mcs ? reinterpret_cast<CreationContext*>(mcs->lParam) : nullptr);
}

void CMDIChildWnd::ShowAndActivate(int showCommand)
{
    bool wasVisible = IsWindowVisible(m_hWnd) != FALSE;
    CMDIFrameWnd* frame = MainFrame();
    HWND client = frame ? frame->m_hWndMDIClient : GetParent(m_hWnd);
    if (showCommand == -1)
    {
        BOOL activeMaximized = FALSE;
        SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&activeMaximized));
        DWORD style = StyleOf(m_hWnd);
        if (activeMaximized || (style & WS_MAXIMIZE))
            showCommand = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE)
            showCommand = SW_SHOWMINIMIZED;
    }
    CFrameWnd::ShowAndActivate(showCommand);
    SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);

    bool visible = IsWindowVisible(m_hWnd) != FALSE;
    if (visible == wasVisible)
        return;
    auto active = [client]
    {
        return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    };
    if (!visible && active() == m_hWnd)
    {
        SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(m_hWnd), 0);
        if (active() == m_hWnd)
        {
            HandleActivation(false, nullptr);
            m_bFakeInactive = true;
        }
    }
    else if (visible && m_bFakeInactive)
        HandleActivation(true, m_hWnd);
}

LRESULT CMDIChildWnd::OnMdiActivate(WPARAM, LPARAM lParam)
{
    ForgetActiveWindow();
    LRESULT result = Default();
    HWND activated = reinterpret_cast<HWND>(lParam);
    HandleActivation(activated == m_hWnd, activated);
    return result;
}

void CMDIChildWnd::HandleActivation(bool activate, HWND activated)
{
    m_bFakeInactive = false;
    UpdateClientEdge();
    if (!activate && m_pCurrentView)
        m_pCurrentView->ViewActivated(false, m_pCurrentView, m_pCurrentView);
    RefreshTitle(activate || activated != nullptr);
    CMDIFrameWnd* frame = MainFrame();
    if (activate && m_pCurrentView && frame && GetActiveWindow() == frame->m_hWnd)
        m_pCurrentView->ViewActivated(true, m_pCurrentView, m_pCurrentView);
    auto* activatedChild = static_cast<CMDIChildWnd*>(FromHandlePermanent(activated));
    RefreshMenu(activate, activatedChild, nullptr);
    if (frame)
        DrawMenuBar(frame->m_hWnd);
}

void CMDIChildWnd::RefreshMenu(bool activate, CMDIChildWnd* activated, HMENU menu)
{
    CMDIFrameWnd* frame = MainFrame();
    if (!frame)
        return;
    if (!menu && activate)
    {
        CFrameDocument* document = CurrentDocument();
        menu = document ? document->DefaultMenu() : nullptr;
        if (!menu)
            menu = m_hMenuShared;
    }
    if (menu && activate)
        frame->SetMdiMenu(menu, frame->FindWindowMenu(menu));
    else if (!activate && !activated)
        frame->SetMdiMenu(frame->m_hMenuDefault, nullptr);
    else
        SendMessageA(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

LRESULT CMDIChildWnd::OnMouseActivate(WPARAM, LPARAM)
{
    LRESULT result = Default();
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    CMDIFrameWnd* frame = MainFrame();
    if (frame && frame->ActiveDocumentWindow() != this)
        SendMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return result;
}

// Goes straight to the default processing, without the handling CFrameWnd has for its own caption.
LRESULT CMDIChildWnd::OnNcActivate(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CMDIChildWnd::OnSize(WPARAM wParam, LPARAM)
{
    ForgetActiveWindow();
    LRESULT result = Default();
    if (wParam != SIZE_MINIMIZED)
        LayoutBars();
    if (CMDIFrameWnd* frame = MainFrame())
        frame->RefreshTitle(true);
    return result;
}

void CMDIChildWnd::ForgetActiveWindow()
{
    if (CMDIFrameWnd* frame = MainFrame())
        frame->ForgetActiveWindow();
}

bool CMDIChildWnd::UpdateClientEdge()
{
    CMDIFrameWnd* frame = MainFrame();
    return frame && frame->UpdateClientEdge(this);
}

LRESULT CMDIChildWnd::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Changing the edge changes the client area for which the maximized size was computed, so the
    // position is worked out again. With an area of 800 by 600 and borders of 4, x becomes -4 and
    // cx 808; the caption moves y further up. A true result from UpdateClientEdge also guarantees
    // that MainFrame is not null.
    if (!(pos->flags & SWP_NOSIZE) && UpdateClientEdge() && IsZoomed(m_hWnd))
    {
        CMDIFrameWnd* frame = MainFrame();
        RECT area;
        GetClientRect(frame->m_hWndMDIClient, &area);
        DWORD style = StyleOf(m_hWnd);
        AdjustWindowRectEx(&area, style, FALSE, ExStyleOf(m_hWnd));
        pos->x = area.left;
        pos->y = area.top;
        pos->cx = area.right - area.left;
        pos->cy = area.bottom - area.top;
    }
    return Default();
}

LRESULT CMDIChildWnd::OnDestroy(WPARAM, LPARAM)
{
    ForgetActiveWindow();
    UpdateClientEdge();
    return Default();
}

void CMDIChildWnd::DestroyWindowObject()
{
    CMDIFrameWnd* frame = MainFrame();
    if (!frame || !m_hWnd)
    {
        CWnd::DestroyWindowObject();
        return;
    }
    // The platform restores the main menu before the window goes, which resizes
    // it: a word-wrapping view moved to the new size would wrap its whole text
    // again, for nothing.
    m_bClosing = true;
    HWND main = frame->m_hWnd;
    LONG style = GetWindowLongA(main, GWL_STYLE);
    // Without this style bit the main frame's title is not rebuilt for each activation during the
    // destruction; one refresh follows at the end. After WM_MDIDESTROY this object may already be
    // deleted, so the lines after it use only local variables.
    SetWindowLongA(main, GWL_STYLE, style & ~static_cast<LONG>(FRAME_ADD_TO_TITLE));
    SendMessageA(frame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    SetWindowLongA(main, GWL_STYLE, style);
    frame->RefreshTitle(true);
}

void CMDIChildWnd::RefreshTitle(bool addDocument)
{
    if (CMDIFrameWnd* frame = MainFrame())
        frame->RefreshTitle(addDocument);
    CFrameDocument* document = CurrentDocument();
    if (!(StyleOf(m_hWnd) & FRAME_ADD_TO_TITLE) || !addDocument || !document)
        return;
    std::string caption = document->GetTitle() + WindowNumberSuffix();
    if (caption.size() >= CAPTION_BUFFER)
        caption.resize(CAPTION_BUFFER - 1);
    if (GetText() != caption)
        ShowCaption(caption);
}

// A new caption of the maximized window makes the platform repaint the whole main
// frame twice; the frame's own title given again shows the same
// "<title> - [<caption>]" with one repaint.
void CMDIChildWnd::ShowCaption(const std::string& caption)
{
    CMDIFrameWnd* frame = MainFrame();
    bool maximized = false;
    if (frame && frame->ActiveChild(&maximized) == this && maximized && frame->HasOwnTitle())
    {
        // Stores the text directly, bypassing DefMDIChildProc, which would redraw the main frame
        // as well.
        DefWindowProcA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
        frame->ShowOwnTitleAgain();
    }
    else
        SetWindowTextA(m_hWnd, caption.c_str());
    // The MDI client lists the windows by caption; Wine does not refresh that list itself.
    SendMessageA(GetParent(m_hWnd), WM_MDIREFRESHMENU, 0, 0);
}

CWnd* CMDIChildWnd::FindPromptBar()
{
    CMDIFrameWnd* frame = MainFrame();
    return frame ? frame->FindPromptBar() : nullptr;
}

bool CMDIChildWnd::PreTranslateMessage(MSG* msg)
{
    if (!IsKeyMessage(msg->message))
        return false;
    CFrameDocument* document = CurrentDocument();
    HACCEL table = document && document->DefaultAccelerators() ? document->DefaultAccelerators()
                                                               : m_hAccelTable;
    CMDIFrameWnd* frame = MainFrame();
    return table && frame && TranslateAcceleratorA(frame->m_hWnd, table, msg);
}
