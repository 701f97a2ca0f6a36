/*
 * Connects a document window to its document and to the frame around it. The document arrives
 * through the creation parameters when the window is created and is let go in the destructor. In
 * between, commands that the view does not handle pass on to the document, and document updates
 * come back as a repaint of the whole window. The frame keeps track of the current view, so mouse
 * activation and destruction both report to it. The printing hooks are mostly empty defaults for
 * derived views; by default a page is printed by the same Draw.
 */
#include "doc/View.h"

#include "base/Platform.h"
#include "doc/Document.h"
#include "res/Resource.h"
#include "base/CmdUI.h"
#include "ui/FrameWnd.h"

DEFINE_CLASS_INFO(CView, CFrameView)
DEFINE_DISPATCH_TABLE(CView, CFrameView, OnMessage<&CView::OnCreate>(WM_CREATE),
                      OnMessage<&CView::OnDestroy>(WM_DESTROY),
                      OnMessage<&CView::OnMouseActivate>(WM_MOUSEACTIVATE),
                      OnMessage<&CView::OnInitialUpdate>(MSG_INITIAL_UPDATE),
                      OnCommandHandled<&CView::OnCmdPane>(CMD_WINDOW_SPLIT),
                      OnCommandHandled<&CView::OnCmdPane>(CMD_NEXT_PANE),
                      OnCommandHandled<&CView::OnCmdPane>(CMD_PREV_PANE),
                      OnUpdate<&CView::OnUpdatePane>(CMD_WINDOW_SPLIT),
                      OnUpdate<&CView::OnUpdatePane>(CMD_NEXT_PANE),
                      OnUpdate<&CView::OnUpdatePane>(CMD_PREV_PANE))

CView::~CView()
{
    if (m_pOwnerDoc)
        m_pOwnerDoc->DetachView(this);
}

bool CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (Platform().version4 && (cs.style & WS_BORDER))
    {
        // The flat border is exchanged for the sunken client edge, so the window does not get
        // both.
        cs.style &= ~static_cast<LONG>(WS_BORDER);
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return true;
}

void CView::PostNcDestroy()
{
    // The object ends with its window, so a view must be allocated with new and nothing may touch
    // it after this call.
    delete this;
}

bool CView::RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe)
{
    if (DispatchOwn(id, code, extra, probe))
        return true;
    return m_pOwnerDoc && m_pOwnerDoc->RouteCommand(id, code, extra, probe);
}

LRESULT CView::OnCreate(WPARAM, LPARAM lParam)
{
    // Default creation goes first: when it fails, the view has not yet been attached to a
    // document.
    if (Default() == -1)
        return -1;
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* context = static_cast<CreationContext*>(cs->lpCreateParams);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AttachView(this);
    return 0;
}

LRESULT CView::OnDestroy(WPARAM, LPARAM)
{
    CFrameWnd* frame = GetParentFrame();
    // The frame drops its pointer before the window goes; otherwise it would still name a
    // destroyed view as current.
    if (frame && frame->CurrentView() == this)
        frame->SetCurrentView(nullptr, true);
    return Default();
}

LRESULT CView::OnMouseActivate(WPARAM, LPARAM)
{
    LRESULT result = Default();
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return result;
    if (frame->CurrentView() == this)
    {
        // The frame already counts this view as current, so SetCurrentView is not used; only the
        // focus may have to be fetched back. Focus in a child window is left there.
        HWND focus = GetFocus();
        if (focus != m_hWnd && !IsChild(m_hWnd, focus))
            ViewActivated(true, this, this);
    }
    else
        frame->SetCurrentView(this, true);
    return result;
}

LRESULT CView::OnInitialUpdate(WPARAM, LPARAM)
{
    InitialUpdate();
    return 0;
}

void CView::InitialUpdate()
{
    DocumentUpdated(nullptr, 0, nullptr);
}

void CView::ViewActivated(bool activate, CFrameView*, CFrameView*)
{
    if (!activate)
        return;
    HWND top = GetTopLevelParent();
    // With a dialog open over the frame, the last active popup is that dialog. Focus is therefore
    // taken only when the foreground window is that popup, or the frame itself when it has none,
    // and never while another program is in front.
    if (GetForegroundWindow() == GetLastActivePopup(top))
        SetFocus(m_hWnd);
}

void CView::FrameActivated(int, CFrameWnd*) {}

void CView::DocumentUpdated(CView*, LPARAM, CObject*)
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Panes exist only inside split windows, which this program never makes.
bool CView::OnCmdPane(UINT)
{
    return false;
}

void CView::OnUpdatePane(CCmdUI* ui)
{
    ui->SetEnabled(false);
}

// ---- The printing hooks every view has ----

CView::PageRule CView::s_basePageRule = nullptr;

void CView::PreparePage(CDC*, PrintJobInfo* info)
{
    // There is no record while painting, and no rule until SetBasePageRule has run; both cases do
    // nothing.
    if (info && s_basePageRule)
        s_basePageRule(*info);
}

void CView::Draw(CDC*) {}

bool CView::PrepareJob(PrintJobInfo&)
{
    return true;
}

void CView::BeginJob(CDC*, PrintJobInfo&) {}

void CView::RenderPage(CDC* dc, PrintJobInfo&)
{
    Draw(dc);
}

void CView::EndJob(CDC*, PrintJobInfo&) {}

void CView::EndPreview(CDC* dc, PrintJobInfo& info, POINT, CPreviewView*)
{
    // Leaving a preview ends the job too, so a view that frees its resources in EndJob needs no
    // second cleanup here.
    EndJob(dc, info);
}
