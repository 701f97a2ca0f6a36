#include "text/EditView.h"

#include "app/Platform.h"
#include "app/WinApp.h"
#include "doc/ArchiveException.h"
#include "doc/Document.h"
#include "doc/Exception.h"
#include "res/Resource.h"
#include "text/Archive.h"
#include "text/File.h"
#include "text/FindReplaceState.h"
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
    OnUpdate<&CEditView::OnUpdateUndo>(CMD_EDIT_UNDO),
    OnRegisteredMessage<&CEditView::OnFindReplaceNotify>(&g_nFindReplaceMessage),
    OnCommand<&CEditView::OnCmdFind>(CMD_EDIT_FIND),
    OnCommand<&CEditView::OnCmdReplace>(CMD_EDIT_REPLACE),
    OnCommand<&CEditView::OnCmdRepeat>(CMD_EDIT_REPEAT),
    OnUpdate<&CEditView::OnUpdateNeedText>(CMD_EDIT_FIND),
    OnUpdate<&CEditView::OnUpdateNeedText>(CMD_EDIT_REPLACE),
    OnUpdate<&CEditView::OnUpdateRepeat>(CMD_EDIT_REPEAT),
    OnCommand<&CEditView::OnPrintCommand>(CMD_FILE_PRINT),
    OnCommand<&CEditView::OnPrintCommand>(CMD_FILE_PRINT_DIRECT))

namespace
{
unsigned g_editClock = 0; // orders the edits made in different windows
bool g_bringingInStep = false;

CEditView* AsEditView(CView* view)
{
    return view && view->IsKindOf(&CEditView::classInfo) ? static_cast<CEditView*>(view)
                                                          : nullptr;
}

// A movable local block, locked while the bytes go in; freed unless handed over.
class MovableBlock
{
public:
    explicit MovableBlock(SIZE_T size) : m_handle(LocalAlloc(LMEM_MOVEABLE, size))
    {
        m_bytes = m_handle ? static_cast<char*>(LocalLock(m_handle)) : nullptr;
        if (m_bytes)
            return;
        if (m_handle)
            LocalFree(m_handle);
        ThrowMemoryException();
    }
    ~MovableBlock()
    {
        Unlock();
        if (m_handle)
            LocalFree(m_handle);
    }
    MovableBlock(const MovableBlock&) = delete;
    MovableBlock& operator=(const MovableBlock&) = delete;

    char* Bytes() const { return m_bytes; }
    HLOCAL HandOver()
    {
        Unlock();
        HLOCAL handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

private:
    void Unlock()
    {
        if (m_bytes)
            LocalUnlock(m_handle);
        m_bytes = nullptr;
    }

    HLOCAL m_handle;
    char* m_bytes;
};

const char* FileNameOf(const CArchive& archive)
{
    return archive.GetFile() ? archive.GetFile()->m_fileName.c_str() : nullptr;
}

// The control owns the block from now on. Its old block is freed only after the
// switch, because the control still writes to it while it lets go.
void HandBlockToControl(HWND control, HLOCAL text)
{
    auto old = reinterpret_cast<HLOCAL>(SendMessageA(control, EM_GETHANDLE, 0, 0));
    SendMessageA(control, EM_SETHANDLE, reinterpret_cast<WPARAM>(text), 0);
    if (old && old != text)
        LocalFree(old);
    InvalidateRect(control, nullptr, TRUE);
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
    FindReplaceState().pFindReplaceDlg = nullptr;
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

// ---- loading and storing ----

void CEditView::StreamText(CArchive& archive)
{
    if (archive.IsStoring())
    {
        StoreTextTo(archive);
        return;
    }
    DWORD length = archive.GetFile()->Length();
    if (length > TEXT_LIMIT)
    {
        CWinApp::Current()->MessageBoxById(STR_FILE_TOO_LARGE, MB_OK, STR_FILE_TOO_LARGE);
        ThrowUserException();
    }
    LoadTextFrom(archive, length);
}

void CEditView::LoadTextFrom(CArchive& archive, UINT length)
{
    MovableBlock block(static_cast<SIZE_T>(length) + 1);
    if (archive.Read(block.Bytes(), length) < length)
        CArchiveException::RaiseArchiveError(CArchiveException::endOfFile, FileNameOf(archive));
    // The text would end at a zero byte, and the next save would cut the file there.
    if (memchr(block.Bytes(), '\0', length))
        CArchiveException::RaiseArchiveError(CArchiveException::generic, FileNameOf(archive));
    block.Bytes()[length] = '\0';

    if (!Platform().family95)
    {
        HandBlockToControl(m_hWnd, block.HandOver());
        return;
    }
    bool set = SendMessageA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(block.Bytes())) != 0;
    if (!set || static_cast<UINT>(SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0)) < length)
        ThrowMemoryException();
    delete[] m_shadowText;
    m_shadowText = nullptr;
    m_shadowSize = 0;
}

void CEditView::StoreTextTo(CArchive& archive)
{
    UINT length = TextLength();
    TextAccess access(this);
    archive.Write(access.Text(), length);
}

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
