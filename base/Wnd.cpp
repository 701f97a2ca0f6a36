#include "base/Wnd.h"

#include "base/AppServices.h"
#include "base/Exception.h"
#include "base/CmdUI.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

DEFINE_CLASS_INFO(CWnd, CCmdTarget)
DEFINE_DISPATCH_TABLE(CWnd, CCmdTarget)

#ifdef QUILLPAD_DIAGNOSTICS
void CWnd::Dump() const
{
    CCmdTarget::Dump();
    TraceLine("  window %p\n", static_cast<void*>(m_hWnd));
}
#endif

namespace
{
// The user-interface thread's window bookkeeping.
struct WindowState
{
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    std::vector<std::string> ownClasses;
    CWnd* pendingCreate = nullptr;
    HHOOK creationHook = nullptr;
    MSG current = {};
};

WindowState& State()
{
    static WindowState s_state;
    return s_state;
}

// Saves the current-message record and puts it back, also when a handler throws.
class CurrentMessageScope
{
public:
    CurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
        : m_saved(State().current)
    {
        MSG& cur = State().current;
        cur.hwnd = hWnd;
        cur.message = message;
        cur.wParam = wParam;
        cur.lParam = lParam;
    }
    ~CurrentMessageScope() { State().current = m_saved; }

private:
    MSG m_saved;
};

// What a dialog looked like before WM_INITDIALOG, to decide on centring.
struct DialogBefore
{
    RECT rect;
    DWORD style;
};

bool ShouldCenterDialog(CWnd* wnd, HWND hWnd, const DialogBefore& before)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    RECT now;
    GetWindowRect(hWnd, &now);
    HWND owner = GetWindow(hWnd, GW_OWNER);
    return !(before.style & WS_VISIBLE) && !(style & (WS_VISIBLE | WS_CHILD)) &&
           EqualRect(&now, &before.rect) && (!owner || !IsWindowEnabled(owner)) &&
           wnd->CanAutoCenter();
}

LRESULT WrapWindowProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CurrentMessageScope scope(hWnd, message, wParam, lParam);
    DialogBefore before = {};
    if (message == WM_INITDIALOG)
    {
        GetWindowRect(hWnd, &before.rect);
        before.style = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    }
    try
    {
        LRESULT result = wnd->WindowProc(message, wParam, lParam);
        if (message == WM_INITDIALOG && ShouldCenterDialog(wnd, hWnd, before))
            wnd->CenterOverOwner();
        return result;
    }
    catch (CException* e)
    {
        LRESULT result = CAppServices::Current()->HandleWindowProcException(e, State().current);
        e->Delete();
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return CAppServices::Current()->HandleWindowProcException(CMemoryException::Instance(),
                                                                  State().current);
    }
    catch (...)
    {
        // Any other exception would unwind through the platform's dispatcher
        // and end the program: it is reported as one without a text of its own.
        CException unexpected(false);
        return CAppServices::Current()->HandleWindowProcException(&unexpected, State().current);
    }
}

HWND FindDescendant(HWND parent, UINT id)
{
    if (HWND direct = GetDlgItem(parent, static_cast<int>(id)))
        return direct;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND found = FindDescendant(child, id))
            return found;
    return nullptr;
}

struct TreeMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool onlyPermanent;
};

BOOL CALLBACK SendToTreeWindow(HWND window, LPARAM lParam)
{
    const auto& sent = *reinterpret_cast<const TreeMessage*>(lParam);
    if (CWnd* wnd = CWnd::FromHandlePermanent(window))
        WrapWindowProc(wnd, window, sent.message, sent.wParam, sent.lParam);
    else if (!sent.onlyPermanent)
        SendMessageA(window, sent.message, sent.wParam, sent.lParam);
    return TRUE;
}

// Every window below parent, at every depth, each before its children, gets the
// message; windows of the program straight through their object, as if sent.
// The platform lists a window's children with one request to its server, where
// stepping from sibling to sibling costs a request for each window and another
// for its first child: the idle pass walks the tree after every input.
void SendToTree(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, bool onlyPermanent)
{
    TreeMessage sent = {message, wParam, lParam, onlyPermanent};
    EnumChildWindows(parent, SendToTreeWindow, reinterpret_cast<LPARAM>(&sent));
}

void FinishDestroyedWindow(CWnd* wnd, HWND hWnd)
{
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == GlobalWndProc)
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    wnd->Detach();
    wnd->PostNcDestroy();
}
} // namespace

LRESULT CALLBACK GlobalWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    LRESULT result = WrapWindowProc(wnd, hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        FinishDestroyedWindow(wnd, hWnd);
    return result;
}

// Attaches the object being created to its window before the window's first
// message, so that WM_NCCREATE and WM_CREATE reach the object's tables.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    WindowState& state = State();
    if (code == HCBT_CREATEWND && state.pendingCreate)
    {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        CWnd* wnd = state.pendingCreate;
        state.pendingCreate = nullptr;
        wnd->Attach(hWnd);
        auto old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GlobalWndProc)));
        if (old != GlobalWndProc)
            wnd->m_pfnSuper = old;
    }
    return CallNextHookEx(state.creationHook, code, wParam, lParam);
}

CWnd::~CWnd()
{
    if (m_hWnd && !m_bTemporary)
    {
        HWND hWnd = m_hWnd;
        Detach();
        DestroyWindow(hWnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto& map = State().permanent;
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hWnd))
        return wnd;
    auto& temp = State().temporary;
    auto it = temp.find(hWnd);
    if (it != temp.end())
        return it->second.get();
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hWnd;
    wnd->m_bTemporary = true;
    return (temp[hWnd] = std::move(wnd)).get();
}

void CWnd::ReleaseTemporaryObjects()
{
    auto& temp = State().temporary;
    for (auto& entry : temp)
        entry.second->m_hWnd = nullptr;
    temp.clear();
}

const MSG& CWnd::CurrentMessage()
{
    return State().current;
}

bool CWnd::Attach(HWND hWnd)
{
    if (!hWnd)
        return false;
    // One object a window, and one window an object.
    QP_ASSERT(!m_hWnd && !FromHandlePermanent(hWnd));
    m_hWnd = hWnd;
    State().permanent[hWnd] = this;
    return true;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        State().permanent.erase(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int cx, int cy, HWND parent, HMENU menuOrId, void* param)
{
    CREATESTRUCTA cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = CAppServices::Current()->InstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return false;
    }
    return CreateAttached(
        [&cs]
        {
            return CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                   static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                   cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
        });
}

bool CWnd::CreateMdiWindow(HWND mdiClient, MDICREATESTRUCTA& mcs)
{
    return CreateAttached(
        [&]
        {
            return reinterpret_cast<HWND>(
                SendMessageA(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        });
}

void CWnd::AttachToNextWindow()
{
    State().pendingCreate = this;
}

void CWnd::CancelAttachToNextWindow()
{
    if (State().pendingCreate == this)
        State().pendingCreate = nullptr;
}

// A window that fails after it was attached has already run PostNcDestroy
// (which may delete this object); one that never got attached runs it here.
template <class Create> bool CWnd::CreateAttached(Create create)
{
    WindowState& state = State();
    state.pendingCreate = this;
    HWND hWnd = create();
    bool neverAttached = state.pendingCreate == this;
    state.pendingCreate = nullptr;
    if (!hWnd && neverAttached)
        PostNcDestroy();
    return hWnd != nullptr;
}

bool CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
    {
        RegisterClassOnce(CLASS_WINDOW, CS_DBLCLKS, nullptr,
                          reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
        cs.lpszClass = CLASS_WINDOW;
    }
    return true;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        return ReceiveCommand(wParam, lParam) ? 0 : DefaultProc(message, wParam, lParam);
    if (message == WM_NOTIFY)
    {
        LRESULT result = 0;
        return ReceiveNotify(wParam, lParam, &result) ? result
                                                      : DefaultProc(message, wParam, lParam);
    }
    if (const DispatchEntry* e = FindMessageEntry(GetDispatchTable(), message))
        return e->thunk(this, DispatchArgs{0, nullptr, wParam, lParam});
    return DefaultProc(message, wParam, lParam);
}

LRESULT CWnd::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& cur = CurrentMessage();
    return DefaultProc(cur.message, cur.wParam, cur.lParam);
}

bool CWnd::PreTranslateMessage(MSG*)
{
    return false;
}

bool CWnd::ReceiveCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT notify = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control)
    {
        CWnd* child = FromHandlePermanent(control);
        if (child && child->DispatchOwn(0, static_cast<int>(MAKELONG(notify, MSG_REFLECT_COMMAND)),
                                        nullptr, nullptr))
            return true;
        if (id == 0)
            return false;
        return RouteCommand(id, static_cast<int>(notify), nullptr, nullptr);
    }
    if (id == 0)
        return false;
    CTestCmdUI test;
    test.m_nCommandID = id;
    RouteCommand(id, CODE_UPDATE_UI, &test, nullptr);
    if (!test.m_bAllowed)
        return true;
    return RouteCommand(id, CODE_COMMAND, nullptr, nullptr);
}

bool CWnd::ReceiveNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom == 0)
        return false;
    *result = 0;
    return RouteCommand(static_cast<UINT>(header->idFrom),
                        static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), header, nullptr);
}

void CWnd::DestroyWindowObject()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

namespace
{
CFrameWnd* FrameOfHandle(HWND h)
{
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    return wnd ? wnd->AsFrameWnd() : nullptr;
}
} // namespace

CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND h = GetParent(m_hWnd); h; h = GetParent(h))
    {
        if (CFrameWnd* frame = FrameOfHandle(h))
            return frame;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* outermost = const_cast<CWnd*>(this)->AsFrameWnd();
    for (HWND h = GetParent(m_hWnd); h; h = GetParent(h))
    {
        if (CFrameWnd* frame = FrameOfHandle(h))
            outermost = frame;
    }
    return outermost;
}

HWND CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
        h = GetParent(h);
    return h;
}

HWND CWnd::GetDescendantWindow(UINT id) const
{
    return FindDescendant(m_hWnd, id);
}

void CWnd::SendToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool onlyPermanent) const
{
    SendToTree(m_hWnd, message, wParam, lParam, onlyPermanent);
}

bool HasClientEdge(HWND hWnd)
{
    return (GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

void SetClientEdge(HWND hWnd, bool edge)
{
    auto exStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE));
    exStyle = edge ? exStyle | WS_EX_CLIENTEDGE : exStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    SetWindowLongA(hWnd, GWL_EXSTYLE, static_cast<LONG>(exStyle));
}

void SetWindowTextIfChanged(HWND hWnd, const char* text)
{
    char current[PROMPT_BUFFER + 1];
    size_t len = strlen(text);
    if (len <= PROMPT_BUFFER &&
        GetWindowTextA(hWnd, current, sizeof(current)) == static_cast<int>(len) &&
        strcmp(current, text) == 0)
        return;
    SetWindowTextA(hWnd, text);
}

void CWnd::SetTextIfChanged(const char* text)
{
    SetWindowTextIfChanged(m_hWnd, text);
}

std::string CWnd::GetText() const
{
    int len = GetWindowTextLengthA(m_hWnd);
    std::string text(static_cast<size_t>(len) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(m_hWnd, text.data(), len + 1)));
    return text;
}

void CWnd::CenterOverOwner()
{
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    if (owner)
        if (HWND other = reinterpret_cast<HWND>(SendMessageA(owner, MSG_QUERY_CENTER_WND, 0, 0)))
            owner = other;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT center = work;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &center);
    RECT self;
    GetWindowRect(m_hWnd, &self);
    int w = self.right - self.left, h = self.bottom - self.top;
    int x = (center.left + center.right) / 2 - w / 2;
    int y = (center.top + center.bottom) / 2 - h / 2;
    if (x + w > work.right)
        x = work.right - w;
    if (y + h > work.bottom)
        y = work.bottom - h;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::InstallCreationHook()
{
    WindowState& state = State();
    if (!state.creationHook)
        state.creationHook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
}

void CWnd::RemoveCreationHook()
{
    WindowState& state = State();
    if (state.creationHook)
        UnhookWindowsHookEx(state.creationHook);
    state.creationHook = nullptr;
}

bool CWnd::RegisterClassOnce(const char* name, UINT style, HICON icon, HBRUSH background)
{
    WNDCLASSA existing;
    HINSTANCE instance = CAppServices::Current()->InstanceHandle();
    if (GetClassInfoA(instance, name, &existing))
        return true;
    WNDCLASSA wc = {};
    wc.style = style;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!RegisterClassA(&wc))
        return false;
    State().ownClasses.emplace_back(name);
    return true;
}

void CWnd::UnregisterOwnClasses()
{
    HINSTANCE instance = CAppServices::Current()->InstanceHandle();
    for (const std::string& name : State().ownClasses)
        UnregisterClassA(name.c_str(), instance);
    State().ownClasses.clear();
}
