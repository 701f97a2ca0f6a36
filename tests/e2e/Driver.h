#pragma once
// Drives a running Quillpad.exe from another Wine process, the way a user
// would: start it, read what it shows, give it commands and keys, answer
// its dialogs, read its registry settings.
//
// Measured under Wine 8.0 with the null display driver (no X):
// - Window texts (WM_GETTEXT), WM_COMMAND, WM_SETTEXT and button clicks work
//   across processes. Status-bar texts need a buffer inside the target
//   (VirtualAllocEx). A file dialog's type combo answers CB_GETLBTEXT in wide
//   text only, whatever the caller asks for.
// - Menus are unreadable across processes (IsMenu is 0). MenuProbe.dll,
//   hooked into the target's UI thread, reads them there and can first send
//   WM_INITMENU / WM_INITMENUPOPUP so that the program's own update handlers
//   set the states exactly as when the user opens the popups.
// - Keys posted as WM_KEYDOWN/WM_KEYUP reach TranslateAccelerator, but the
//   target's GetKeyState stays "up" for Ctrl/Shift/Alt, so Ctrl+N is taken
//   for a plain N. pressKey() has the hook set the target thread's modifier
//   state (SetKeyboardState) before the key and clear it after: Ctrl+N,
//   F6 and Shift+F6 then act like real keys. SendInput called inside the
//   target (sendInputKey) works as well, and so does SendInput from the
//   driver's own process once the main window is the foreground window.
// - sync() is a round trip through the hook: when it returns, the program has
//   taken every message posted before, so "nothing happened" is checked
//   without sleeping. What the program does later on its own (idle updates
//   of bars and titles, prompts of highlighted menu items) needs waitUntil().
// - Menus drop down under the null driver too: openMenu() posts
//   SC_KEYMENU; the platform's menu loop then takes posted arrows, Enter
//   and Esc, and the hook keeps answering inside that loop.
// - Under Xvfb with Managed=N all of the above behave the same, and
//   xdotool keys reach the focus window as well.
// - Timings on a warm wineserver: start to visible main window 150 ms; first
//   hook request 4 ms, later ones 0.2 ms; a whole menu bar 0.3 ms; a message
//   box 20 ms after its command; Open / Save As 130-170 ms; exit 100 ms.
// - Every wait has a timeout (default 5 s) and throws DriverError naming what
//   it waited for.

#include "Menu.h"
#include "base/UiConstants.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e
{

constexpr DWORD kDefaultTimeout = 5000;

// Window ids inside the main frame.
constexpr const char* kMainFrameClass = "QuillpadFrame";
constexpr const char* kDialogClass = "#32770";
constexpr const char* kPopupMenuClass = "#32768";

// Controls of message boxes and the common file dialogs.
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kMessageBoxIconId = 0x440;
constexpr int kFileNameId = 0x47C;
constexpr int kFileTypeId = 0x470;

class DriverError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum Modifiers : unsigned
{
    NoModifier = 0,
    Ctrl = 1,
    Shift = 2,
    Alt = 4,
};

inline Modifiers operator|(Modifiers a, Modifiers b)
{
    return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class StdIcon
{
    None,
    Exclamation,
    Hand,
    Question,
    Asterisk,
    Other
};
const char* iconName(StdIcon icon);

struct DialogButton
{
    std::string text;
    int id = 0;
};

// A "#32770" window: message box, About box or any other dialog.
struct DialogInfo
{
    HWND hwnd = nullptr;
    std::string caption;
    std::string text;                 // control 0xFFFF: a message box's text
    StdIcon icon = StdIcon::None;     // control 0x440
    std::vector<std::string> statics; // every static control's text, in z order
    std::vector<DialogButton> buttons;

    bool hasStatic(const std::string& text) const;
    const DialogButton* button(const std::string& textWithoutMnemonic) const;
};

struct FileDialogInfo
{
    HWND hwnd = nullptr;
    std::string caption;
    std::string fileName;             // control 0x47C
    std::vector<std::string> filters; // the file-type box, as shown
};

// Text of any window; works across processes, also for EDIT controls.
std::string windowText(HWND window);
std::string className(HWND window);
// The document windows in an MDI client, top first, from one snapshot of its
// children: a walk with GetWindow can meet a window twice while another window
// is being activated.
std::vector<HWND> documentWindowsIn(HWND client);
// "C:\\x" stays; "/unix/path" becomes "Z:\\unix\\path".
std::string toWindowsPath(const std::string& path);
// QUILLPAD_EXE from the environment, else the path the build compiled in.
std::string defaultExePath();

class QuillpadDriver
{
public:
    explicit QuillpadDriver(std::string exePath = defaultExePath());
    ~QuillpadDriver(); // kills the program if it still runs
    QuillpadDriver(const QuillpadDriver&) = delete;
    QuillpadDriver& operator=(const QuillpadDriver&) = delete;

    // Starts the program, waits until it is idle and its main window shows.
    void start(const std::vector<std::string>& args = {}, const std::string& workDir = "");
    // Starts it without waiting for a main window (print-and-quit, /dde).
    void launch(const std::vector<std::string>& args = {}, const std::string& workDir = "");
    // Starts it and returns at once, before it is idle: several can start together.
    void spawn(const std::vector<std::string>& args, const std::string& workDir = "");
    // Whether it waits for input now; does not wait itself.
    bool idle();
    bool running() const;
    DWORD processId() const;
    DWORD threadId() const;
    HANDLE processHandle();
    // Exit code; throws when the program still runs after the timeout.
    DWORD waitForExit(DWORD timeout = kDefaultTimeout);
    void kill();

    HWND mainWindow();
    HWND waitForMainWindow(bool visible = true, DWORD timeout = kDefaultTimeout);
    std::string caption();
    // A window of the main frame by id: a direct child, else the first
    // descendant outside the MDI client (bars in dock strips); or nullptr.
    HWND child(UINT id);
    HWND mdiClient() { return child(WID_CLIENT_PANE); }
    HWND statusBar() { return child(WID_STATUS_BAR); }
    HWND toolbar() { return child(WID_TOOLBAR); }
    std::vector<HWND> documentWindows();
    HWND activeDocumentWindow();

    int statusPaneCount();
    std::string statusPaneText(int pane);
    // TB_GETSTATE bits (TBSTATE_*), or std::nullopt when no button has the id.
    std::optional<UINT> toolbarButtonState(UINT command);
    bool toolbarButtonEnabled(UINT command);
    // The button's rectangle in the toolbar's client coordinates.
    RECT toolbarButtonRect(UINT command);
    // The main window's client area on the screen, where the toolbar docks.
    RECT mainClientOnScreen();
    // Presses the mouse on a spot of the toolbar that is no button, moves it
    // past the drag threshold to point (screen coordinates) and releases it
    // there; keys (MK_CONTROL) go with every mouse message.
    void dragToolbarTo(POINT point, WPARAM keys = 0);
    // The toolbar's spot past its last button, on the screen.
    POINT toolbarEmptySpot();

    // The menu bar of the main window (or another window of the program).
    // With runUpdates the program first gets WM_INITMENU and one
    // WM_INITMENUPOPUP per popup, as when the user opens them.
    MenuBar menuBar(bool runUpdates = true);
    MenuBar menuBarOf(HWND window, bool runUpdates = true);

    // PostMessage WM_COMMAND to the main window; returns at once.
    void command(UINT id);
    // Key with modifiers to inputWindow() (see above);
    // returns when the program has handled the key and its characters.
    void pressKey(UINT vk, Modifiers modifiers = NoModifier);
    // Same key through SendInput inside the target (real input path).
    void sendInputKey(UINT vk, Modifiers modifiers = NoModifier);
    // WM_CHAR per character to inputWindow().
    void typeText(const std::string& text);
    HWND focusWindow();
    // The focus, else the active document's view, else the main window.
    HWND inputWindow();
    // Returns when the program has handled everything posted before.
    void sync();
    // Hooks the program's UI thread, so that waitUntilIdle can tell from the
    // program's first taken message on when it waits for input. Right after
    // spawn() it sends nothing; a program that has already waited for input
    // gets one sync().
    void watchIdle();
    // Returns once the program has nothing left to do: no message, input, paint
    // or timer waits and it has finished its idle work. Asks with sent messages
    // only, which restart nothing. Needs watchIdle() first.
    void waitUntilIdle(DWORD timeout = kDefaultTimeout);
    // Polls until the condition holds: for state the program's idle pass sets.
    void waitUntil(const std::string& what, const std::function<bool()>& condition,
                   DWORD timeout = kDefaultTimeout);

    // Dialogs of the program ("#32770" top-level windows of the process).
    std::vector<HWND> dialogs();
    HWND waitForDialog(DWORD timeout = kDefaultTimeout);
    DialogInfo readDialog(HWND dialog);
    DialogInfo waitForMessageBox(DWORD timeout = kDefaultTimeout);
    // Posts BN_CLICKED of the button to the dialog; pressButton also waits
    // until the dialog has closed.
    void clickButton(HWND dialog, int buttonId);
    void pressButton(HWND dialog, int buttonId, DWORD timeout = kDefaultTimeout);
    void waitForWindowGone(HWND window, DWORD timeout = kDefaultTimeout);

    // Drops down the menu-bar popup with that mnemonic as Alt+letter does
    // (WM_SYSCOMMAND SC_KEYMENU) and returns its window; the platform's menu
    // loop then runs in the program and takes pressKey() arrows, Enter, Esc.
    HWND openMenu(char mnemonic, DWORD timeout = kDefaultTimeout);
    // A dropped-down menu of the program (a visible "#32768" window).
    HWND popupMenuWindow();
    HWND waitForPopupMenuWindow(DWORD timeout = kDefaultTimeout);

    FileDialogInfo waitForFileDialog(DWORD timeout = kDefaultTimeout);
    // Types the path into the file name box and chooses OK; a Unix path is
    // given as Z:. Returns at once: an overwrite question may follow.
    void answerFileDialog(HWND dialog, const std::string& path);
    void cancelFileDialog(HWND dialog, DWORD timeout = kDefaultTimeout);
    // Types the folder into the name box, chooses OK and waits until the list
    // shows fileInIt: the dialog may start wherever it was last.
    void openFolderInFileDialog(HWND dialog, const std::string& folder,
                                const std::string& fileInIt);
    // Selects the named file in the dialog's list, as a click on it does; the
    // dialog then puts the name into its name box itself.
    void pickInFileDialog(HWND dialog, const std::string& name);
    // Enter in the list on the picked file: the list's own way to open it.
    void openPickedInFileDialog();

private:
    class Process;
    class Probe;

    void launchProcess(const std::vector<std::string>& args, const std::string& workDir);
    Process& process();
    Probe& probe();
    HWND findMainWindow(bool visible);
    // Index of name in the file dialog's list of files, or -1; list := the list view.
    LRESULT listedFileIndex(HWND dialog, const std::string& name, HWND& list);
    std::vector<HWND> visibleTopLevel(const char* windowClass);
    StdIcon iconOf(HWND iconControl);
    std::string describe() const;
    std::string describeShownWindows();
    HWND waitFor(const std::string& what, DWORD timeout, const std::function<HWND()>& find);

    std::string m_exePath;
    std::unique_ptr<Process> m_process;
    std::unique_ptr<Probe> m_probe;
    HWND m_mainWindow = nullptr;
    HWND m_pickedList = nullptr;
};

} // namespace e2e
