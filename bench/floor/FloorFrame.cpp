// The platform's floor for starting and opening: a bare MDI frame with the
// menu bar a document window gives the program's frame, the window styles of
// the program's frame, MDI client and toolbar, a toolbar with its eight buttons
// and a status bar with four panes, holding one maximized document window whose
// client is an edit control of the view's style. Given a file, the control gets
// its bytes the way the view does (a movable block handed over); otherwise it
// starts empty. No classes of the program, no idle work: only what the platform
// must do for the same job.
//
//   bench_floor.exe [file]

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "bench/floor/FloorFiles.h"
#include "res/Resource.h"
#include "text/TextConstants.h"
#include "base/UiConstants.h"

namespace
{
constexpr const char* FRAME_CLASS = "QuillpadFloorFrame";
constexpr const char* CHILD_CLASS = "QuillpadFloorChild";
constexpr int STATUS_PANES[] = {-1, 0, 0, 0};
constexpr int INDICATOR_WIDTH = 40;

HWND g_client = nullptr;
HWND g_toolbar = nullptr;
HWND g_status = nullptr;
std::string g_path;

HWND CreateToolbar(HWND frame)
{
    const UINT commands[] = {
        CMD_FILE_NEW,   0, CMD_FILE_OPEN,  CMD_FILE_SAVE, 0, CMD_EDIT_CUT, CMD_EDIT_COPY,
        CMD_EDIT_PASTE, 0, CMD_FILE_PRINT, CMD_APP_ABOUT};
    TBBUTTON buttons[sizeof commands / sizeof *commands] = {};
    int image = 0;
    for (size_t i = 0; i < sizeof commands / sizeof *commands; ++i)
    {
        buttons[i].idCommand = static_cast<int>(commands[i]);
        buttons[i].fsState = commands[i] ? TBSTATE_ENABLED : 0;
        buttons[i].fsStyle = commands[i] ? TBSTYLE_BUTTON : TBSTYLE_SEP;
        buttons[i].iBitmap = commands[i] ? image++ : 0;
    }
    // The program's toolbar has raised buttons and no divider, and makes its
    // tool tip window only when the pointer first rests on a bar.
    return CreateToolbarEx(frame, WS_CHILD | WS_VISIBLE | CCS_NODIVIDER, WID_TOOLBAR, image,
                           GetModuleHandleA(nullptr), RES_MAIN_FRAME, buttons,
                           static_cast<int>(sizeof buttons / sizeof *buttons), 16, 15, 16, 15,
                           sizeof(TBBUTTON));
}

void LayOut(HWND frame)
{
    RECT area;
    GetClientRect(frame, &area);
    SendMessageA(g_toolbar, TB_AUTOSIZE, 0, 0);
    SendMessageA(g_status, WM_SIZE, 0, 0);
    RECT bar, status;
    GetWindowRect(g_toolbar, &bar);
    GetWindowRect(g_status, &status);
    int top = bar.bottom - bar.top;
    int bottom = area.bottom - (status.bottom - status.top);
    int parts[sizeof STATUS_PANES / sizeof *STATUS_PANES];
    int right = area.right;
    for (int i = static_cast<int>(sizeof parts / sizeof *parts) - 1; i >= 0; --i)
    {
        parts[i] = STATUS_PANES[i] ? right : -1;
        right -= INDICATOR_WIDTH;
    }
    parts[0] = right;
    SendMessageA(g_status, SB_SETPARTS, sizeof parts / sizeof *parts,
                 reinterpret_cast<LPARAM>(parts));
    MoveWindow(g_client, 0, top, area.right, bottom - top, TRUE);
}

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND edit = GetDlgItem(window, WID_CLIENT_PANE);
    switch (message)
    {
    case WM_CREATE:
        edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                               (EDIT_CONTROL_STYLE & WRAPPING_STYLE_MASK) & ~WS_BORDER, 0, 0, 0, 0,
                               window, reinterpret_cast<HMENU>(WID_CLIENT_PANE), nullptr, nullptr);
        SendMessageA(edit, EM_LIMITTEXT, TEXT_LIMIT, 0);
        SetViewTabStops(edit);
        break;
    case WM_SIZE:
    {
        // Every size message makes a word-wrapping edit control wrap its whole text again.
        RECT area;
        GetWindowRect(edit, &area);
        if (area.right - area.left != LOWORD(lParam) || area.bottom - area.top != HIWORD(lParam))
            MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    }
    case WM_SETFOCUS:
        SetFocus(edit);
        return 0;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

void OpenDocumentWindow()
{
    const char* title = "Text1";
    if (!g_path.empty())
        title = g_path.c_str() + g_path.find_last_of("\\/") + 1;
    HWND child = CreateMaximizedChild(g_client, CHILD_CLASS, title);
    if (g_path.empty())
        return;
    HWND edit = GetDlgItem(child, WID_CLIENT_PANE);
    if (HLOCAL block = ReadIntoBlock(g_path))
        HandOver(edit, block);
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        // The window list goes into the Window menu, second from the right.
        HMENU menu = GetMenu(frame);
        CLIENTCREATESTRUCT client = {GetSubMenu(menu, GetMenuItemCount(menu) - 2),
                                     WID_FIRST_MDI_CHILD};
        g_client = CreateWindowExA(
            WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0, 0,
            0, 0, frame, reinterpret_cast<HMENU>(WID_CLIENT_PANE), nullptr, &client);
        g_toolbar = CreateToolbar(frame);
        g_status = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "Ready", frame,
                                       WID_STATUS_BAR);
        return 0;
    }
    case WM_SIZE:
        LayOut(frame);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(frame, g_client, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance)
{
    WNDCLASSA frame = {};
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    frame.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    frame.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(RES_MAIN_FRAME));
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    frame.lpszClassName = FRAME_CLASS;
    RegisterClassA(&frame);
    WNDCLASSA child = frame;
    child.lpfnWndProc = ChildProc;
    child.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(RES_TEXT_TYPE));
    child.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    child.lpszClassName = CHILD_CLASS;
    RegisterClassA(&child);
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    g_path = commandLine;
    if (g_path.size() >= 2 && g_path.front() == '"' && g_path.back() == '"')
        g_path = g_path.substr(1, g_path.size() - 2);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterClasses(instance);
    // A document window is always open: its menu bar is there from the start.
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(RES_TEXT_TYPE));
    HWND frame = CreateWindowExA(0, FRAME_CLASS, "Quillpad", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu,
                                 instance, nullptr);
    if (!frame)
        return 1;
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(RES_MAIN_FRAME));
    // The bars and the client take their places before the document window comes,
    // so that its control wraps the text once, at its final width.
    LayOut(frame);
    OpenDocumentWindow();
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        if (TranslateMDISysAccel(g_client, &msg) ||
            TranslateAcceleratorA(frame, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
