// The toolbar moved with the mouse: dragged to each edge of the main window
// and off them into a floating tool window, closed there, double-clicked back,
// and found where it was after a restart.

#include "E2eFixture.h"
#include "Menu.h"
#include "ScratchFolder.h"
#include "tests/support/TestPrinter.h"

#include <windowsx.h>

namespace e2e
{
namespace
{

// What to expect after a drop at one edge: which dock window holds the toolbar and which way it
// stands.
struct EdgeCase
{
    const char* name;
    UINT dockId;
    bool upright; // one button per row
};

class DockingTest : public QuillpadTest
{
protected:
    HWND toolbar() { return app.toolbar(); }
    // Either a dock window at an edge or the floating tool window. Docking and floating change the
    // toolbar's parent, so it is looked up on each call and an older handle may no longer be the
    // holder.
    HWND holder() { return GetParent(toolbar()); }
    // Both conditions count: a dock window is a child of the frame, while the floating one is a
    // top-level window that the frame owns.
    bool floating()
    {
        HWND window = holder();
        return window && !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD) &&
               GetWindow(window, GW_OWNER) == app.mainWindow();
    }

    RECT screenRect(HWND window)
    {
        RECT rect;
        GetWindowRect(window, &rect);
        return rect;
    }

    RECT mainClient() { return app.mainClientOnScreen(); }

    // Takes a screen point and converts it for where the toolbar is at the time of the call.
    // Points left of or above it turn negative and keep their sign in 16 bits: -5 is packed as
    // 0xFFFB. The message is only posted, so callers sync before they look at the result.
    void post(UINT message, WPARAM keys, POINT screen)
    {
        HWND bar = toolbar();
        ScreenToClient(bar, &screen);
        PostMessageA(bar, message, keys, MAKELPARAM(screen.x, screen.y));
    }

    void drag(POINT to, WPARAM keys = 0) { app.dragToolbarTo(to, keys); }

    bool toolbarChecked()
    {
        const MenuItem* item = findMenuItem(app.menuBar(), "View/Toolbar");
        return item && item->checked;
    }
};

TEST_F(DockingTest, TheToolbarDocksOnEachEdgeAndFloatsOffThem)
{
    app.start();
    ASSERT_EQ(GetDlgCtrlID(holder()), static_cast<int>(WID_DOCK_TOP));
    const RECT client = mainClient();
    const int midX = (client.left + client.right) / 2;
    const int midY = (client.top + client.bottom) / 2;

    struct Drop
    {
        EdgeCase edge;
        POINT point;
    };
    // The toolbar starts at the top, so that edge comes last and each drop has to move it to
    // another dock. The points lie three pixels inside the client area.
    const Drop drops[] = {
        {{"bottom", WID_DOCK_BOTTOM, false}, {midX, client.bottom - 3}},
        {{"left", WID_DOCK_LEFT, true}, {client.left + 3, midY}},
        {{"right", WID_DOCK_RIGHT, true}, {client.right - 3, midY}},
        {{"top", WID_DOCK_TOP, false}, {midX, client.top + 3}},
    };
    for (const Drop& drop : drops)
    {
        drag(drop.point);
        EXPECT_EQ(GetDlgCtrlID(holder()), static_cast<int>(drop.edge.dockId)) << drop.edge.name;
        RECT bar = screenRect(toolbar());
        // Upright means higher than wide, so one comparison covers both shapes: it must be true at
        // the sides and false along the top and bottom.
        EXPECT_EQ(bar.bottom - bar.top > bar.right - bar.left, drop.edge.upright)
            << drop.edge.name << ": one row along the top and bottom, one column at the sides";
    }

    drag({midX, midY});
    ASSERT_TRUE(floating()) << "dropped in the middle it floats";
    EXPECT_TRUE(GetWindowLongA(holder(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindowVisible(holder()));
    RECT bar = screenRect(toolbar());
    EXPECT_GT(bar.right - bar.left, bar.bottom - bar.top) << "floating, the buttons form a row";
    EXPECT_TRUE(toolbarChecked());
}

TEST_F(DockingTest, CtrlKeepsItFromDockingAndEscCancelsTheDrag)
{
    app.start();
    const RECT client = mainClient();
    // The same point docks the toolbar at the bottom when no key is held, so only Ctrl can make
    // the difference.
    drag({(client.left + client.right) / 2, client.bottom - 3}, MK_CONTROL);
    EXPECT_TRUE(floating()) << "Ctrl held: it floats even at an edge";

    HWND window = holder();
    const RECT before = screenRect(window);
    // A press on a button would work the button, so the drag starts from a part of the bar without
    // one.
    POINT from = app.toolbarEmptySpot();
    post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    post(WM_MOUSEMOVE, MK_LBUTTON, {from.x + 40, from.y + 40});
    // Posted before the button is released: after the release the drag would be complete and Esc
    // would have nothing left to cancel.
    PostMessageA(app.mainWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    post(WM_LBUTTONUP, 0, {from.x + 40, from.y + 40});
    app.sync();
    // The same window must still hold the bar, not merely one in the same place.
    EXPECT_EQ(holder(), window);
    const RECT after = screenRect(window);
    EXPECT_TRUE(EqualRect(&before, &after)) << "Esc left the bar where it was";
}

TEST_F(DockingTest, DoubleClicksDockAndFloatAgainWhereItWas)
{
    app.start();
    const RECT client = mainClient();
    // Docked at the left first, because the toolbar starts at the top: coming back to the left
    // later shows that the last edge was kept and not the starting one taken.
    drag({client.left + 3, (client.top + client.bottom) / 2});
    ASSERT_EQ(GetDlgCtrlID(holder()), static_cast<int>(WID_DOCK_LEFT));
    drag({(client.left + client.right) / 2, (client.top + client.bottom) / 2});
    ASSERT_TRUE(floating());
    const RECT floated = screenRect(holder());

    // A double-click on a caption arrives as a non-client message whose WPARAM is the hit-test
    // code.
    PostMessageA(holder(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    app.sync();
    EXPECT_EQ(GetDlgCtrlID(holder()), static_cast<int>(WID_DOCK_LEFT))
        << "the caption's double-click docks it on the edge it last had";

    POINT spot = app.toolbarEmptySpot();
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, spot);
    app.sync();
    ASSERT_TRUE(floating()) << "the bar's own double-click floats it again";
    const RECT again = screenRect(holder());
    EXPECT_TRUE(EqualRect(&floated, &again)) << "where it floated before";
}

TEST_F(DockingTest, TheCloseBoxHidesItAndItComesBackWhereItWasAlsoAfterARestart)
{
    app.start();
    const RECT client = mainClient();
    drag({(client.left + client.right) / 2, (client.top + client.bottom) / 2});
    ASSERT_TRUE(floating());
    HWND window = holder();
    const RECT floated = screenRect(window);

    // Closing must hide the window and not destroy it: the same handle is expected to be visible
    // again after the View command.
    PostMessageA(window, WM_CLOSE, 0, 0);
    app.sync();
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(toolbarChecked());
    app.command(CMD_VIEW_TOOLBAR);
    app.sync();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(toolbarChecked());
    RECT shown = screenRect(window);
    EXPECT_TRUE(EqualRect(&floated, &shown));

    app.command(CMD_APP_EXIT);
    // The first run must have ended before the next start, so that its settings are there to be
    // read.
    EXPECT_EQ(app.waitForExit(), 0u);
    app.start();
    ASSERT_TRUE(floating()) << "it floats again after the restart";
    RECT restored = screenRect(holder());
    EXPECT_TRUE(EqualRect(&floated, &restored));
    EXPECT_TRUE(IsWindowVisible(holder()));
}

TEST_F(DockingTest, FloatingItShowsPromptsAndIsDisabledWhileTheFrameIs)
{
    app.start();
    const RECT client = mainClient();
    drag({(client.left + client.right) / 2, (client.top + client.bottom) / 2});
    ASSERT_TRUE(floating());
    HWND window = holder();

    RECT button = app.toolbarButtonRect(CMD_FILE_PRINT);
    POINT at = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // Client coordinates for the message, packed before the point is turned into screen
    // coordinates for the real pointer.
    LPARAM position = MAKELPARAM(at.x, at.y);
    ClientToScreen(toolbar(), &at);
    SetCursorPos(at.x, at.y);
    PostMessageA(toolbar(), WM_MOUSEMOVE, 0, position);
    app.waitUntil("the Print prompt from the floating toolbar",
                  [&] { return app.statusPaneText(0) == "Print the active document"; });

    app.command(CMD_APP_ABOUT);
    const HWND about = app.waitForDialog();
    // A modal box disables its owner, and the platform does not pass that on to other windows of
    // the same owner, so the floating toolbar has to be disabled separately.
    EXPECT_FALSE(IsWindowEnabled(window)) << "disabled with the frame while the box is up";
    app.pressButton(about, IDOK);
    app.waitUntil("enabled again with the frame", [&] { return IsWindowEnabled(window) != FALSE; });
}

TEST_F(DockingTest, AKeptPlaceOffEveryScreenComesBackOnTheNearestOne)
{
    const std::string settings = std::string(kQuillpadKey) + "\\Settings";
    // Written before the start, so the program meets them as if an earlier run had left the
    // toolbar out there.
    writeRegistryDword(settings, "ToolbarFloating", 1);
    writeRegistryDword(settings, "ToolbarLeft", 40000);
    writeRegistryDword(settings, "ToolbarTop", 30000);
    app.start();
    ASSERT_TRUE(floating());
    const RECT shown = screenRect(holder());
    // The virtual screen spans all monitors and may begin left of zero: an origin of -1920 and a
    // width of 3840 put its right edge at 1920, so the width alone would not do.
    EXPECT_LE(shown.right,
              GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_LE(shown.bottom,
              GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // An empty rectangle would pass the two limits above, so the window must also have a width.
    EXPECT_GT(shown.right - shown.left, 0);
}

// Puts the printing fixture on top of the docking helpers, so that a test can both drag the
// toolbar and open a preview.
class FloatingPreviewTest : public PrintingFixture<DockingTest>
{
};

TEST_F(FloatingPreviewTest, AFloatingToolbarHidesWhileAPreviewRunsAndComesBackAfterIt)
{
    ScratchFolder folder;
    app.start({folder.create("Page.txt", "a page\r\n")}, folder.path());
    const RECT client = mainClient();
    drag({(client.left + client.right) / 2, (client.top + client.bottom) / 2});
    ASSERT_TRUE(floating());
    // Kept from before the preview, so that the later waits follow this one window as it hides and
    // returns.
    HWND window = holder();

    app.command(CMD_FILE_PRINT_PREVIEW);
    app.waitUntil("the preview hides the floating toolbar",
                  [&] { return !IsWindowVisible(window); });
    app.pressKey(VK_ESCAPE);
    app.waitUntil("the floating toolbar back after the preview",
                  [&] { return IsWindowVisible(window); });
    // The hiding was temporary, so the View menu must still show the toolbar as switched on.
    EXPECT_TRUE(toolbarChecked());
}

} // namespace
} // namespace e2e
