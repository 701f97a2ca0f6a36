#pragma once
// Wire format between the e2e driver and MenuProbe.dll, the hook that runs
// inside Quillpad's UI thread. Menus, the focus and icon handles cannot be
// read from another process under Wine, so the driver posts kProbeMessage to
// a window of the target; the hook answers into a shared block named after
// the target's process id and signals the done event.

#include <windows.h>

#include <cstdio>

namespace probe
{

constexpr const char* kMessageName = "QuillpadE2eProbe";
constexpr const char* kHookProcName = "ProbeGetMsgProc";
constexpr const char* kDllName = "MenuProbe.dll";

enum Op : UINT
{
    OP_PING = 1,       // round trip: everything posted before has been handled
    OP_READ_MENU = 2,  // arg0 = window, arg1 = MENU_RUN_UPDATE or 0
    OP_GET_FOCUS = 3,  // result = GetFocus() of the target thread
    OP_SET_KEYS = 4,   // arg0 = KEYS_* bits held down from now on
    OP_SEND_INPUT = 5, // arg0 = virtual key, arg1 = KEYS_* bits; SendInput inside the target
    OP_ICON_KIND = 6,  // arg0 = static control; result = IconKind
};

constexpr UINT64 MENU_RUN_UPDATE = 1;

// Sent (never posted) to the window whose handle the hook writes into the block's
// idleWindow at the first message the program takes: answered at the program's
// next look at its queue, with 1 when nothing waits there (no posted message,
// input, paint or timer), else 0. Posted requests would restart its idle work.
constexpr const char* kIdleWindowClass = "QuillpadE2eIdle";
constexpr UINT kIdleQuery = WM_APP + 1;

constexpr UINT64 KEYS_CTRL = 1;
constexpr UINT64 KEYS_SHIFT = 2;
constexpr UINT64 KEYS_ALT = 4;

enum IconKind : UINT64
{
    ICON_NONE = 0,
    ICON_EXCLAMATION = 1,
    ICON_HAND = 2,
    ICON_QUESTION = 3,
    ICON_ASTERISK = 4,
    ICON_OTHER = 5,
};

constexpr int kMaxMenuText = 256;

struct MenuRecord
{
    int depth; // 0 = item of the bar
    UINT id;
    UINT state; // MF_GRAYED, MF_DISABLED, MF_CHECKED bits as the menu holds them
    UINT type;  // MFT_* bits
    int isPopup;
    char text[kMaxMenuText];
};

constexpr int kMaxMenuRecords = 1024;

struct Block
{
    volatile LONG requestSeq;
    volatile LONG doneSeq;
    UINT op;
    UINT status; // 0 = fine, otherwise a GetLastError-like code
    UINT64 arg0;
    UINT64 arg1;
    UINT64 result;
    volatile UINT64 idleWindow;
    int recordCount;
    MenuRecord records[kMaxMenuRecords];
};

inline void mappingName(DWORD pid, char* out, size_t size)
{
    std::snprintf(out, size, "QuillpadE2eProbeBlock-%lu", static_cast<unsigned long>(pid));
}

inline void eventName(DWORD pid, char* out, size_t size)
{
    std::snprintf(out, size, "QuillpadE2eProbeDone-%lu", static_cast<unsigned long>(pid));
}

} // namespace probe
