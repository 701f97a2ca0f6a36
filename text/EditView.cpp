#include "text/EditView.h"

#include "base/Platform.h"
#include "base/WaitCursorScope.h"
#include "base/AppServices.h"
#include "file/ArchiveException.h"
#include "doc/Document.h"
#include "base/Exception.h"
#include "print/DC.h"
#include "print/PrintConstants.h"
#include "print/PrintJob.h"
#include "print/PrintJobInfo.h"
#include "res/Resource.h"
#include "file/Archive.h"
#include "file/File.h"
#include "text/FindReplaceDialog.h"
#include "text/FindReplaceState.h"
#include "text/TextSearch.h"
#include "base/CmdUI.h"
#include "base/Handles.h"
#include "base/UiConstants.h"

#include <algorithm>
#include <cstring>
#include <utility>

DEFINE_CLASS_INFO(CEditView, CCtrlView)
DEFINE_DISPATCH_TABLE(CEditView, CCtrlView, OnMessage<&CEditView::OnCreate>(WM_CREATE),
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
                      OnCommandById<&CEditView::OnPrintCommand>(CMD_FILE_PRINT),
                      OnCommandById<&CEditView::OnPrintCommand>(CMD_FILE_PRINT_DIRECT))

namespace
{
int g_nViewMessageDepth = 0;        // messages to text views that are being handled
CEditView* g_pEditedView = nullptr; // its edit waits until they all have returned

CEditView* AsEditView(CView* view)
{
    return view && view->IsKindOf(&CEditView::classInfo) ? static_cast<CEditView*>(view) : nullptr;
}

// A movable local block, locked while the bytes go in; freed unless handed over.
class MovableBlock
{
public:
    explicit MovableBlock(SIZE_T size) : m_block(LocalAlloc(LMEM_MOVEABLE, size))
    {
        m_bytes = m_block ? static_cast<char*>(LocalLock(m_block.get())) : nullptr;
        if (!m_bytes)
            ThrowMemoryException();
    }
    ~MovableBlock() { Unlock(); }
    MovableBlock(const MovableBlock&) = delete;
    MovableBlock& operator=(const MovableBlock&) = delete;

    char* Bytes() const { return m_bytes; }
    HLOCAL HandOver()
    {
        Unlock();
        return m_block.release();
    }

private:
    void Unlock()
    {
        if (m_bytes)
            LocalUnlock(m_block.get());
        m_bytes = nullptr;
    }

    OwnedLocalBlock m_block;
    char* m_bytes;
};

const char* FileNameOf(const CArchive& archive)
{
    return archive.GetFile() ? archive.GetFile()->m_fileName.c_str() : nullptr;
}

} // namespace

CEditView::CEditView() : CCtrlView("EDIT") {}

CEditView::~CEditView()
{
    if (g_pEditedView == this)
        g_pEditedView = nullptr;
}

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
    // Asked while the control is empty, when a question costs it nothing.
    m_nTextLimit = static_cast<UINT>(SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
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
    CloseOwnFindDialog();
    LeaveWindows();
    return CView::OnDestroy(wParam, lParam);
}

// The notification comes while the control still handles its message, when
// asking it costs no conversion of its text.
bool CEditView::OnTextChanged()
{
    if (m_bTakingChange)
    {
        if (m_placeToRestore)
            RestorePlace(*std::exchange(m_placeToRestore, std::nullopt));
        return false;
    }
    ++m_nOwnEdits;
    if (m_pOwnerDoc)
        m_pOwnerDoc->SetModified(true);
    if (m_sharedText)
    {
        UINT start = 0;
        GetSelection(start, m_nEditCaret);
        g_pEditedView = this;
    }
    return false;
}

// ---- text access ----

const char* CEditView::AccessText()
{
    if (m_nTextAccesses++ > 0)
        return m_pAccessedText;
    m_bAccessedLengthKnown = false;
    try
    {
        m_pAccessedText = Platform().family95 ? RefreshShadowText() : LockControlText();
    }
    catch (...)
    {
        m_nTextAccesses = 0;
        throw;
    }
    return m_pAccessedText;
}

const char* CEditView::LockControlText()
{
    const char* text = m_bBlockSynced && m_hTextBlock ? LockBlock(m_hTextBlock) : nullptr;
    if (!text)
    {
        m_hTextBlock = ControlBlock();
        text = LockBlock(m_hTextBlock);
    }
    return text ? text : "";
}

const char* CEditView::LockBlock(HLOCAL block)
{
    auto* text = static_cast<const char*>(LocalLock(block));
    if (text)
        m_hLockedText = block;
    return text;
}

HLOCAL CEditView::ControlBlock()
{
    return reinterpret_cast<HLOCAL>(SendMessageA(m_hWnd, EM_GETHANDLE, 0, 0));
}

// The control owns the block from now on and shows it from its start, with the
// caret there. Its old block is freed only after the switch, because the control
// still writes to it while it lets go.
void CEditView::GiveBlock(HLOCAL block, HLOCAL old)
{
    SendMessageA(m_hWnd, EM_SETHANDLE, reinterpret_cast<WPARAM>(block), 0);
    m_hTextBlock = block;
    m_knownPlace = TextPlace();
    if (old && old != block)
        LocalFree(old);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

const char* CEditView::RefreshShadowText()
{
    if (!m_shadowText || SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0))
    {
        UINT length = static_cast<UINT>(GetWindowTextLengthA(m_hWnd));
        if (length + 1 > m_shadowSize)
        {
            std::unique_ptr<char[]> grown(new (std::nothrow) char[length + 1]);
            if (!grown)
                ThrowMemoryException();
            m_shadowText = std::move(grown);
            m_shadowSize = length + 1;
        }
        m_shadowText[0] = '\0';
        GetWindowTextA(m_hWnd, m_shadowText.get(), static_cast<int>(m_shadowSize));
        SendMessageA(m_hWnd, EM_SETMODIFY, FALSE, 0);
    }
    return m_shadowText.get();
}

void CEditView::ReleaseText()
{
    if (m_nTextAccesses == 0 || --m_nTextAccesses > 0)
        return;
    m_pAccessedText = nullptr;
    if (m_hLockedText)
    {
        LocalUnlock(m_hLockedText);
        m_hLockedText = nullptr;
    }
}

// Measured once per outermost access: printing asks for it on every page.
UINT CEditView::TextLength()
{
    TextAccess access(this);
    if (!m_bAccessedLengthKnown)
    {
        m_nAccessedLength = static_cast<UINT>(strlen(access.Text()));
        m_bAccessedLengthKnown = true;
    }
    return m_nAccessedLength;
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
    return FirstLineOfSelection(access.Text(), TextLength(), start, end);
}

void CEditView::ClearText()
{
    SetWindowTextA(m_hWnd, "");
}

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
        CAppServices::Current()->MessageBoxById(STR_FILE_TOO_LARGE, MB_OK, STR_FILE_TOO_LARGE);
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
        GiveBlock(block.HandOver(), ControlBlock());
        ShareOwnChange(0);
        return;
    }
    bool set = SendMessageA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(block.Bytes())) != 0;
    if (!set || static_cast<UINT>(SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0)) < length)
        ThrowMemoryException();
    m_shadowText.reset();
    m_shadowSize = 0;
    ShareOwnChange(0);
}

void CEditView::StoreTextTo(CArchive& archive)
{
    TextAccess access(this);
    archive.Write(access.Text(), TextLength());
}

// ---- the windows of one document show one text ----

// A new window of a document shows its text; from now on every edit in one of
// its windows is given to the others as it is made.
void CEditView::InitialUpdate()
{
    CEditView* first = m_pOwnerDoc ? AsEditView(m_pOwnerDoc->FirstView()) : nullptr;
    if (first && first != this)
        JoinWindowsOf(first);
    CCtrlView::InitialUpdate();
}

void CEditView::JoinWindowsOf(CEditView* first)
{
    if (!first->m_sharedText)
    {
        TextAccess access(first);
        first->m_sharedText =
            std::make_shared<CSharedText>(std::string(access.Text(), first->TextLength()));
    }
    m_sharedText = first->m_sharedText;
    ShowText(m_sharedText->Text());
}

// The last window left alone no longer keeps the shared text.
void CEditView::LeaveWindows()
{
    if (!m_sharedText || !m_pOwnerDoc)
        return;
    std::vector<CEditView*> others;
    for (CView* view : m_pOwnerDoc->m_listViews)
        if (CEditView* edit = AsEditView(view); edit && edit != this && edit->m_sharedText)
            others.push_back(edit);
    if (others.size() == 1)
        others.front()->m_sharedText.reset();
    m_sharedText.reset();
}

void CEditView::ShowText(const std::string& text)
{
    ValueForBlock<bool> taking(m_bTakingChange, true);
    if (Platform().family95)
    {
        SetWindowTextA(m_hWnd, text.c_str());
        return;
    }
    MovableBlock block(text.size() + 1);
    memcpy(block.Bytes(), text.c_str(), text.size() + 1);
    GiveBlock(block.HandOver(), ControlBlock());
}

// An edit made outside any message of a view is shown at once; inside one, when
// all have returned.
void CEditView::ShareOwnChange(UINT caret)
{
    if (!m_sharedText)
        return;
    m_nEditCaret = caret;
    g_pEditedView = this;
    if (g_nViewMessageDepth == 0)
        std::exchange(g_pEditedView, nullptr)->ShowEditInOtherWindows();
}

// Right after the control's own message its block holds its text: reading it
// asks the control nothing.
void CEditView::ShowEditInOtherWindows()
{
    if (!m_sharedText || !m_pOwnerDoc)
        return;
    TextChange change;
    {
        ValueForBlock<bool> synced(m_bBlockSynced, true);
        TextAccess access(this);
        change = m_sharedText->TakeChange(access.Text(), TextLength(), m_nEditCaret);
    }
    if (change.IsEmpty())
        return;
    for (CView* view : m_pOwnerDoc->m_listViews)
        if (CEditView* edit = AsEditView(view); edit && edit != this && edit->m_hWnd)
            edit->TakeChange(change);
}

// Only what changed goes in, where it changed; the window then stands where it
// stood in the text, and shows the edit before the next input is handled.
void CEditView::TakeChange(const TextChange& change)
{
    std::optional<TextPlace> known = std::exchange(m_knownPlace, std::nullopt);
    TextPlace old = known ? *known : CurrentPlace();
    TextPlace place = MovePlace(old, change);
    {
        ValueForBlock<bool> taking(m_bTakingChange, true);
        m_placeToRestore = place;
        // A change of most of the text goes in as a new block, which the control
        // lays out faster than a replacement of that much.
        if (!Platform().family95 &&
            change.inserted.size() * WHOLE_TEXT_CHANGE_SHARE >= m_sharedText->Text().size())
            ShowText(m_sharedText->Text());
        else
            ReplaceRange(change, old);
        if (m_placeToRestore)
            RestorePlace(*std::exchange(m_placeToRestore, std::nullopt));
    }
    UpdateWindow(m_hWnd);
    m_knownPlace = place;
}

// The control's notification of the replacement restores the place, while
// asking the control is cheap.
void CEditView::ReplaceRange(const TextChange& change, const TextPlace& old)
{
    UINT end = change.start + change.removed;
    if (old.selStart != change.start || old.selEnd != end)
        SetSelection(change.start, end, true);
    ReplaceSelection(change.inserted.c_str(), false);
}

TextPlace CEditView::CurrentPlace()
{
    TextPlace place;
    GetSelection(place.selStart, place.selEnd);
    LRESULT line = SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (line != 0)
        place.firstShown = static_cast<UINT>(SendMessageA(m_hWnd, EM_LINEINDEX, line, 0));
    return place;
}

// Where the control is known to stand (after a new block: at the start) is not
// set or asked again. Setting a selection may scroll it into view.
void CEditView::RestorePlace(const TextPlace& place)
{
    std::optional<TextPlace> standing = std::exchange(m_knownPlace, std::nullopt);
    bool selected =
        standing && standing->selStart == place.selStart && standing->selEnd == place.selEnd;
    if (!selected)
        SetSelection(place.selStart, place.selEnd, true);
    else if (standing->firstShown == place.firstShown)
        return;
    if (place.firstShown == 0)
    {
        SendMessageA(m_hWnd, WM_VSCROLL, SB_TOP, 0);
        return;
    }
    LRESULT wanted = SendMessageA(m_hWnd, EM_LINEFROMCHAR, place.firstShown, 0);
    LRESULT shown = SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (wanted != shown)
        SendMessageA(m_hWnd, EM_LINESCROLL, 0, wanted - shown);
}

// Messages after which the control's text, selection and undo buffer are as
// before: painting, the caret's blink, the pointer passing, the focus and its
// input context, sizes, modifier keys, released keys and the questions the
// program asks.
bool CEditView::LeavesStateAlone(UINT message, WPARAM wParam)
{
    constexpr UINT CARET_BLINK = 0x0118;
    switch (message)
    {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case CARET_BLINK:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_NCMOUSEMOVE:
    case WM_MOUSEACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_IME_SETCONTEXT:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_MOVE:
    case WM_SIZE:
    case WM_SHOWWINDOW:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_GETDLGCODE:
    case WM_GETFONT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETSEL:
    case EM_CANUNDO:
    case EM_GETMODIFY:
    case EM_GETLINECOUNT:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINEFROMCHAR:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_POSFROMCHAR:
    case EM_GETRECT:
    case EM_GETHANDLE:
    case MSG_IDLE_UPDATE_UI:
        return true;
    case WM_MOUSEMOVE:
        return !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU ||
               wParam == VK_CAPITAL || wParam == VK_NUMLOCK || wParam == VK_SCROLL;
    default:
        return false;
    }
}

// A key that moves the caret, pressed without Shift: the control leaves no
// selection, and its text and undo buffer as they were.
bool CEditView::MovesCaretOnly(UINT message, WPARAM wParam)
{
    if (message != WM_KEYDOWN)
        return false;
    switch (wParam)
    {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return GetKeyState(VK_SHIFT) >= 0;
    default:
        return false;
    }
}

// In a control that can be edited, Delete alone takes the selection or the
// character after the caret, and Cut and Clear take the selection: none is left.
bool CEditView::TakesSelectionAway(UINT message, WPARAM wParam) const
{
    switch (message)
    {
    case WM_CUT:
    case WM_CLEAR:
        break;
    case WM_KEYDOWN:
        if (wParam != VK_DELETE || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0)
            return false;
        break;
    default:
        return false;
    }
    return !(GetWindowLongA(m_hWnd, GWL_STYLE) & ES_READONLY);
}

// A window's own edit is measured once the control has finished with it and
// every message to a view has returned.
LRESULT CEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool leavesState = LeavesStateAlone(message, wParam);
    const UpdateAnswers before = m_updateAnswers;
    const bool movesCaretOnly = MovesCaretOnly(message, wParam);
    const bool takesSelectionAway = TakesSelectionAway(message, wParam);
    // The initial update is the view's own: it changes the control only by
    // messages of its own. A new width wraps the lines again: another text
    // starts the first shown line, unless it is the first.
    bool movesPlace = !leavesState && message != MSG_INITIAL_UPDATE;
    if (movesPlace || (message == WM_SIZE && m_knownPlace && m_knownPlace->firstShown != 0))
        m_knownPlace.reset();
    if (!leavesState)
        m_updateAnswers = UpdateAnswers();
    unsigned edits = m_nOwnEdits;
    LRESULT result;
    {
        ValueForBlock<int> depth(g_nViewMessageDepth, g_nViewMessageDepth + 1);
        ValueForBlock<int> ownDepth(m_nMessageDepth, m_nMessageDepth + 1);
        result = CCtrlView::WindowProc(message, wParam, lParam);
    }
    // Forgotten also afterwards: an answer taken while the message ran may be old.
    if (!leavesState)
    {
        m_updateAnswers = UpdateAnswers();
        if (message == WM_CHAR && m_nOwnEdits != edits)
            KnowAnswersAfterTyping(static_cast<char>(wParam));
        if (movesCaretOnly)
            KnowAnswersAfterCaretMove(before);
        if (takesSelectionAway)
            KnowNothingSelected();
    }
    if (m_nMessageDepth == 0 && m_answersAfterMessage)
        m_updateAnswers = *std::exchange(m_answersAfterMessage, std::nullopt);
    if (g_nViewMessageDepth == 0 && g_pEditedView)
        std::exchange(g_pEditedView, nullptr)->ShowEditInOtherWindows();
    return result;
}

// A typed character that changed the text leaves the caret after it, no selection,
// something to undo and, unless it was a backspace, some text.
void CEditView::KnowAnswersAfterTyping(char typed)
{
    constexpr char BACKSPACE = '\b';
    KnowNothingSelected();
    m_updateAnswers.undoKnown = true;
    m_updateAnswers.canUndo = true;
    if (typed != BACKSPACE)
    {
        m_updateAnswers.textKnown = true;
        m_updateAnswers.hasText = true;
    }
}

// Replace All leaves a caret, nothing to undo and, unless all of the text was
// replaced by nothing, some text; true once the message it runs in returns.
void CEditView::KnowAnswersAfterReplaceAll(bool hasText)
{
    UpdateAnswers answers;
    answers.selectionKnown = true;
    answers.undoKnown = true;
    answers.textKnown = true;
    answers.hasText = hasText;
    if (m_nMessageDepth == 0)
        m_updateAnswers = answers;
    else
        m_answersAfterMessage = answers;
}

void CEditView::KnowAnswersAfterCaretMove(const UpdateAnswers& before)
{
    m_updateAnswers = before;
    KnowNothingSelected();
}

void CEditView::KnowNothingSelected()
{
    m_updateAnswers.selectionKnown = true;
    m_updateAnswers.hasSelection = false;
}

// ---- edit commands ----

void CEditView::OnCmdUndo()
{
    SendMessageA(m_hWnd, EM_UNDO, 0, 0);
}
void CEditView::OnCmdCut()
{
    SendMessageA(m_hWnd, WM_CUT, 0, 0);
}
void CEditView::OnCmdCopy()
{
    SendMessageA(m_hWnd, WM_COPY, 0, 0);
}
void CEditView::OnCmdPaste()
{
    SendMessageA(m_hWnd, WM_PASTE, 0, 0);
}
void CEditView::OnCmdClear()
{
    SendMessageA(m_hWnd, WM_CLEAR, 0, 0);
}

void CEditView::OnCmdSelectAll()
{
    SendMessageA(m_hWnd, EM_SETSEL, 0, -1);
    SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEditView::OnUpdateUndo(CCmdUI* ui)
{
    ui->SetEnabled(CanUndoForUpdate());
}

void CEditView::OnUpdateNeedSelection(CCmdUI* ui)
{
    ui->SetEnabled(HasSelectionForUpdate());
}

void CEditView::OnUpdatePaste(CCmdUI* ui)
{
    ui->SetEnabled(IsClipboardFormatAvailable(CF_TEXT));
}

void CEditView::OnUpdateNeedText(CCmdUI* ui)
{
    ui->SetEnabled(HasTextForUpdate());
}

// Each message costs a control holding a large text a conversion of all of it,
// and an idle pass runs after every input: the update handlers ask the control
// once and keep the answer until it may have changed (WindowProc).
bool CEditView::HasSelectionForUpdate()
{
    if (!m_updateAnswers.selectionKnown)
    {
        UINT start = 0, end = 0;
        GetSelection(start, end);
        m_updateAnswers.hasSelection = start != end;
        m_updateAnswers.selectionKnown = true;
    }
    return m_updateAnswers.hasSelection;
}

bool CEditView::HasTextForUpdate()
{
    if (!m_updateAnswers.textKnown)
    {
        m_updateAnswers.hasText = SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0) > 0;
        m_updateAnswers.textKnown = true;
    }
    return m_updateAnswers.hasText;
}

bool CEditView::CanUndoForUpdate()
{
    if (!m_updateAnswers.undoKnown)
    {
        m_updateAnswers.canUndo = SendMessageA(m_hWnd, EM_CANUNDO, 0, 0) != 0;
        m_updateAnswers.undoKnown = true;
    }
    return m_updateAnswers.canUndo;
}

// ---- printing: printer font, wrapped lines and pages ----

namespace
{
constexpr int CHAR_TABLE_SIZE = 256;

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsLeadByte(char c)
{
    return Platform().doubleByte && IsDBCSLeadByte(static_cast<BYTE>(c));
}

// One character forward (a double-byte pair as one), never past end.
UINT NextChar(const char* text, UINT pos, UINT end)
{
    UINT next = pos + (IsLeadByte(text[pos]) ? 2 : 1);
    return next > end ? end : next;
}

// One character back from pos, not before start.
UINT PrevChar(const char* text, UINT start, UINT pos)
{
    if (pos <= start)
        return start;
    if (!Platform().doubleByte)
        return pos - 1;
    const char* prev = CharPrevA(text + start, text + pos);
    return static_cast<UINT>(prev - text);
}

int MeasureTabbed(CDC* dc, const char* text, UINT start, UINT end, int tabWidth)
{
    return dc->GetTabbedTextExtent(text + start, static_cast<int>(end - start), 1, &tabWidth).cx;
}

struct LineMetrics
{
    int lineHeight;
    int tabWidth;
    int widths[CHAR_TABLE_SIZE];
};

void MeasureLines(CDC* dc, int tabStops, LineMetrics& metrics)
{
    TEXTMETRICA tm = {};
    dc->GetTextMetrics(&tm);
    metrics.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int tabExtent = dc->GetTabbedTextExtent("\t", 1, 0, nullptr).cx;
    metrics.tabWidth = tabStops * tabExtent / DEFAULT_TAB_UNITS;
    if (metrics.tabWidth <= 0)
        metrics.tabWidth = 1;
    if (!dc->GetCharWidth(0, CHAR_TABLE_SIZE - 1, metrics.widths))
        for (int& width : metrics.widths)
            width = tm.tmAveCharWidth;
}
} // namespace

bool CEditView::PrepareJob(PrintJobInfo& info)
{
    return DoPreparePrinting(info);
}

void CEditView::OnPrintCommand(UINT id)
{
    CPrintJob(*this).Run(id == CMD_FILE_PRINT_DIRECT);
}

void CEditView::BeginJob(CDC* dc, PrintJobInfo&)
{
    m_aPageStart.clear();
    m_aPageStart.push_back(0);
    if (m_hPrinterFont)
        return;
    auto screenFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (!screenFont)
        return;
    LOGFONTA font = {};
    LOGFONTA system = {};
    GetObjectA(screenFont, sizeof(font), &font);
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(system), &system);
    if (lstrcmpiA(font.lfFaceName, system.lfFaceName) == 0)
        return;
    ScreenDC screen = GetScreenDC();
    font.lfHeight = MulDiv(font.lfHeight, dc->GetDeviceCaps(LOGPIXELSY),
                           GetDeviceCaps(screen.get(), LOGPIXELSY));
    font.lfWidth = MulDiv(font.lfWidth, dc->GetDeviceCaps(LOGPIXELSX),
                          GetDeviceCaps(screen.get(), LOGPIXELSX));
    m_hMirrorFont.reset(CreateFontIndirectA(&font));
    m_hPrinterFont = m_hMirrorFont.get();
}

void CEditView::PreparePage(CDC* dc, PrintJobInfo* info)
{
    if (info && info->m_nPage > m_aPageStart.size() && !LayOutPagesUpTo(dc, *info))
        info->m_bMorePages = false;
}

void CEditView::RenderPage(CDC* dc, PrintJobInfo& info)
{
    HFONT previous = m_hPrinterFont ? dc->SelectFont(m_hPrinterFont) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    UINT page = info.m_nPage;
    TextAccess access(this);
    UINT length = TextLength();
    UINT end = LayOutTextInRect(dc, info.m_rectPage, m_aPageStart[page - 1], length);
    if (previous)
        dc->SelectFont(previous);
    if (page == m_aPageStart.size() && end < length)
        m_aPageStart.push_back(end);
}

void CEditView::EndJob(CDC*, PrintJobInfo&)
{
    m_aPageStart.clear();
    if (m_hMirrorFont && m_hMirrorFont.get() == m_hPrinterFont)
        m_hPrinterFont = nullptr;
    m_hMirrorFont.reset();
}

// Lays out, without drawing, every page from the last known one up to m_nPage.
bool CEditView::LayOutPagesUpTo(CDC* dc, PrintJobInfo& info)
{
    RECT savedRect = info.m_rectPage;
    UINT requested = info.m_nPage;
    CSavedDCState saved(*dc);
    dc->IntersectClipRect(RECT{0, 0, 0, 0});
    info.m_nPage = static_cast<UINT>(m_aPageStart.size());
    TextAccess access(this); // nothing changes the text until every page is known
    while (info.m_nPage < requested)
    {
        PreparePage(dc, &info);
        info.m_rectPage = dc->PrintableArea();
        size_t known = m_aPageStart.size();
        RenderPage(dc, info);
        if (m_aPageStart.size() == known)
            break;
        ++info.m_nPage;
    }
    bool reached = info.m_nPage == requested;
    info.m_nPage = requested;
    info.m_rectPage = savedRect;
    return reached;
}

namespace
{
// One pass over a rectangle: line after line from its top, each drawn unless
// the pass only lays out, until the text or the room runs out.
class RectLayout
{
public:
    RectLayout(CDC* dc, const RECT& rect, const char* text, const LineMetrics& metrics,
               bool layoutOnly)
        : m_dc(dc), m_rect(rect), m_text(text), m_metrics(metrics), m_layoutOnly(layoutOnly),
          m_y(rect.top)
    {
    }

    int Bottom() const { return m_y; }
    bool HasRoomForLine() const { return m_y + m_metrics.lineHeight <= m_rect.bottom; }
    void SkipEmptyLine() { m_y += m_metrics.lineHeight; }

    // Wraps text[start, end) at white space while the lines fit; returns where
    // the paragraph stops: end, or where the next page goes on with it.
    UINT WrapParagraph(UINT start, UINT end)
    {
        UINT lineStart = start;
        do
        {
            UINT lineEnd = WrapPoint(lineStart, end);
            DrawLine(lineStart, lineEnd);
            m_y += m_metrics.lineHeight;
            lineStart = SkipWhiteSpace(lineEnd, end);
        } while (lineStart < end && HasRoomForLine());
        return lineStart;
    }

    // One line of text[start, end), cut at the right edge.
    void ClipLine(UINT start, UINT end)
    {
        UINT lineEnd = FitTextToWidth(start, end);
        if (lineEnd < end)
            lineEnd =
                NextChar(m_text, lineEnd, end); // the partly visible character is drawn and clipped
        DrawLine(start, lineEnd);
        m_y += m_metrics.lineHeight;
    }

private:
    UINT FitTextToWidth(UINT start, UINT end) const
    {
        return CEditView::FitTextToWidth(m_dc, m_metrics.widths, m_rect.right - m_rect.left,
                                         m_metrics.tabWidth, m_text, start, end);
    }

    // The end of the next wrapped line: after the last word that fits, or inside
    // a word wider than the line.
    UINT WrapPoint(UINT start, UINT end) const
    {
        UINT fitting = FitTextToWidth(start, end);
        UINT wordEnd = fitting;
        if (wordEnd != end)
        {
            while (wordEnd > start && !IsWhiteSpace(m_text[wordEnd]))
                --wordEnd;
            if (wordEnd == start)
                wordEnd = fitting;
        }
        // A page narrower than one character still takes one per line.
        return wordEnd == start ? NextChar(m_text, start, end) : wordEnd;
    }

    UINT SkipWhiteSpace(UINT pos, UINT end) const
    {
        while (pos < end && IsWhiteSpace(m_text[pos]))
            ++pos;
        return pos;
    }

    void DrawLine(UINT from, UINT to)
    {
        RECT line = {m_rect.left, m_y, m_rect.right, m_y + m_metrics.lineHeight};
        if (m_layoutOnly || !m_dc->RectVisible(line))
            return;
        int tabWidth = m_metrics.tabWidth;
        m_dc->TabbedTextOut(m_rect.left, m_y, m_text + from, static_cast<int>(to - from), 1,
                            &tabWidth, m_rect.left);
    }

    CDC* m_dc;
    const RECT& m_rect;
    const char* m_text;
    const LineMetrics& m_metrics;
    bool m_layoutOnly;
    int m_y;
};
} // namespace

UINT CEditView::LayOutTextInRect(CDC* dc, RECT& rect, UINT start, UINT stop)
{
    bool wrap = !(GetWindowLongA(m_hWnd, GWL_STYLE) & ES_AUTOHSCROLL);
    TextAccess access(this);
    UINT length = TextLength();
    if (start >= length)
        return length;
    const char* text = access.Text();
    stop = std::min(stop, length);

    LineMetrics metrics;
    MeasureLines(dc, m_nTabStops, metrics);
    CSavedDCState saved(*dc);
    bool layoutOnly = dc->IntersectClipRect(rect) == NULLREGION;
    RectLayout layout(dc, rect, text, metrics, layoutOnly);
    UINT lineStart = start;
    do
    {
        UINT lineEnd = FindLineEnd(text, stop, lineStart);
        if (lineEnd == lineStart)
            layout.SkipEmptyLine();
        else if (wrap)
            lineEnd = layout.WrapParagraph(lineStart, lineEnd);
        else
            layout.ClipLine(lineStart, lineEnd);
        lineStart = SkipLineBreak(text, stop, lineEnd);
    } while (lineStart < stop && layout.HasRoomForLine());
    rect.bottom = layout.Bottom();
    return lineStart;
}

UINT CEditView::FindLineEnd(const char* text, UINT stop, UINT pos)
{
    while (pos < stop && text[pos] != '\r')
        ++pos;
    return pos;
}

UINT CEditView::SkipLineBreak(const char* text, UINT stop, UINT pos)
{
    while (pos < stop && text[pos] == '\r')
        ++pos;
    if (pos < stop && text[pos] == '\n')
        ++pos;
    return pos;
}

UINT CEditView::FitTextToWidth(CDC* dc, const int* widths, int cxLine, int tabWidth,
                               const char* text, UINT start, UINT end)
{
    TEXTMETRICA metrics = {};
    if (Platform().doubleByte)
        dc->GetTextMetrics(&metrics);
    // A first guess from the character widths, then measured exactly.
    int guessedWidth = 0;
    UINT fitEnd = start;
    while (fitEnd < end && guessedWidth <= cxLine)
    {
        char ch = text[fitEnd];
        if (ch == '\t')
            guessedWidth += tabWidth - guessedWidth % tabWidth;
        else if (IsLeadByte(ch))
            guessedWidth += metrics.tmAveCharWidth;
        else
            guessedWidth += widths[static_cast<BYTE>(ch)];
        fitEnd = NextChar(text, fitEnd, end);
    }
    if (MeasureTabbed(dc, text, start, fitEnd, tabWidth) > cxLine)
    {
        do
            fitEnd = PrevChar(text, start, fitEnd);
        while (fitEnd > start && MeasureTabbed(dc, text, start, fitEnd, tabWidth) > cxLine);
        return fitEnd;
    }
    while (fitEnd < end)
    {
        UINT next = NextChar(text, fitEnd, end);
        if (MeasureTabbed(dc, text, start, next, tabWidth) > cxLine)
            break;
        fitEnd = next;
    }
    return fitEnd;
}

// ---- find and replace: the commands, the dialog's requests and their searches ----

namespace
{
void ActivateAndShow(HWND dialog)
{
    SetActiveWindow(dialog);
    ShowWindow(dialog, SW_SHOW);
}
} // namespace

void CEditView::OnCmdFind()
{
    OpenFindDialog(true);
}

void CEditView::OnCmdReplace()
{
    OpenFindDialog(false);
}

void CEditView::OnCmdRepeat()
{
    const CFindReplaceState& state = FindReplaceState();
    if (!SearchText(state.strFind, state.bNext, state.bCase))
        OnSearchFailed(state.strFind);
}

void CEditView::OnUpdateRepeat(CCmdUI* ui)
{
    ui->SetEnabled(HasTextForUpdate() && !FindReplaceState().strFind.empty());
}

void CEditView::OpenFindDialog(bool findOnly)
{
    CFindReplaceState& state = FindReplaceState();
    if (state.pFindReplaceDlg)
    {
        HWND open = state.pFindReplaceDlg->m_hWnd;
        if (state.bFindOnly == findOnly)
            return ActivateAndShow(open);
        SendMessageA(open, WM_CLOSE, 0, 0);
    }
    std::string find = ReadSelection();
    if (find.empty())
        find = state.strFind;
    DWORD flags = FR_HIDEWHOLEWORD | (state.bNext ? FR_DOWN : 0) | (state.bCase ? FR_MATCHCASE : 0);
    state.pFindReplaceDlg =
        CFindReplaceDialog::Open(findOnly, find.c_str(), state.strReplace.c_str(), flags, this);
    if (!state.pFindReplaceDlg)
        return;
    ActivateAndShow(state.pFindReplaceDlg->m_hWnd);
    state.bFindOnly = findOnly;
}

// The open dialog serves the view that opened it, until it is closed: it goes
// with that view, and with no other.
void CEditView::CloseOwnFindDialog()
{
    CFindReplaceDialog* dialog = FindReplaceState().pFindReplaceDlg;
    if (dialog && dialog->m_fr.hwndOwner == m_hWnd && dialog->m_hWnd)
        DestroyWindow(dialog->m_hWnd); // the dialog forgets itself as it goes
}

// Only the record of the dialog this process opened is read: the message is
// registered, so any program could send it.
LRESULT CEditView::OnFindReplaceNotify(WPARAM, LPARAM lParam)
{
    CFindReplaceState& state = FindReplaceState();
    CFindReplaceDialog* dialog = state.pFindReplaceDlg;
    if (!dialog || reinterpret_cast<FINDREPLACEA*>(lParam) != &dialog->m_fr)
        return 0;
    DWORD flags = dialog->m_fr.Flags;
    std::string find = dialog->m_szFindText;
    std::string replacement = dialog->m_szReplaceText;
    bool forward = flags & FR_DOWN;
    bool matchCase = flags & FR_MATCHCASE;
    if (flags & FR_DIALOGTERM)
        state.pFindReplaceDlg = nullptr;
    else if (find.empty())
        return 0;
    else if (flags & FR_FINDNEXT)
        OnFindRequest(find, forward, matchCase);
    else if (flags & FR_REPLACE)
        OnReplaceRequest(find, forward, matchCase, replacement);
    else if (flags & FR_REPLACEALL)
        OnReplaceAllRequest(find, replacement, matchCase);
    return 0;
}

void CEditView::OnFindRequest(const std::string& find, bool forward, bool matchCase)
{
    CFindReplaceState& state = FindReplaceState();
    state.strFind = find;
    state.bNext = forward;
    state.bCase = matchCase;
    if (!SearchText(state.strFind, forward, matchCase))
        OnSearchFailed(state.strFind);
}

void CEditView::OnReplaceRequest(const std::string& find, bool forward, bool matchCase,
                                 const std::string& replacement)
{
    CFindReplaceState& state = FindReplaceState();
    state.strFind = find;
    state.strReplace = replacement;
    state.bCase = matchCase;
    state.bNext = forward;
    if (!PrepareReplace())
        return;
    ReplaceSelection(state.strReplace.c_str(), false);
    SearchText(state.strFind, forward, matchCase);
}

void CEditView::OnSearchFailed(const std::string&)
{
    MessageBeep(0);
}

bool CEditView::PrepareReplace()
{
    const CFindReplaceState& state = FindReplaceState();
    UINT start = 0, end = 0;
    GetSelection(start, end);
    if (start != end && SelectionMatches(state.strFind, state.bCase))
        return true;
    if (!SearchText(state.strFind, state.bNext, state.bCase))
        OnSearchFailed(state.strFind);
    return false;
}

bool CEditView::SelectionMatches(const std::string& find, bool matchCase)
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    if (find.size() != end - start)
        return false;
    TextAccess access(this);
    return SelectionMatchesFind(access.Text(), TextLength(), start, end, find, matchCase);
}

// One question for the selection and one text access: each message costs a
// control holding a large text a conversion of all of it.
bool CEditView::SearchText(const std::string& find, bool forward, bool matchCase)
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    if (find.empty() || (!forward && start == 0))
        return false;
    WaitCursorScope wait;
    std::optional<UINT> match;
    {
        TextAccess access(this);
        UINT length = TextLength();
        bool selectionIsMatch =
            forward && start != end &&
            SelectionMatchesFind(access.Text(), length, start, end, find, matchCase);
        CTextSearch search(access.Text(), length, find, matchCase, Platform().doubleByte);
        match = search.Find(std::min(start, length), forward, selectionIsMatch);
    }
    if (!match)
        return false;
    SetSelection(*match, *match + static_cast<UINT>(find.size()));
    return true;
}

namespace
{
// Where Replace All begins and what it makes of the text from there.
struct ReplaceAllPlan
{
    std::optional<UINT> first;              // the selection if it is a match, else the next match
    bool selectFirst = false;               // the next match, selected before anything is replaced
    bool firstIsMatch = false;              // that selection is itself a match
    std::optional<ReplaceAllResult> result; // none when it would outgrow the limit
};

ReplaceAllPlan PlanReplaceAll(const char* text, UINT length, UINT start, UINT end,
                              const CFindReplaceState& state, UINT limit)
{
    const std::string& find = state.strFind;
    CTextSearch search(text, length, find, state.bCase, Platform().doubleByte);
    ReplaceAllPlan plan;
    plan.selectFirst =
        start == end || !SelectionMatchesFind(text, length, start, end, find, state.bCase);
    plan.first = plan.selectFirst ? search.Find(std::min(start, length), true, false) : start;
    plan.firstIsMatch =
        plan.first && SelectionMatchesFind(text, length, *plan.first,
                                           *plan.first + search.FindLength(), find, state.bCase);
    if (plan.firstIsMatch)
        plan.result = BuildReplaceAll(search, *plan.first, state.strReplace, limit);
    return plan;
}

// More than one match: the last one begins after the first, at start.
bool HasMatchAfter(UINT start, const ReplaceAllResult& result, const CFindReplaceState& state)
{
    return result.end - static_cast<UINT>(state.strFind.size()) != start;
}

// The text with every match from start on replaced but the last, which stays.
HLOCAL BlockUpToLastMatch(const char* text, UINT length, UINT start, const ReplaceAllResult& result,
                          const CFindReplaceState& state)
{
    UINT lastMatch = result.end - static_cast<UINT>(state.strFind.size());
    size_t replaced = result.text.size() - state.strReplace.size();
    UINT tail = length - lastMatch;
    MovableBlock block(start + replaced + tail + 1);
    char* bytes = block.Bytes();
    memcpy(bytes, text, start);
    memcpy(bytes + start, result.text.data(), replaced);
    memcpy(bytes + start + replaced, text + lastMatch, tail + 1);
    return block.HandOver();
}
} // namespace

// What the loop of replacements would do, with one look at the selection and
// one at the text. The new text is built once and handed to the control at
// once: the same text, caret, modified flag and empty undo as one replacement
// per match, but the control's cost is paid about once instead of once per match.
void CEditView::OnReplaceAllRequest(const std::string& find, const std::string& replacement,
                                    bool matchCase)
{
    CFindReplaceState& state = FindReplaceState();
    state.strFind = find;
    state.strReplace = replacement;
    state.bCase = matchCase;
    state.bNext = true;
    UINT start = 0, end = 0;
    GetSelection(start, end);
    WaitCursorScope wait;
    ReplaceAllPlan plan;
    OwnedLocalBlock upToLastMatch; // the control's own block is known meanwhile
    {
        TextAccess access(this);
        UINT length = TextLength();
        plan = PlanReplaceAll(access.Text(), length, start, end, state, m_nTextLimit);
        if (plan.result && !Platform().family95 && HasMatchAfter(*plan.first, *plan.result, state))
            upToLastMatch.reset(
                BlockUpToLastMatch(access.Text(), length, *plan.first, *plan.result, state));
    }
    if (!plan.first)
        return OnSearchFailed(state.strFind);
    if (plan.selectFirst)
        SetSelection(*plan.first, *plan.first + static_cast<UINT>(state.strFind.size()));
    if (!plan.firstIsMatch)
        return;
    if (plan.result)
        ReplaceAtOnce(*plan.first, std::move(*plan.result), std::move(upToLastMatch));
    else
        ReplaceAllByLoop();
}

// Everything up to the last match goes in at once; the loop's view moves are then
// replayed: it scrolls to each caret in turn, further down each time, so the
// first caret and the last match decide where the view ends up. From the first
// line on, scrolling to the first caret changes nothing that scrolling to the
// last match does not.
void CEditView::ReplaceAtOnce(UINT start, ReplaceAllResult result, OwnedLocalBlock upToLastMatch)
{
    const CFindReplaceState& state = FindReplaceState();
    const std::string& replacement = state.strReplace;
    UINT findLength = static_cast<UINT>(state.strFind.size());
    UINT lastMatch = start + static_cast<UINT>(result.text.size() - replacement.size());
    if (HasMatchAfter(start, result, state))
    {
        LRESULT top = SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
        LRESULT shown = upToLastMatch ? ShowBlockUpToLastMatch(std::move(upToLastMatch))
                                      : ReplaceUpToLastMatch(start, result);
        if (top != shown)
            SendMessageA(m_hWnd, EM_LINESCROLL, 0, top - shown);
        UINT firstCaret = start + static_cast<UINT>(replacement.size());
        if (top != 0)
            SetSelection(firstCaret, firstCaret);
        SetSelection(lastMatch, lastMatch + findLength);
    }
    ReplaceSelection(replacement.c_str(), false);
    KnowAnswersAfterReplaceAll(result.length > 0);
}

// The control takes a new block of the whole text in about three quarters of
// the time of one replacement of most of it, and then shows its first line. The
// block of the access that built it is still the control's.
LRESULT CEditView::ShowBlockUpToLastMatch(OwnedLocalBlock block)
{
    GiveBlock(block.release(), m_hTextBlock);
    return 0;
}

// The 95 family has no block to hand over: one replacement of [start, last
// match) instead; returns the first line the control shows then.
LRESULT CEditView::ReplaceUpToLastMatch(UINT start, ReplaceAllResult& result)
{
    const std::string& replacement = FindReplaceState().strReplace;
    UINT lastMatch = result.end - static_cast<UINT>(FindReplaceState().strFind.size());
    result.text.resize(result.text.size() - replacement.size());
    SetSelection(start, lastMatch, true);
    ReplaceSelection(result.text.c_str(), false);
    return SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
}

void CEditView::ReplaceAllByLoop()
{
    const CFindReplaceState& state = FindReplaceState();
    do
        ReplaceSelection(state.strReplace.c_str(), false);
    while (SearchText(state.strFind, true, state.bCase));
}
