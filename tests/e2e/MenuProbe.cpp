// Hook DLL loaded into Quillpad by SetWindowsHookExA(WH_GETMESSAGE). It runs
// in the program's UI thread, where menus, the focus and shared icons are
// readable, and answers the driver's requests through the shared block.

#include "ProbeProtocol.h"

#include <windows.h>

#include <cstring>

namespace
{

// View of the block the driver shares, found by names built from this process's own id. A non-null
// block also means doneEvent is open, which answer relies on when it signals.
struct SharedBlock
{
    HANDLE mapping = nullptr;
    HANDLE doneEvent = nullptr;
    probe::Block* block = nullptr;

    // Returns at once when the view is mapped; otherwise each call looks the names up again, so
    // messages seen before the driver's objects exist merely get false.
    bool open()
    {
        if (block)
            return true;
        char name[64];
        probe::mappingName(GetCurrentProcessId(), name, sizeof name);
        mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
        probe::eventName(GetCurrentProcessId(), name, sizeof name);
        doneEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
        if (mapping && doneEvent)
            block =
                static_cast<probe::Block*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        return block != nullptr;
    }
};

SharedBlock g_shared;

class MenuWriter
{
public:
    explicit MenuWriter(probe::Block& block) : m_block(block) { m_block.recordCount = 0; }

    // Depth-first, each item before its children: File at depth 0, Open at 1, Edit at 0 again.
    // Order and depth together are enough to rebuild the tree. A failed count is -1 and writes
    // nothing.
    void write(HMENU menu, int depth)
    {
        const int count = GetMenuItemCount(menu);
        for (int pos = 0; pos < count; ++pos)
        {
            HMENU popup = writeItem(menu, pos, depth);
            if (popup)
                write(popup, depth + 1);
        }
    }

private:
    HMENU writeItem(HMENU menu, int pos, int depth)
    {
        // A full table also ends the descent, because the null return looks like an item with no
        // popup; the menu is then cut short instead of running past records.
        if (m_block.recordCount >= probe::kMaxMenuRecords)
            return nullptr;
        probe::MenuRecord& r = m_block.records[m_block.recordCount++];
        // Slots are reused by later readings, so the text of an earlier item must not show
        // through.
        std::memset(&r, 0, sizeof r);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = r.text;
        info.cch = probe::kMaxMenuText - 1;
        // TRUE asks by position: separators and popups have no dependable id to ask by.
        GetMenuItemInfoA(menu, pos, TRUE, &info);
        r.depth = depth;
        r.id = info.wID;
        r.state = info.fState;
        r.type = info.fType;
        r.isPopup = info.hSubMenu != nullptr;
        return info.hSubMenu;
    }

    probe::Block& m_block;
};

// The program sets states in its popup-update handlers; send what the
// platform sends when the user opens each popup.
void runPopupUpdates(HWND owner, HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos)
    {
        HMENU popup = GetSubMenu(menu, pos);
        if (!popup)
            continue;
        // Sent before the recursion counts the popup's items, so items its handler adds or removes
        // are seen as they will be shown. FALSE in the high word says it is not the window menu.
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                     MAKELPARAM(pos, FALSE));
        runPopupUpdates(owner, popup);
    }
}

// Without update the states are read as the program last left them. The result is 0 when the
// window has no menu, with the count cleared so that records of an earlier request are not taken
// for this one.
UINT64 readMenu(probe::Block& block, HWND window, bool update)
{
    HMENU bar = GetMenu(window);
    if (!bar)
    {
        block.recordCount = 0;
        return 0;
    }
    if (update)
    {
        SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        runPopupUpdates(window, bar);
    }
    MenuWriter(block).write(bar, 0);
    return 1;
}

// Changes the key table of the calling thread, the one GetKeyState reads, so it has to run in the
// program's UI thread. The set is complete: a modifier missing from keys is released, and 0
// releases all three. Other keys keep the state just read.
void setHeldKeys(UINT64 keys)
{
    BYTE state[256];
    GetKeyboardState(state);
    auto hold = [&](int vk, bool down)
    {
        // The high bit means down; the toggle bit is cleared either way.
        state[vk] = down ? 0x80 : 0;
    };
    hold(VK_CONTROL, keys & probe::KEYS_CTRL);
    hold(VK_LCONTROL, keys & probe::KEYS_CTRL);
    hold(VK_SHIFT, keys & probe::KEYS_SHIFT);
    hold(VK_LSHIFT, keys & probe::KEYS_SHIFT);
    hold(VK_MENU, keys & probe::KEYS_ALT);
    hold(VK_LMENU, keys & probe::KEYS_ALT);
    SetKeyboardState(state);
}

void addKey(INPUT* inputs, int& n, WORD vk, bool up)
{
    INPUT& in = inputs[n++];
    in = INPUT{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
}

UINT64 sendInput(WORD vk, UINT64 keys)
{
    const WORD modifiers[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
    const UINT64 bits[] = {probe::KEYS_CTRL, probe::KEYS_SHIFT, probe::KEYS_ALT};
    // Room for the largest chord: three modifiers down, the key down and up, three modifiers up.
    INPUT inputs[8];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        if (keys & bits[i])
            addKey(inputs, n, modifiers[i], false);
    addKey(inputs, n, vk, false);
    addKey(inputs, n, vk, true);
    // Released in reverse order: Ctrl+Shift+S goes Ctrl down, Shift down, S down, S up, Shift up,
    // Ctrl up.
    for (int i = 2; i >= 0; --i)
        if (keys & bits[i])
            addKey(inputs, n, modifiers[i], true);
    return SendInput(n, inputs, sizeof(INPUT));
}

// Standard icons are shared, so loading one again yields the same handle and comparing handles is
// enough to name it.
UINT64 iconKind(HWND iconControl)
{
    const HICON icon = reinterpret_cast<HICON>(SendMessageA(iconControl, STM_GETICON, 0, 0));
    if (!icon)
        return probe::ICON_NONE;
    const struct
    {
        LPCSTR resource;
        probe::IconKind kind;
    } standard[] = {
        {IDI_EXCLAMATION, probe::ICON_EXCLAMATION},
        {IDI_HAND, probe::ICON_HAND},
        {IDI_QUESTION, probe::ICON_QUESTION},
        {IDI_ASTERISK, probe::ICON_ASTERISK},
    };
    for (const auto& s : standard)
        if (LoadIconA(nullptr, s.resource) == icon)
            return s.kind;
    return probe::ICON_OTHER;
}

// arg0 is a window only for the menu and icon requests; for the key requests it holds the modifier
// set or the virtual key.
UINT64 perform(probe::Block& block)
{
    HWND window = reinterpret_cast<HWND>(block.arg0);
    switch (block.op)
    {
    case probe::OP_PING:
        return 1;
    case probe::OP_READ_MENU:
        return readMenu(block, window, block.arg1 & probe::MENU_RUN_UPDATE);
    case probe::OP_GET_FOCUS:
        return reinterpret_cast<UINT64>(GetFocus());
    case probe::OP_SET_KEYS:
        setHeldKeys(block.arg0);
        return 1;
    case probe::OP_SEND_INPUT:
        return sendInput(static_cast<WORD>(block.arg0), block.arg1);
    case probe::OP_ICON_KIND:
        return iconKind(window);
    default:
        // The status tells an unknown request from a valid result of 0, such as a window without a
        // menu.
        block.status = ERROR_INVALID_FUNCTION;
        return 0;
    }
}

void answer(LONG seq)
{
    if (!g_shared.open())
        return;
    probe::Block& block = *g_shared.block;
    // The hook sees a message twice when the program peeks at it before removing it. Request 5 is
    // answered at the peek, which sets doneSeq to 5, and the removal is then ignored; otherwise
    // its keys would be sent twice. A message older than the current request is dropped too.
    if (seq != block.requestSeq || block.doneSeq == seq)
        return;
    block.status = 0;
    block.result = perform(block);
    // Written after status and result, so whoever sees the new number finds the answer complete;
    // the event comes last.
    block.doneSeq = seq;
    SetEvent(g_shared.doneEvent);
}

// Nothing waits in the queue: the program will block in its next wait for a message.
LRESULT CALLBACK IdleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr UINT WAITING = QS_ALLINPUT & ~QS_SENDMESSAGE;
    // The high word tells what is in the queue now, the low word only what arrived since the last
    // call. Pending sent messages are masked out and do not count as work.
    if (message == probe::kIdleQuery)
        return (HIWORD(GetQueueStatus(WAITING)) & WAITING) == 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Called from the hook so that the window belongs to the thread whose queue it reports on. The
// flag stays false until the block opens, so later messages try again.
void createIdleWindow()
{
    static bool created = false;
    if (created || !g_shared.open())
        return;
    created = true;
    WNDCLASSA idleClass = {};
    idleClass.lpfnWndProc = IdleWindowProc;
    idleClass.hInstance = GetModuleHandleA(nullptr);
    idleClass.lpszClassName = probe::kIdleWindowClass;
    RegisterClassA(&idleClass);
    // A message-only window is not enumerated with the top-level windows and gets no broadcasts.
    HWND window = CreateWindowA(probe::kIdleWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                idleClass.hInstance, nullptr);
    g_shared.block->idleWindow = reinterpret_cast<UINT64>(window);
}

} // namespace

// The request number travels in wParam. An answered message becomes WM_NULL, so the program's own
// loop has nothing to act on, while other messages pass unchanged.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    ProbeGetMsgProc(int code, WPARAM removal, LPARAM lParam)
{
    static const UINT probeMessage = RegisterWindowMessageA(probe::kMessageName);
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION)
        createIdleWindow();
    if (code == HC_ACTION && msg->message == probeMessage)
    {
        answer(static_cast<LONG>(msg->wParam));
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}
