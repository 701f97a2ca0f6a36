/*
 * Reaches into modal dialogs by polling: WithModalWindow starts a timer, the dialog's own message
 * loop runs its callback, and that hands the dialog to the test's function. The function and the
 * done flag are globals, as the callback gets no context, so calls must not be nested. The other
 * helpers empty the message queue, read window texts and clean up the main window.
 */
#include "tests/gui/GuiSupport.h"

#include "app/WinApp.h"
#include "base/Wnd.h"

#include <vector>

namespace
{
std::function<bool(HWND)> g_inspect;
bool g_done = false;

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(hWnd, className, sizeof(className));
    // This is the class of dialog boxes, message boxes included.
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
    if (!dialog || g_done)
        return;
    g_done = g_inspect(dialog);
    if (g_done)
        KillTimer(nullptr, timer);
}
} // namespace

void WithModalWindow(const std::function<void()>& action, const std::function<bool(HWND)>& inspect)
{
    g_inspect = inspect;
    g_done = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, PollForDialog);
    action();
    // Needed when action ends without inspect having answered true.
    KillTimer(nullptr, timer);
    g_inspect = nullptr;
}

void PumpPending()
{
    MSG msg;
    CWinApp* app = CWinApp::Current();
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // Dropped, so a quit message does not end the pumping early.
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

void DestroyMainWindow()
{
    CWinApp* app = CWinApp::Current();
    if (app->m_pMainWnd)
        app->m_pMainWnd->DestroyWindowObject();
    app->m_pMainWnd = nullptr;
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
}

bool RunsAlone()
{
    return GetEnvironmentVariableA("QUILLPAD_RUNS_ALONE", nullptr, 0) > 0;
}
