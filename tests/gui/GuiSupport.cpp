#include "tests/gui/GuiSupport.h"

#include "app/WinApp.h"

#include <vector>

namespace
{
std::function<void(HWND)> g_inspect;
HWND g_seen = nullptr;

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(hWnd, className, sizeof(className));
    if (lstrcmpA(className, "#32770") == 0 && IsWindowVisible(hWnd))
    {
        *reinterpret_cast<HWND*>(found) = hWnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK PollForDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || dialog == g_seen)
        return;
    g_seen = dialog;
    KillTimer(nullptr, timer);
    g_inspect(dialog);
}
} // namespace

void WithModalWindow(const std::function<void()>& action,
                     const std::function<void(HWND)>& inspect)
{
    g_inspect = inspect;
    g_seen = nullptr;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, PollForDialog);
    action();
    KillTimer(nullptr, timer);
    g_inspect = nullptr;
}

void PumpPending()
{
    MSG msg;
    CWinApp* app = CWinApp::Current();
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
            continue;
        if (!app->PreFilterMessage(&msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

std::string WindowText(HWND hWnd)
{
    char text[512] = "";
    GetWindowTextA(hWnd, text, sizeof(text));
    return text;
}
