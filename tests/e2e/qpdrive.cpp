// Command-line front end of the e2e driver.
//   qpdrive dump [-- ARGS]                  start Quillpad, print what it shows, end it
//   qpdrive hold STATE READY STOP [-- ARGS] start it, bring it to STATE, create the
//                                           file READY, wait for the file STOP, end it
//   qpdrive frames                          print every running Quillpad's process id
//                                           and document captions, one line each
//   qpdrive type TEXT                       type TEXT into the active document of the
//                                           running Quillpad
//   qpdrive answer BUTTON                   wait for a message box of the running
//                                           Quillpad, print its text, press BUTTON
// STATE: main (just started), about (About box open), menu-file (File menu open),
//        no-document (every document closed), print-tip (pointer resting on Print),
//        toolbar-bottom, toolbar-left, toolbar-right, toolbar-floating (the toolbar
//        dragged there).

#include "Driver.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

using e2e::QuillpadDriver;

constexpr DWORD kTipDelay = 1500;
constexpr DWORD kAnswerWait = 20000;
constexpr DWORD kAnswerPoll = 50;
constexpr DWORD kHoldLimit = 10 * 60 * 1000;
// Painting follows the queue running empty; a screenshot taken sooner may miss it.
constexpr DWORD kPaintSettle = 300;

void dump(QuillpadDriver& app)
{
    std::printf("caption: %s\n", app.caption().c_str());
    for (HWND doc : app.documentWindows())
        std::printf("document: %s\n", e2e::windowText(doc).c_str());
    if (app.statusBar())
        for (int pane = 0; pane < app.statusPaneCount(); ++pane)
            std::printf("status pane %d: %s\n", pane, app.statusPaneText(pane).c_str());
    std::printf("menu:\n%s", e2e::describeMenu(app.menuBar()).c_str());
}

// A late activation of the frame under X closes a menu opened too early, so
// look again after a while and reopen it if needed.
void openFileMenu(QuillpadDriver& app)
{
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        app.openMenu('f');
        Sleep(kPaintSettle);
        if (app.popupMenuWindow())
            return;
    }
    throw e2e::DriverError("the File menu closes again at once");
}

void openAbout(QuillpadDriver& app)
{
    app.command(CMD_APP_ABOUT);
    app.waitForDialog();
}

void stayAsStarted(QuillpadDriver&) {}

void closeDocuments(QuillpadDriver& app)
{
    while (!app.documentWindows().empty())
    {
        app.command(CMD_FILE_CLOSE);
        app.sync();
    }
}

// The pointer rests on Print until its prompt shows, then the tip has time to appear.
void restOnPrint(QuillpadDriver& app)
{
    HWND toolbar = app.toolbar();
    RECT button = app.toolbarButtonRect(CMD_FILE_PRINT);
    POINT at = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    LPARAM position = MAKELPARAM(at.x, at.y);
    ClientToScreen(toolbar, &at);
    SetCursorPos(at.x, at.y);
    PostMessageA(toolbar, WM_MOUSEMOVE, 0, position);
    app.waitUntil("the Print prompt",
                  [&] { return app.statusPaneText(0) == "Print the active document"; });
    Sleep(kTipDelay);
}

// Points of the main window's client area, in hundredths of its width and height.
template <int XPercent, int YPercent> void dragToolbar(QuillpadDriver& app)
{
    RECT client = app.mainClientOnScreen();
    constexpr int kEdgeInset = 3;
    auto at = [](LONG from, LONG to, int percent)
    {
        LONG point = from + (to - from) * percent / 100;
        return std::min(std::max(point, from + kEdgeInset), to - kEdgeInset);
    };
    app.dragToolbarTo(
        {at(client.left, client.right, XPercent), at(client.top, client.bottom, YPercent)});
}

bool bringTo(QuillpadDriver& app, const std::string& state)
{
    const std::map<std::string, void (*)(QuillpadDriver&)> steps = {
        {"main", stayAsStarted},
        {"about", openAbout},
        {"menu-file", openFileMenu},
        {"no-document", closeDocuments},
        {"print-tip", restOnPrint},
        {"toolbar-bottom", dragToolbar<50, 100>},
        {"toolbar-left", dragToolbar<0, 50>},
        {"toolbar-right", dragToolbar<100, 50>},
        {"toolbar-floating", dragToolbar<60, 40>},
    };
    const auto step = steps.find(state);
    if (step == steps.end())
    {
        std::fprintf(stderr,
                     "qpdrive: unknown state %s (main, about, menu-file, no-document, print-tip, "
                     "toolbar-bottom, toolbar-left, toolbar-right, toolbar-floating)\n",
                     state.c_str());
        return false;
    }
    Sleep(kPaintSettle);
    app.sync();
    step->second(app);
    return true;
}

bool touch(const std::string& path)
{
    HANDLE file = CreateFileA(e2e::toWindowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

void waitForFile(const std::string& path)
{
    const std::string dosPath = e2e::toWindowsPath(path);
    for (DWORD waited = 0; waited < kHoldLimit; waited += 50)
    {
        if (GetFileAttributesA(dosPath.c_str()) != INVALID_FILE_ATTRIBUTES)
            return;
        Sleep(50);
    }
}

int hold(QuillpadDriver& app, const std::string& state, const std::string& ready,
         const std::string& stop)
{
    if (!bringTo(app, state))
        return 2;
    Sleep(kPaintSettle);
    app.sync();
    if (!touch(ready))
    {
        std::fprintf(stderr, "qpdrive: cannot create %s\n", ready.c_str());
        return 1;
    }
    waitForFile(stop);
    return 0;
}

// Top-level windows of the class, of any process.
std::vector<HWND> topLevelWindows(const std::string& windowClass)
{
    struct Search
    {
        const std::string& windowClass;
        std::vector<HWND> found;
    } search{windowClass, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL
        {
            auto* search = reinterpret_cast<Search*>(param);
            if (e2e::className(window) == search->windowClass)
                search->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One line per main frame of any Quillpad: "<pid>: <caption>; <caption>...".
int frames()
{
    for (HWND frame : topLevelWindows(e2e::kMainFrameClass))
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(frame, &pid);
        std::string line = std::to_string(pid) + ":";
        HWND client = GetDlgItem(frame, WID_CLIENT_PANE);
        const char* separator = " ";
        for (HWND doc : client ? e2e::documentWindowsIn(client) : std::vector<HWND>{})
        {
            line += separator + e2e::windowText(doc);
            separator = "; ";
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// Sent, not posted: each character is in the document when this returns.
int type(const std::string& text)
{
    const std::vector<HWND> found = topLevelWindows(e2e::kMainFrameClass);
    HWND client = found.empty() ? nullptr : GetDlgItem(found.front(), WID_CLIENT_PANE);
    HWND document =
        client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    HWND view = document ? GetDlgItem(document, WID_CLIENT_PANE) : nullptr;
    if (!view)
    {
        std::fprintf(stderr, "qpdrive: no running Quillpad with a document\n");
        return 1;
    }
    for (unsigned char c : text)
        SendMessageA(view, WM_CHAR, c, 1);
    return 0;
}

std::string withoutMnemonic(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

HWND buttonOf(HWND dialog, const std::string& text)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (e2e::className(child) == "Button" && withoutMnemonic(e2e::windowText(child)) == text)
            return child;
    return nullptr;
}

int answer(const std::string& buttonText)
{
    for (DWORD waited = 0; waited < kAnswerWait; waited += kAnswerPoll)
    {
        for (HWND box : topLevelWindows("#32770"))
        {
            HWND button = buttonOf(box, buttonText);
            if (!IsWindowVisible(box) || !button)
                continue;
            std::printf("%s\n", e2e::windowText(GetDlgItem(box, 0xFFFF)).c_str());
            std::fflush(stdout);
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
            return 0;
        }
        Sleep(kAnswerPoll);
    }
    std::fprintf(stderr, "qpdrive: no message box with %s appeared\n", buttonText.c_str());
    return 1;
}

int usage()
{
    std::fprintf(stderr, "usage: qpdrive dump [-- ARGS]\n"
                         "       qpdrive hold STATE READY-FILE STOP-FILE [-- ARGS]\n"
                         "       qpdrive frames\n"
                         "       qpdrive type TEXT\n"
                         "       qpdrive answer BUTTON\n"
                         "STATE: main, about, menu-file, no-document, print-tip\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<std::string> programArgs;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == "--")
        {
            programArgs.assign(words.begin() + i + 1, words.end());
            words.resize(i);
            break;
        }
    if (words.empty())
        return usage();
    if (words[0] == "frames" && words.size() == 1)
        return frames();
    if (words[0] == "type" && words.size() == 2)
        return type(words[1]);
    if (words[0] == "answer" && words.size() == 2)
        return answer(words[1]);
    try
    {
        QuillpadDriver app;
        if (words[0] == "dump" && words.size() == 1)
        {
            app.start(programArgs);
            dump(app);
            return 0;
        }
        if (words[0] == "hold" && words.size() == 4)
        {
            app.start(programArgs);
            return hold(app, words[1], words[2], words[3]);
        }
        return usage();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "qpdrive: %s\n", e.what());
        return 1;
    }
}
