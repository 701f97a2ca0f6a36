// The platform's floor for the program's jobs: a bare MDI frame with the menu
// bar a document window gives the program's frame, the window styles of the
// program's frame, MDI client and toolbar, a toolbar with its eight buttons
// and a status bar with four panes, holding maximized document windows whose
// client is an edit control of the view's style. Each file of the command line
// gets a document window; with none, one empty window starts. A control gets
// its bytes the way the view does (a movable block handed over). No classes of
// the program, no idle work: only what the platform must do for the same job.
//
// Its menu answers what the benchmark asks of it, by the program's command ids:
// Open (the platform's Open dialog, then a new document window), Save (the safe
// steps of the program's save, bench/floor/FloorFiles.h) and New Window (another
// document window whose control gets a copy of the active one's text as a new
// block). What is typed into one window of a document is given to its other
// windows as the same change: each of their controls gets the character (or
// the key without a character, such as Home or Delete) and paints it. Replace
// (the platform's Replace dialog) answers Replace All: every window of the
// document gets the replaced text as a new block.
//
// With /asdocumentwindow its document windows are made, activated and shown as
// the program's are, paying the same platform steps: see
// NewWindowAsTheProgramMakesIt, ShowMenuOfActivation and ShowAfterText.
//
//   bench_floor.exe [/asdocumentwindow] [file...]
//   bench_floor.exe /pt file printer driver port   (bench/floor/FloorPrint.h)

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstring>
#include <map>
#include <string>

#include "res/Commands.h"
#include "base/UiConstants.h"
#include "bench/floor/FloorFiles.h"
#include "bench/floor/FloorPrint.h"
#include "res/Resource.h"
#include "text/TextConstants.h"

namespace
{
constexpr const char* FRAME_CLASS = "QuillpadFloorFrame";
constexpr const char* CHILD_CLASS = "QuillpadFloorChild";
constexpr const char* UNTITLED = "Text1";
constexpr const char* FRAME_TITLE = "Quillpad";
constexpr const char* OPEN_FILTER = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
constexpr int STATUS_PANES[] = {-1, 0, 0, 0};
constexpr int INDICATOR_WIDTH = 40;
constexpr size_t SEARCH_BOX_SIZE = 128;
constexpr int PRINT_TO_ARGUMENTS = 6; // the program, /pt, file, printer, driver, port

HWND g_frame = nullptr;
HWND g_client = nullptr;
HWND g_toolbar = nullptr;
HWND g_status = nullptr;
std::map<HWND, std::string> g_paths; // document window -> its file
std::map<HWND, HWND> g_documents;    // document window -> the first window of its document
UINT g_replaceMessage = 0;
char g_findWhat[SEARCH_BOX_SIZE] = "";
char g_replaceWith[SEARCH_BOX_SIZE] = "";
FINDREPLACEA g_replace = {};
HWND g_replaceDialog = nullptr;
bool g_asDocumentWindow = false; // FLOOR_AS_DOCUMENT_WINDOW
HMENU g_documentMenu = nullptr;  // the menu bar
HMENU g_windowMenu = nullptr;    // its Window popup, where the MDI client lists the windows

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

// A document window made as the program's, at each activation and
// deactivation: the menu set again (the window list refreshed for the window
// losing it), then the menu bar drawn.
void ShowMenuOfActivation(bool activating)
{
    if (activating)
        SendMessageA(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(g_documentMenu),
                     reinterpret_cast<LPARAM>(g_windowMenu));
    else
        SendMessageA(g_client, WM_MDIREFRESHMENU, 0, 0);
    DrawMenuBar(g_frame);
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
    case WM_MDIACTIVATE:
        if (g_asDocumentWindow && lParam)
        {
            LRESULT result = DefMDIChildProcA(window, message, wParam, lParam);
            ShowMenuOfActivation(reinterpret_cast<HWND>(lParam) == window);
            return result;
        }
        break;
    case WM_DESTROY:
        g_paths.erase(window);
        g_documents.erase(window);
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

std::string TitleOf(const std::string& path)
{
    return path.empty() ? UNTITLED : path.substr(path.find_last_of("\\/") + 1);
}

HWND EditOf(HWND child)
{
    return child ? GetDlgItem(child, WID_CLIENT_PANE) : nullptr;
}

HWND ActiveChild()
{
    return reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0));
}

// The bare way to a shown, maximized document window with its title.
HWND NewBareWindow(const std::string& title)
{
    HWND child = CreateMaximizedChild(g_client, CHILD_CLASS, title.c_str());
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    return child;
}

// The platform steps the program's document window takes: created hidden and
// untitled, brought to the top, shown maximized, activated, the window list
// refreshed; each activation sets the menu and draws it (ChildProc). Its text
// comes next, then ShowAfterText.
HWND NewWindowAsTheProgramMakesIt()
{
    HWND child = CreateChild(g_client, CHILD_CLASS, "", WS_OVERLAPPEDWINDOW);
    BringWindowToTop(child);
    ShowWindow(child, SW_SHOWMAXIMIZED);
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    SendMessageA(g_client, WM_MDIREFRESHMENU, 0, 0);
    return child;
}

// A new document window is the active one, as the program's are.
HWND NewDocumentWindow(const std::string& title)
{
    return g_asDocumentWindow ? NewWindowAsTheProgramMakesIt() : NewBareWindow(title);
}

// After its text, the program's window is shown and brought to the top again,
// the window list refreshed, its caption set and the list refreshed for it. The
// caption takes the cheapest way the program found to one repaint of the main
// frame: the window's text by default processing, then the frame's own title
// given again, which the platform shows as "<title> - [<caption>]".
void ShowAfterText(HWND child, const std::string& title)
{
    if (!g_asDocumentWindow)
        return;
    BringWindowToTop(child);
    ShowWindow(child, SW_SHOWMAXIMIZED);
    BringWindowToTop(child);
    SendMessageA(g_client, WM_MDIREFRESHMENU, 0, 0);
    DefWindowProcA(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
    SetWindowTextA(g_frame, FRAME_TITLE);
    SendMessageA(g_client, WM_MDIREFRESHMENU, 0, 0);
}

void OpenDocumentWindow(const std::string& path)
{
    const std::string title = TitleOf(path);
    HWND child = NewDocumentWindow(title);
    g_documents[child] = child;
    if (!path.empty())
    {
        g_paths[child] = path;
        if (HLOCAL block = ReadIntoBlock(path))
            HandOver(EditOf(child), block);
    }
    ShowAfterText(child, title);
}

void OnOpen()
{
    char name[MAX_PATH] = "";
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = g_frame;
    dialog.lpstrFilter = OPEN_FILTER;
    dialog.lpstrFile = name;
    dialog.nMaxFile = MAX_PATH;
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameA(&dialog))
        OpenDocumentWindow(name);
}

void OnSave()
{
    HWND child = ActiveChild();
    auto found = g_paths.find(child);
    if (found == g_paths.end())
        return;
    HWND edit = EditOf(child);
    auto text = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    const char* bytes = static_cast<const char*>(LocalLock(text));
    if (SaveSafely(found->second, bytes, strlen(bytes)))
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    LocalUnlock(text);
}

void OnNewWindow()
{
    HWND active = ActiveChild();
    if (!active)
        return;
    char title[MAX_PATH] = "";
    GetWindowTextA(active, title, MAX_PATH);
    std::string path = g_paths.count(active) ? g_paths[active] : "";
    HWND edit = EditOf(active);
    auto text = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    HLOCAL copy = CopyBlock(text);
    const std::string newTitle = std::string(title) + ":2";
    HWND child = NewDocumentWindow(newTitle);
    g_paths[child] = path;
    g_documents[child] = g_documents.count(active) ? g_documents[active] : active;
    HandOver(EditOf(child), copy);
    ShowAfterText(child, newTitle);
}

void OnReplace()
{
    if (g_replaceDialog)
        return;
    g_replace.lStructSize = sizeof g_replace;
    g_replace.hwndOwner = g_frame;
    g_replace.Flags = FR_DOWN;
    g_replace.lpstrFindWhat = g_findWhat;
    g_replace.wFindWhatLen = sizeof g_findWhat;
    g_replace.lpstrReplaceWith = g_replaceWith;
    g_replace.wReplaceWithLen = sizeof g_replaceWith;
    g_replaceDialog = ReplaceTextA(&g_replace);
}

std::string Replaced(const char* text, const std::string& what, const std::string& with)
{
    std::string replaced;
    for (const char* match; (match = strstr(text, what.c_str())) != nullptr;
         text = match + what.size())
        replaced.append(text, match).append(with);
    return replaced.append(text);
}

// Every window of the active document gets the replaced text as a new block,
// and the others are painted at once.
void OnReplaceAll()
{
    HWND active = ActiveChild();
    if (!active || !*g_findWhat || !g_documents.count(active))
        return;
    HWND edit = EditOf(active);
    auto block = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    const std::string replaced =
        Replaced(static_cast<const char*>(LocalLock(block)), g_findWhat, g_replaceWith);
    LocalUnlock(block);
    const HWND document = g_documents[active];
    for (const auto& [window, of] : g_documents)
        if (of == document)
        {
            HandOver(EditOf(window), BlockHolding(replaced.data(), replaced.size()));
            if (window != active)
                UpdateWindow(EditOf(window));
        }
}

void OnReplaceRequest(const FINDREPLACEA& request)
{
    if (request.Flags & FR_DIALOGTERM)
        g_replaceDialog = nullptr;
    else if (request.Flags & FR_REPLACEALL)
        OnReplaceAll();
}

void OnCommand(UINT command)
{
    switch (command)
    {
    case CMD_FILE_OPEN:
        OnOpen();
        break;
    case CMD_FILE_SAVE:
        OnSave();
        break;
    case CMD_WINDOW_NEW:
        OnNewWindow();
        break;
    case CMD_EDIT_REPLACE:
        OnReplace();
        break;
    }
}

// A character, or a key that has none (Home, Delete): what changes a control's
// text or caret. A character key's own down and up messages change nothing.
bool ChangesControl(const MSG& msg)
{
    return msg.message == WM_CHAR ||
           (msg.message == WM_KEYDOWN &&
            MapVirtualKeyA(static_cast<UINT>(msg.wParam), MAPVK_VK_TO_CHAR) == 0);
}

void GiveToOtherWindows(const MSG& msg)
{
    auto typedInto = g_documents.find(GetParent(msg.hwnd));
    if (typedInto == g_documents.end())
        return;
    for (const auto& [window, document] : g_documents)
        if (window != typedInto->first && document == typedInto->second)
        {
            SendMessageA(EditOf(window), msg.message, msg.wParam, msg.lParam);
            UpdateWindow(EditOf(window));
        }
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_replaceMessage)
    {
        OnReplaceRequest(*reinterpret_cast<const FINDREPLACEA*>(lParam));
        return 0;
    }
    switch (message)
    {
    case WM_CREATE:
    {
        // The window list goes into the Window menu, second from the right.
        g_documentMenu = GetMenu(frame);
        g_windowMenu = GetSubMenu(g_documentMenu, GetMenuItemCount(g_documentMenu) - 2);
        CLIENTCREATESTRUCT client = {g_windowMenu, WID_FIRST_MDI_CHILD};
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
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        break;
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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    if (__argc == PRINT_TO_ARGUMENTS && strcmp(__argv[1], "/pt") == 0)
        return PrintFileTo(__argv[2], __argv[3], __argv[4], __argv[5]);
    g_replaceMessage = RegisterWindowMessageA(FINDMSGSTRINGA);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterClasses(instance);
    // A document window is always open: its menu bar is there from the start.
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(RES_TEXT_TYPE));
    g_frame = CreateWindowExA(0, FRAME_CLASS, FRAME_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu, instance,
                              nullptr);
    if (!g_frame)
        return 1;
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(RES_MAIN_FRAME));
    // The bars and the client take their places before the document windows come,
    // so that each control wraps its text once, at its final width.
    LayOut(g_frame);
    int firstFile = 1;
    if (__argc > 1 && strcmp(__argv[1], FLOOR_AS_DOCUMENT_WINDOW) == 0)
    {
        g_asDocumentWindow = true;
        firstFile = 2;
    }
    if (__argc <= firstFile)
        OpenDocumentWindow("");
    for (int i = firstFile; i < __argc; ++i)
        OpenDocumentWindow(__argv[i]);
    ShowWindow(g_frame, showCommand);
    UpdateWindow(g_frame);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        if ((g_replaceDialog && IsDialogMessageA(g_replaceDialog, &msg)) ||
            TranslateMDISysAccel(g_client, &msg) ||
            TranslateAcceleratorA(g_frame, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (ChangesControl(msg))
            GiveToOtherWindows(msg);
    }
    return static_cast<int>(msg.wParam);
}
