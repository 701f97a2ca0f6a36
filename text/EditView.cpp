#include "text/EditView.h"

#include "app/Platform.h"
#include "doc/Document.h"
#include "doc/Exception.h"
#include "ui/CmdUI.h"

#include <cstring>

DEFINE_CLASS_INFO(CEditView, CCtrlView)
DEFINE_DISPATCH_TABLE(CEditView, CCtrlView,
    OnMessage<&CEditView::OnCreate>(WM_CREATE),
    OnMessage<&CEditView::OnSetFont>(WM_SETFONT),
    OnMessage<&CEditView::OnDestroy>(WM_DESTROY),
    OnReflectedNotification<&CEditView::OnTextChanged>(EN_CHANGE),
    OnCommand<&CEditView::OnCmdCut>(CMD_EDIT_CUT),
    OnCommand<&CEditView::OnCmdCopy>(CMD_EDIT_COPY),
    OnCommand<&CEditView::OnCmdPaste>(CMD_EDIT_PASTE),
    OnCommand<&CEditView::OnCmdClear>(CMD_EDIT_CLEAR),
    OnCommand<&CEditView::OnCmdUndo>(CMD_EDIT_UNDO),
    OnCommand<&CEditView::OnCmdSelectAll>(CMD_EDIT_SELECT_ALL),
    OnUpdate<&CEditView::OnUpdateNeedSelection>(CMD_EDIT_CUT),
    OnUpdate<&CEditView::OnUpdateNeedSelection>(CMD_EDIT_COPY),
    OnUpdate<&CEditView::OnUpdateNeedSelection>(CMD_EDIT_CLEAR),
    OnUpdate<&CEditView::OnUpdatePaste>(CMD_EDIT_PASTE),
    OnUpdate<&CEditView::OnUpdateNeedText>(CMD_EDIT_SELECT_ALL),
    OnUpdate<&CEditView::OnUpdateUndo>(CMD_EDIT_UNDO))

namespace
{
unsigned g_editClock = 0; // orders the edits made in different windows
bool g_bringingInStep = false;

CEditView* AsEditView(CView* view)
{
    return view && view->IsKindOf(&CEditView::classInfo) ? static_cast<CEditView*>(view)
                                                          : nullptr;
}
} // namespace

CEditView::CEditView() : CCtrlView("EDIT") {}

CEditView::~CEditView() { delete[] m_shadowText; }

bool CEditView::PreCreateWindow(CREATESTRUCTA& cs)
{
    m_controlStyle = EDIT_CONTROL_STYLE;
    return CCtrlView::PreCreateWindow(cs);
}

LRESULT CEditView::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (CView::OnCreate(wParam, lParam) == -1)
        return -1;
    SendMessageA(m_hWnd, EM_LIMITTEXT, TEXT_LIMIT, 0);
    SendMessageA(m_hWnd, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&m_nTabStops));
    return 0;
}

LRESULT CEditView::OnSetFont(WPARAM, LPARAM)
{
    LRESULT result = Default();
    SendMessageA(m_hWnd, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&m_nTabStops));
    return result;
}

LRESULT CEditView::OnDestroy(WPARAM wParam, LPARAM lParam)
{
    if (m_nEditStamp && m_pOwnerDoc)
        BringViewsInStep(m_pOwnerDoc);
    return CView::OnDestroy(wParam, lParam);
}

bool CEditView::OnTextChanged()
{
    if (!g_bringingInStep)
    {
        m_nEditStamp = ++g_editClock;
        if (m_pOwnerDoc)
            m_pOwnerDoc->SetModified(true);
    }
    return false;
}

// ---- text access ----

const char* CEditView::AccessText()
{
    if (!Platform().family95)
    {
        m_hLockedText = reinterpret_cast<HLOCAL>(SendMessageA(m_hWnd, EM_GETHANDLE, 0, 0));
        auto* text = static_cast<const char*>(LocalLock(m_hLockedText));
        return text ? text : "";
    }
    if (!m_shadowText || SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0))
    {
        UINT length = static_cast<UINT>(GetWindowTextLengthA(m_hWnd));
        if (length + 1 > m_shadowSize)
        {
            auto* grown = new (std::nothrow) char[length + 1];
            if (!grown)
                ThrowMemoryException();
            delete[] m_shadowText;
            m_shadowText = grown;
            m_shadowSize = length + 1;
        }
        m_shadowText[0] = '\0';
        GetWindowTextA(m_hWnd, m_shadowText, static_cast<int>(m_shadowSize));
        SendMessageA(m_hWnd, EM_SETMODIFY, FALSE, 0);
    }
    return m_shadowText;
}

void CEditView::ReleaseText()
{
    if (!Platform().family95 && m_hLockedText)
    {
        LocalUnlock(m_hLockedText);
        m_hLockedText = nullptr;
    }
}

UINT CEditView::TextLength()
{
    TextAccess access(this);
    return static_cast<UINT>(strlen(access.Text()));
}

void CEditView::GetSelection(UINT& start, UINT& end) const
{
    DWORD first = 0, last = 0;
    SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                 reinterpret_cast<LPARAM>(&last));
    start = first;
    end = last;
}

void CEditView::SetSelection(UINT start, UINT end, bool noScroll)
{
    SendMessageA(m_hWnd, EM_SETSEL, start, static_cast<LPARAM>(end));
    if (!noScroll)
        SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEditView::ReplaceSelection(const char* text, bool undoable)
{
    SendMessageA(m_hWnd, EM_REPLACESEL, undoable, reinterpret_cast<LPARAM>(text));
}

std::string CEditView::ReadSelection()
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    TextAccess access(this);
    const char* text = access.Text();
    size_t length = strlen(text);
    if (start > length)
        start = static_cast<UINT>(length);
    if (end > length)
        end = static_cast<UINT>(length);
    const void* lineEnd = end > start ? memchr(text + start, '\r', end - start) : nullptr;
    const char* stop = lineEnd ? static_cast<const char*>(lineEnd) : text + end;
    return end > start ? std::string(text + start, stop) : std::string();
}

void CEditView::ClearText() { SetWindowTextA(m_hWnd, ""); }

// ---- windows of one document stay in step ----

void CEditView::CopyTextFrom(CEditView* source)
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    {
        TextAccess access(source);
        g_bringingInStep = true;
        SetWindowTextA(m_hWnd, access.Text());
        g_bringingInStep = false;
    }
    SetSelection(start, end, true);
}

void CEditView::BringViewsInStep(CDocument* document)
{
    CEditView* latest = nullptr;
    for (CView* view : document->m_listViews)
        if (CEditView* edit = AsEditView(view))
            if (edit->m_nEditStamp && (!latest || edit->m_nEditStamp > latest->m_nEditStamp))
                latest = edit;
    if (!latest)
        return;
    for (CView* view : document->m_listViews)
    {
        CEditView* edit = AsEditView(view);
        if (edit && edit != latest && edit->m_hWnd)
            edit->CopyTextFrom(latest);
        if (edit)
            edit->m_nEditStamp = 0;
    }
}

void CEditView::InitialUpdate()
{
    CEditView* first = m_pOwnerDoc ? AsEditView(m_pOwnerDoc->FirstView()) : nullptr;
    if (first && first != this)
    {
        BringViewsInStep(m_pOwnerDoc);
        CopyTextFrom(first);
    }
    CCtrlView::InitialUpdate();
}

void CEditView::ViewActivated(bool activate, CView* activated, CView* deactivated)
{
    if (activate && m_pOwnerDoc)
        BringViewsInStep(m_pOwnerDoc);
    CCtrlView::ViewActivated(activate, activated, deactivated);
}

// ---- edit commands ----

void CEditView::OnCmdUndo() { SendMessageA(m_hWnd, EM_UNDO, 0, 0); }
void CEditView::OnCmdCut() { SendMessageA(m_hWnd, WM_CUT, 0, 0); }
void CEditView::OnCmdCopy() { SendMessageA(m_hWnd, WM_COPY, 0, 0); }
void CEditView::OnCmdPaste() { SendMessageA(m_hWnd, WM_PASTE, 0, 0); }
void CEditView::OnCmdClear() { SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }

void CEditView::OnCmdSelectAll()
{
    SendMessageA(m_hWnd, EM_SETSEL, 0, -1);
    SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEditView::OnUpdateUndo(CCmdUI* ui)
{
    ui->SetEnabled(SendMessageA(m_hWnd, EM_CANUNDO, 0, 0) != 0);
}

void CEditView::OnUpdateNeedSelection(CCmdUI* ui)
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    ui->SetEnabled(start != end);
}

void CEditView::OnUpdatePaste(CCmdUI* ui) { ui->SetEnabled(IsClipboardFormatAvailable(CF_TEXT)); }

void CEditView::OnUpdateNeedText(CCmdUI* ui)
{
    ui->SetEnabled(SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0) > 0);
}
