/*
 * Runs the thread's message loop: it fetches messages, offers them to the windows before dispatch,
 * and does idle work when the queue is empty. Run alternates between idle rounds and PumpMessage;
 * PumpMessage passes each message through PreFilterMessage, and RestartsIdle decides whether idle
 * work is due again. The idle rounds update menus and bars and show frames whose showing was
 * delayed. m_msgCur is shared along this path and finally holds the quit message, from which the
 * exit code is read.
 */
#include "app/WinThread.h"

#include "app/CommandLineInfo.h"
#include "base/CmdUI.h"
#include "ui/ControlBar.h"
#include "ui/FrameWnd.h"
#include "ui/MDIFrameWnd.h"
#include "base/UiConstants.h"

DEFINE_CLASS_INFO(CWinThread, CCmdTarget)

namespace
{
bool IsToolTipCancellingKey(const MSG& msg)
{
    // WM_SYSKEYUP is 0x0105, so the range ends at 0x0108 and takes in WM_SYSCHAR and
    // WM_SYSDEADCHAR.
    return msg.message >= WM_KEYFIRST && msg.message <= WM_SYSKEYUP + 3;
}

bool IsToolTipCancellingClick(UINT message)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// Parent for a child window, owner for a top-level one.
HWND ParentOrOwner(HWND hWnd)
{
    if (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)
        return GetParent(hWnd);
    return GetWindow(hWnd, GW_OWNER);
}

HWND TopmostParentOrOwner(HWND hWnd)
{
    for (HWND next = ParentOrOwner(hWnd); next; next = ParentOrOwner(hWnd))
        hWnd = next;
    return hWnd;
}

HWND MainHandle(CWnd* main)
{
    return main ? main->m_hWnd : nullptr;
}

// The innermost dialog around a window: a modeless dialog or a dialog bar.
HWND EnclosingDialog(HWND hWnd)
{
    // WC_DIALOG is a class atom in the form of a pointer, so its number can be compared with the
    // atom of a window's class.
    auto dialogAtom = static_cast<ULONG_PTR>(reinterpret_cast<UINT_PTR>(WC_DIALOG));
    for (; hWnd; hWnd = ParentOrOwner(hWnd))
    {
        if (GetClassLongPtrA(hWnd, GCW_ATOM) == dialogAtom)
            return hWnd;
        // The search ends at the first top-level window, so a dialog that merely owns it does not
        // get its keys.
        if (!(GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

// Tab, Enter, Esc and mnemonics of a modeless dialog (the find dialog) or of a
// dialog bar (the preview's buttons) that no accelerator took. Modal dialogs run
// loops of their own and never get here.
bool TranslateModelessDialogKey(MSG* msg)
{
    if (!IsKeyMessage(msg->message))
        return false;
    HWND dialog = EnclosingDialog(msg->hwnd);
    return dialog && IsDialogMessageA(dialog, msg);
}

CWinThread* g_filterThread = nullptr;

// A hook procedure gets no pointer of its own, hence the global thread. A result other than zero
// tells the modal loop that the message has been dealt with.
LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    constexpr int MSGF_DDEMGR_CODE = 0x8001;
    if (g_filterThread && (code >= 0 || code == MSGF_DDEMGR_CODE))
        return g_filterThread->FilterModalMessage(code, reinterpret_cast<MSG*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
} // namespace

CWinThread::CWinThread()
{
    // This is a pseudo handle: it stands for whichever thread uses it and needs no closing. The id
    // in the next line does name this thread.
    m_hThread = GetCurrentThread();
    m_nThreadID = GetCurrentThreadId();
    GetCursorPos(&m_ptCursorLast);
}

bool CWinThread::InitInstance()
{
    return true;
}

// Asks the queue without looking at its messages: a peek that leaves a posted
// DDE message the platform cannot unpack in place meets it again and again
// under Wine, and the loop would never see another posted message.
bool CWinThread::MessageWaiting()
{
    constexpr UINT WAITING = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
    // The high word tells what is in the queue now; the low word tells only what arrived since the
    // last call and would miss older messages.
    return HIWORD(GetQueueStatus(WAITING)) != 0;
}

// Leaves only when PumpMessage reports the quit, and returns what ShutdownInstance gives.
int CWinThread::Run()
{
    // Nothing would ever end a loop without a window that the user controls.
    if (!m_pMainWnd && UserInControl())
        PostQuitMessage(0);
    bool idle = true;
    LONG idleCount = 0;
    for (;;)
    {
        // DoIdleWork gets 0, 1, 2 and so on until it returns false or a message arrives; the count
        // goes on from there unless a message restarts it.
        while (idle && !MessageWaiting())
            if (!DoIdleWork(idleCount++))
                idle = false;
        do
        {
            // Called even with an empty queue: GetMessageA then waits, so the thread sleeps once
            // idle work is done.
            if (!PumpMessage())
                return ShutdownInstance();
            if (RestartsIdle(&m_msgCur))
            {
                idle = true;
                idleCount = 0;
            }
        } while (MessageWaiting());
    }
}

// After the quit nothing may pump again: the quit is gone from the queue, so a
// later wait would never end.
bool CWinThread::PumpMessage()
{
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end pumping. The count then stays
    // above zero, so later calls return false without waiting.
    if (m_nDisablePumpCount != 0 || GetMessageA(&m_msgCur, nullptr, 0, 0) <= 0)
    {
        ++m_nDisablePumpCount;
        return false;
    }
    // MSG_KICK_IDLE is not dispatched; it only wakes the loop, and RestartsIdle then lets the idle
    // rounds begin again.
    if (m_msgCur.message != MSG_KICK_IDLE && !PreFilterMessage(&m_msgCur))
    {
        TranslateMessage(&m_msgCur);
        DispatchMessageA(&m_msgCur);
    }
    return true;
}

bool CWinThread::RestartsIdle(const MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE)
    {
        // Windows also sends mouse moves when the pointer has not moved. A second WM_MOUSEMOVE at
        // (10, 20) restarts nothing, while a WM_NCMOUSEMOVE at the same point does.
        if (m_ptCursorLast.x == msg->pt.x && m_ptCursorLast.y == msg->pt.y &&
            msg->message == m_nMsgLast)
            return false;
        m_ptCursorLast = msg->pt;
        m_nMsgLast = msg->message;
        return true;
    }
    constexpr UINT CARET_BLINK_TIMER = 0x0118;
    // Painting and the caret's blinking change nothing the idle update looks at; counting them
    // would keep the idle work running without need.
    return msg->message != WM_PAINT && msg->message != CARET_BLINK_TIMER;
}

bool CWinThread::PreTranslateThreadMessage(MSG* msg)
{
    const DispatchEntry* e = FindMessageEntry(GetDispatchTable(), msg->message);
    if (!e)
        return false;
    e->thunk(this, DispatchArgs{0, nullptr, msg->wParam, msg->lParam});
    return true;
}

// True means that the message is used up and must not be dispatched. Messages without a window go
// to the thread's own table.
bool CWinThread::PreFilterMessage(MSG* msg)
{
    if (!msg->hwnd)
        return PreTranslateThreadMessage(msg);
    if (IsToolTipCancellingKey(*msg) || IsToolTipCancellingClick(msg->message))
        CControlBar::CancelToolTips(IsToolTipCancellingKey(*msg));

    CWnd* main = GetMainWindow();
    HWND hMain = MainHandle(main);
    // From the innermost window outwards, the first window that takes the message ends the search;
    // the main window is the last one asked.
    for (HWND h = msg->hwnd; h; h = ParentOrOwner(h))
    {
        if (CWnd* wnd = CWnd::FromHandlePermanent(h))
            if (wnd->PreTranslateMessage(msg))
                return true;
        if (h == hMain)
            break;
    }
    bool ownWindow = CWnd::FromHandlePermanent(msg->hwnd) != nullptr;
    // The main window's accelerators also apply in windows outside its own chain, which the loop
    // above did not lead to it.
    if (main && (!ownWindow || TopmostParentOrOwner(msg->hwnd) != hMain) &&
        main->PreTranslateMessage(msg))
        return true;
    return TranslateModelessDialogKey(msg);
}

void CWinThread::IdleUpdateWindows()
{
    CWnd* main = m_pMainWnd;
    CMDIFrameWnd::ActiveWindowHold hold(main);
    bool mainUpdated = main && main->m_hWnd && IsWindowVisible(main->m_hWnd);
    if (mainUpdated)
    {
        // The main window first, then its descendants, so document frames inside it are reached
        // here and skipped below.
        SendMessageA(main->m_hWnd, MSG_IDLE_UPDATE_UI, TRUE, 0);
        main->SendToDescendants(MSG_IDLE_UPDATE_UI, TRUE, 0, true);
    }
    for (CFrameWnd* frame = m_pFirstFrame; frame; frame = frame->m_pNextFrame)
    {
        if (frame == main || !frame->m_hWnd)
            continue;
        // m_nShowDelay holds a postponed show command: -1 for none, 0 (SW_HIDE) to hide, above 0
        // to show. Hiding comes before the update, showing after it, so a frame appears with its
        // state already updated.
        if (frame->m_nShowDelay == SW_HIDE)
            ShowWindow(frame->m_hWnd, SW_HIDE);
        // Document windows inside the main window were updated with its descendants.
        bool reached = mainUpdated && IsChild(main->m_hWnd, frame->m_hWnd);
        if (!reached && (IsWindowVisible(frame->m_hWnd) || frame->m_nShowDelay >= 0))
        {
            SendMessageA(frame->m_hWnd, MSG_IDLE_UPDATE_UI, TRUE, 0);
            frame->SendToDescendants(MSG_IDLE_UPDATE_UI, TRUE, 0, true);
        }
        if (frame->m_nShowDelay > SW_HIDE)
            ShowWindow(frame->m_hWnd, frame->m_nShowDelay);
        frame->m_nShowDelay = -1;
    }
}

bool CWinThread::DoIdleWork(LONG count)
{
    if (count <= 0)
        IdleUpdateWindows();
    else if (!m_bLockTemporaryObjects)
        CWnd::ReleaseTemporaryObjects();
    // False for 0 and above, so the base class does one round per idle period unless an override
    // asks for more.
    return count < 0;
}

int CWinThread::ShutdownInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

LRESULT CWinThread::HandleWindowProcException(CException*, const MSG&)
{
    return 0;
}

bool CWinThread::FilterModalMessage(int, MSG*)
{
    return false;
}

// The active window is preferred to the main one, and the platform's active window is the last
// resort.
CWnd* CWinThread::GetMainWindow()
{
    if (m_pActiveWindow)
        return m_pActiveWindow;
    if (m_pMainWnd)
        return m_pMainWnd;
    return CWnd::FromHandle(GetActiveWindow());
}

void CWinThread::DeleteSelf()
{
    // The object may be gone after this, so callers must not touch it again.
    if (m_bAutoDelete)
        delete this;
}

// Frames form a list linked through m_pNextFrame, the newest first; the list does not own them.
void CWinThread::AddFrame(CFrameWnd* frame)
{
    frame->m_pNextFrame = m_pFirstFrame;
    m_pFirstFrame = frame;
}

void CWinThread::RemoveFrame(CFrameWnd* frame)
{
    // link points at the pointer that leads to the frame, so the first frame needs no case of its
    // own. A frame that is not in the list changes nothing.
    for (CFrameWnd** link = &m_pFirstFrame; *link; link = &(*link)->m_pNextFrame)
        if (*link == frame)
        {
            *link = frame->m_pNextFrame;
            frame->m_pNextFrame = nullptr;
            return;
        }
}

void CWinThread::InstallMessageFilter()
{
    g_filterThread = this;
    // A second call changes the receiving thread object but installs no second hook.
    if (!m_hMessageFilter)
        m_hMessageFilter =
            SetWindowsHookExA(WH_MSGFILTER, MessageFilterHook, nullptr, GetCurrentThreadId());
}

void CWinThread::RemoveMessageFilter()
{
    if (m_hMessageFilter)
        UnhookWindowsHookEx(m_hMessageFilter);
    m_hMessageFilter = nullptr;
    g_filterThread = nullptr;
}
