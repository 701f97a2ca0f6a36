// The status bar's prompt and lock-key panes, the toolbar's buttons, fly-by
// prompts and tips, and the View menu's bar toggles, as the user sees them.

#include "E2eFixture.h"

#include <commctrl.h>

#include <functional>
#include <vector>

namespace e2e
{
namespace
{

// A zero-based position among the toolbar's items, as TB_GETITEMRECT counts them, not a command
// id. The hover test also reads item 9 to find a spot beyond the button to the right of this one.
constexpr int kPrintButtonIndex = 8;
constexpr const char* kToolTipClass = "tooltips_class32";
// How long one pointer move may take to show its effect before it is repeated. Each repeat leaves
// the button and restarts the tip's delay, so a value shorter than that delay would keep the tip
// from showing.
constexpr DWORD kRearmMs = 1000;
// Leaves room for about ten repeats at kRearmMs before a wait gives up.
constexpr DWORD kPointerTimeout = 10000;

// One rectangle the program writes for us: TB_GETITEMRECT takes a pointer.
RECT toolbarItemRect(DWORD processId, HWND toolbar, int index)
{
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        throw DriverError("cannot open the program's process");
    RECT rect = {};
    // The toolbar writes to an address in its own process, so a pointer to the local rect would be
    // wrong there. This one is only passed on, never dereferenced here.
    void* remote =
        VirtualAllocEx(process, nullptr, sizeof(rect), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote)
    {
        // SendMessageA returns after the toolbar has answered, so the rectangle is complete when
        // it is read. Its result is not looked at: fresh pages hold zeros, so an index the toolbar
        // rejects gives an empty rectangle, as a failed allocation does.
        SendMessageA(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, &rect, sizeof(rect), nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return rect;
}

// The program's visible tool tip, or nullptr.
HWND visibleToolTip(DWORD processId)
{
    struct Search
    {
        DWORD processId;
        HWND found;
    } search = {processId, nullptr};
    // The callback captures nothing, since only such a lambda converts to a plain function
    // pointer; the search travels through the LPARAM instead. Returning FALSE ends the enumeration
    // at the first match.
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Other programs have tips of the same window class, so the owning process has to
            // match too.
            if (owner == s->processId && IsWindowVisible(window) &&
                className(window) == kToolTipClass)
            {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT rectInMainWindow(HWND window, HWND main)
{
    RECT r;
    GetWindowRect(window, &r);
    // Treats the rectangle as two points and turns them from screen into client coordinates of
    // main. Results taken before and after a change then compare equal even if the main window
    // itself has moved.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool menuItemChecked(const MenuBar& bar, UINT id)
{
    // A missing item throws instead of answering false, so a wrong id cannot pass for an unchecked
    // item.
    const MenuItem* item = findMenuItemById(bar, id);
    if (!item)
        throw DriverError("no menu item " + std::to_string(id));
    return item->checked;
}

TEST_F(QuillpadTest, LockKeyPanesFollowTheirKeysAndThePromptPaneReadsReady)
{
    const struct
    {
        UINT key;
        int pane;
        const char* text;
    } indicators[] = {{VK_CAPITAL, 1, "CAP"}, {VK_NUMLOCK, 2, "NUM"}, {VK_SCROLL, 3, "SCRL"}};
    app.start();
    ASSERT_EQ(app.statusPaneCount(), 4);
    EXPECT_EQ(app.statusPaneText(0), "Ready");
    for (const auto& indicator : indicators)
    {
        // The lock keys' state belongs to the desktop session and may be either at the start, so
        // the first reading decides what to expect.
        const bool wasOn = app.statusPaneText(indicator.pane) == indicator.text;
        EXPECT_EQ(app.statusPaneText(indicator.pane), wasOn ? indicator.text : "");
        // Two presses: the first turns the key over, the second puts it back as it was found. With
        // NUM lit at the start the loop expects a blank pane, then "NUM" again.
        for (bool on : {!wasOn, wasOn})
        {
            app.sendInputKey(indicator.key);
            const std::string expected = on ? indicator.text : "";
            app.waitUntil(std::string(indicator.text) + (on ? " shown" : " blank"),
                          [&] { return app.statusPaneText(indicator.pane) == expected; });
        }
    }
}

TEST_F(QuillpadTest, RestingOnPrintShowsItsPromptAndTipUntilThePointerLeaves)
{
    app.start();
    HWND toolbar = app.toolbar();
    ASSERT_NE(toolbar, nullptr);
    const RECT print = toolbarItemRect(app.processId(), toolbar, kPrintButtonIndex);
    const RECT last = toolbarItemRect(app.processId(), toolbar, kPrintButtonIndex + 1);
    // A strip one pixel wide just right of item 9. With last.right at 200 it spans 201 to 202, and
    // moveOver's integer midpoint is 201, which is off the button.
    const RECT gap = {last.right + 1, last.top, last.right + 2, last.bottom};
    auto moveOver = [&](const RECT& item)
    {
        POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        // Packed before ClientToScreen overwrites the point: WM_MOUSEMOVE carries client
        // coordinates, SetCursorPos wants screen ones.
        const LPARAM position = MAKELPARAM(at.x, at.y);
        ClientToScreen(toolbar, &at);
        SetCursorPos(at.x, at.y);
        PostMessageA(toolbar, WM_MOUSEMOVE, 0, position);
    };
    // Other test processes move the pointer and take the foreground too: take
    // both back and point again (off a button first) until the program reacts.
    DWORD armed = 0;
    // Makes the first poll point at the button whatever the tick count is. With armed at 0 alone,
    // the first move would be held back while the counter is still below kRearmMs.
    bool everArmed = false;
    auto restOnPrint = [&](const std::function<bool()>& shown)
    {
        // The condition is copied because the parameter it came in is gone when the poll runs. The
        // time of the last move is shared by reference, so the wait for the tip goes on from the
        // prompt's wait and does not move the pointer again at once.
        return [&, shown]
        {
            if (shown())
                return true;
            // The unsigned difference stays right when the tick count wraps to zero.
            if (!everArmed || GetTickCount() - armed > kRearmMs)
            {
                SetForegroundWindow(app.mainWindow());
                moveOver(gap);
                moveOver(print);
                armed = GetTickCount();
                everArmed = true;
            }
            return false;
        };
    };
    app.waitUntil("the Print prompt",
                  restOnPrint([&] { return app.statusPaneText(0) == "Print the active document"; }),
                  kPointerTimeout);
    app.waitUntil("the Print tip",
                  restOnPrint(
                      [&]
                      {
                          HWND tip = visibleToolTip(app.processId());
                          return tip && windowText(tip) == "Print";
                      }),
                  kPointerTimeout);

    RECT client;
    GetClientRect(app.mdiClient(), &client);
    POINT away = {client.right / 2, client.bottom / 2};
    ClientToScreen(app.mdiClient(), &away);
    app.waitUntil(
        "Ready again",
        [&]
        {
            // Set again on each poll, since another process may have moved the pointer back in the
            // meantime.
            SetCursorPos(away.x, away.y);
            return app.statusPaneText(0) == "Ready";
        },
        kPointerTimeout);
}

TEST_F(QuillpadTest, ViewMenuHidesAndShowsEachBarAndTheClientFollows)
{
    const struct
    {
        UINT command;
        UINT barId;
    } toggles[] = {{CMD_VIEW_TOOLBAR, WID_TOOLBAR}, {CMD_VIEW_STATUS_BAR, WID_STATUS_BAR}};
    app.start();
    for (const auto& toggle : toggles)
    {
        HWND bar = app.child(toggle.barId);
        ASSERT_NE(bar, nullptr);
        // The client's place with the bar shown is the measure for both later comparisons, so it
        // is taken before the first command.
        const RECT shown = rectInMainWindow(app.mdiClient(), app.mainWindow());
        EXPECT_TRUE(menuItemChecked(app.menuBar(), toggle.command));

        app.command(toggle.command);
        app.sync();
        EXPECT_FALSE(IsWindowVisible(bar));
        EXPECT_FALSE(menuItemChecked(app.menuBar(), toggle.command));
        const RECT hidden = rectInMainWindow(app.mdiClient(), app.mainWindow());
        // Height alone serves for both bars: hiding the one above moves the client's top up,
        // hiding the one below moves its bottom down.
        EXPECT_GT(hidden.bottom - hidden.top, shown.bottom - shown.top) << "the MDI client grows";

        app.command(toggle.command);
        app.sync();
        EXPECT_TRUE(IsWindowVisible(bar));
        EXPECT_TRUE(menuItemChecked(app.menuBar(), toggle.command));
        const RECT again = rectInMainWindow(app.mdiClient(), app.mainWindow());
        EXPECT_TRUE(EqualRect(&again, &shown)) << "and shrinks back";
    }
}

TEST_F(QuillpadTest, WithADocumentSaveIsEnabledAndCutAndCopyWaitForASelection)
{
    app.start();
    ASSERT_EQ(app.documentWindows().size(), 1u);
    app.waitUntil("Save enabled", [&] { return app.toolbarButtonEnabled(CMD_FILE_SAVE); });
    EXPECT_TRUE(app.toolbarButtonEnabled(CMD_FILE_NEW));
    EXPECT_FALSE(app.toolbarButtonEnabled(CMD_EDIT_CUT));
    EXPECT_FALSE(app.toolbarButtonEnabled(CMD_EDIT_COPY));

    app.typeText("some text");
    app.sync();
    // From 0 to -1 selects the whole text of an edit control. The message goes straight to the
    // control, so the program has to notice the new selection by itself.
    SendMessageA(app.focusWindow(), EM_SETSEL, 0, -1);
    app.waitUntil("Cut enabled", [&] { return app.toolbarButtonEnabled(CMD_EDIT_CUT); });
    EXPECT_TRUE(app.toolbarButtonEnabled(CMD_EDIT_COPY));
}

// Every idle pass brings Cut and Copy to the active one of several document
// windows, also when a window's selection changed while another was active.
TEST_F(QuillpadTest, CutAndCopyFollowTheActiveOneOfSeveralWindows)
{
    app.start();
    // With the document the program opens at the start, these two make three.
    app.command(CMD_FILE_NEW);
    app.command(CMD_FILE_NEW);
    app.sync();
    const std::vector<HWND> windows = app.documentWindows();
    ASSERT_EQ(windows.size(), 3u);
    auto viewOf = [](HWND window)
    {
        return FindWindowExA(window, nullptr, "Edit", nullptr);
    };
    for (HWND window : windows)
        SendMessageA(viewOf(window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("some text"));
    // A change the program did not make, in any window, active or not.
    auto select = [&](size_t window, bool all)
    {
        // 0 to -1 selects everything; 0 to 0 leaves an empty selection at the start of the text.
        SendMessageA(viewOf(windows[window]), EM_SETSEL, 0, all ? -1 : 0);
    };
    // The window's item of the Window menu.
    auto activate = [&](size_t window)
    {
        // An MDI child's window id is also the command id of its item in the Window menu, so
        // sending it as a command activates that window.
        app.command(static_cast<UINT>(GetWindowLongPtrA(windows[window], GWLP_ID)));
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool cut;
    };
    // Each step turns Cut over, so that waiting for its state proves a new pass.
    const Step steps[] = {
        {"the active window's text selected", [&] { select(0, true); }, true},
        {"a window without a selection activated", [&] { activate(1); }, false},
        {"a window activated whose text was selected while it was not active",
         [&]
         {
             select(2, true);
             activate(2);
         },
         true},
        {"a window activated whose selection was taken away while it was not active",
         [&]
         {
             select(0, false);
             activate(0);
         },
         false},
        {"the other window with a selection activated again", [&] { activate(2); }, true},
    };
    app.sync();
    // The first step expects Cut enabled, so it must be seen disabled before; otherwise that
    // step's wait could pass on an old state.
    app.waitUntil("no selection anywhere", [&] { return !app.toolbarButtonEnabled(CMD_EDIT_CUT); });
    for (const Step& step : steps)
    {
        step.change();
        app.sync(); // a posted message: the idle pass runs after it as after input
        app.waitUntil(step.what,
                      [&] { return app.toolbarButtonEnabled(CMD_EDIT_CUT) == step.cut; });
        EXPECT_EQ(app.toolbarButtonEnabled(CMD_EDIT_COPY), step.cut) << step.what;
        EXPECT_TRUE(app.toolbarButtonEnabled(CMD_FILE_SAVE)) << step.what;
    }
}

} // namespace
} // namespace e2e
