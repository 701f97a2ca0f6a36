// The main frame's status bar, toolbar, dock bars and tool tips, in-process.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/support/TestApp.h"
#include "ui/BarConstants.h"
#include "ui/DockBar.h"
#include "ui/MainFrm.h"
#include "ui/ToolCmdUI.h"
#include "ui/ToolTipCtrl.h"

namespace
{
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;
constexpr int WIDER = 100;
// An id for which the tests expect no string, toolbar or bitmap, used to reach the failure paths.
constexpr UINT NO_STRING_ID = 0x7FF0;
// Item positions count the separators too: New 0, Open 1, Save 2, separator 3, Cut 4 to Paste 6,
// separator 7, Print 8, About 9.
constexpr int SAVE_INDEX = 2;
constexpr int PRINT_INDEX = 8;

// The main frame with the application's always-available commands, so that
// automatic disabling has something to find.
class CBarsFrame : public CMainFrame
{
    DECLARE_DISPATCH_TABLE()

public:
    // Does nothing on purpose: its entries in the dispatch table are what keep New, Open and About
    // enabled.
    void OnCmdAvailable() {}
};

DEFINE_DISPATCH_TABLE(CBarsFrame, CMainFrame, OnCommand<&CBarsFrame::OnCmdAvailable>(CMD_FILE_NEW),
                      OnCommand<&CBarsFrame::OnCmdAvailable>(CMD_FILE_OPEN),
                      OnCommand<&CBarsFrame::OnCmdAvailable>(CMD_APP_ABOUT))

RECT WindowRectIn(HWND window, HWND parent)
{
    RECT r;
    GetWindowRect(window, &r);
    // A null source window means screen coordinates, and the count 2 converts the rectangle as its
    // two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}
int Width(const RECT& r)
{
    return r.right - r.left;
}

// Changes the lock keys only as this thread sees them. The whole state is read first so that the
// other keys keep theirs.
void SetToggledKeys(bool caps, bool num, bool scroll)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The low bit of an entry is the toggle state; the high bit, which means pressed, stays clear.
    keys[VK_CAPITAL] = caps ? 1 : 0;
    keys[VK_NUMLOCK] = num ? 1 : 0;
    keys[VK_SCROLL] = scroll ? 1 : 0;
    SetKeyboardState(keys);
}

std::string PaneText(HWND bar, int pane)
{
    // SB_GETTEXTA is given no buffer size, so a pane's text has to fit in 255 characters and the
    // terminating null.
    char text[256] = "";
    SendMessageA(bar, SB_GETTEXTA, pane, reinterpret_cast<LPARAM>(text));
    return text;
}

// Returns the right edge of each pane in client coordinates. The first call, with no room offered,
// only asks for the number of panes; the second fills the vector.
std::vector<int> PaneRights(HWND bar)
{
    std::vector<int> rights(static_cast<size_t>(SendMessageA(bar, SB_GETPARTS, 0, 0)));
    SendMessageA(bar, SB_GETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
    return rights;
}

RECT ItemRect(HWND toolbar, int index)
{
    // Cleared first, so an index the toolbar does not have gives an empty rectangle instead of
    // stray values.
    RECT r = {};
    SendMessageA(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

// The bitmap must not be selected into another device context, since Windows allows only one at a
// time. The old bitmap goes back before the context is deleted.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// The id must exist in the menu: GetMenuState returns all bits set for a missing item, which would
// read as checked.
bool IsChecked(HMENU menu, UINT id)
{
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// Builds a full main frame with its bars for each test and keeps the handles of the status bar and
// toolbar. Tests send commands and messages directly, then read the controls back through the
// helpers.
class BarsTest : public testing::Test
{
protected:
    // Saves the keyboard state before anything can change it, and takes the bar handles last, when
    // the frame and its bars exist.
    void SetUp() override
    {
        app.ResetScript();
        GetKeyboardState(m_savedKeys);
        frame = new CBarsFrame;
        ASSERT_TRUE(frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr));
        SetWindowPos(frame->m_hWnd, nullptr, 0, 0, FRAME_WIDTH, FRAME_HEIGHT,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(frame->m_hWnd, SW_SHOWNORMAL);
        SetForegroundWindow(frame->m_hWnd);
        app.m_pMainWnd = frame;
        PumpPending();
        status = frame->m_mainStatusBar.m_hWnd;
        toolbar = frame->m_mainToolBar.m_hWnd;
    }
    // Puts the keys back for later tests. The tool tip window is destroyed by a call of its own,
    // so the next test starts without one.
    void TearDown() override
    {
        SetKeyboardState(m_savedKeys);
        DestroyMainWindow();
        CControlBar::DestroyToolTipWindow();
    }

    // Pass 0 is the one that updates the user interface, so indicators, buttons and delayed bar
    // changes are current after it.
    void IdlePass() { app.DoIdleWork(0); }
    void Command(UINT id) { SendMessageA(frame->m_hWnd, WM_COMMAND, id, 0); }
    HWND Child(UINT id) { return GetDlgItem(frame->m_hWnd, static_cast<int>(id)); }
    // The area the bars leave free, in the frame's client coordinates; the layout tests watch it
    // grow and shrink.
    RECT ClientPane() { return WindowRectIn(Child(WID_CLIENT_PANE), frame->m_hWnd); }
    POINT ScreenCentre(HWND window, RECT r)
    {
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(window, &p);
        return p;
    }
    // A mouse message at the middle of item, as the loop hands it to the frame.
    void Mouse(UINT message, RECT item)
    {
        // Gives the position twice, as a real message does: lParam in the toolbar's client
        // coordinates and pt on the screen. The message goes only to the tool tip filter, so the
        // toolbar itself is not clicked.
        MSG msg = {};
        msg.hwnd = toolbar;
        msg.message = message;
        msg.lParam = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        msg.pt = ScreenCentre(toolbar, item);
        CControlBar::FilterToolTipMessage(&msg);
    }
    // Right of the last button: on the bar, on no button.
    RECT Gap()
    {
        // Item 9 is the last button. The rectangle is one pixel wide so that its middle stays
        // outside: with last.right at 200 it spans 201 to 202, and (201 + 202) / 2 gives 201.
        RECT last = ItemRect(toolbar, PRINT_INDEX + 1);
        return {last.right + 1, last.top, last.right + 2, last.bottom};
    }
    // Sets the button in the thread's key state, where the high bit 0x80 means pressed. Mouse()
    // does not do this, so a test of a held button needs both.
    void HoldLeftButton(bool down)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_LBUTTON] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    CTestApp& app = CTestApp::Get();
    CBarsFrame* frame = nullptr;
    HWND status = nullptr;
    HWND toolbar = nullptr;

private:
    // The thread's keyboard state from before the test, restored in TearDown.
    BYTE m_savedKeys[256] = {};
};

// ---- status bar ----

TEST_F(BarsTest, PromptPaneReadsReadyAndIndicatorsFollowTheLockKeys)
{
    struct Case
    {
        bool caps, num, scroll;
        const char* cap;
        const char* numText;
        const char* scrl;
    };
    // Each row sets all three keys, so its result does not depend on the row before.
    const Case cases[] = {
        {false, true, false, "", "NUM", ""},
        {true, true, false, "CAP", "NUM", ""},
        {false, false, true, "", "", "SCRL"},
        {true, true, true, "CAP", "NUM", "SCRL"},
    };
    EXPECT_EQ("Ready", PaneText(status, 0));
    ASSERT_EQ(4u, PaneRights(status).size());
    // Taken before the keys change, to show that an empty indicator takes as much room as a filled
    // one.
    const std::vector<int> rights = PaneRights(status);
    for (const Case& c : cases)
    {
        SetToggledKeys(c.caps, c.num, c.scroll);
        // The indicators are refreshed by idle work, so the new key state shows only after this
        // pass.
        IdlePass();
        EXPECT_EQ(c.cap, PaneText(status, 1));
        EXPECT_EQ(c.numText, PaneText(status, 2));
        EXPECT_EQ(c.scrl, PaneText(status, 3));
        EXPECT_EQ(rights, PaneRights(status)) << "the panes keep their widths";
    }
}

TEST_F(BarsTest, WideningTheWindowWidensOnlyThePromptPane)
{
    const std::vector<int> before = PaneRights(status);
    SetWindowPos(frame->m_hWnd, nullptr, 0, 0, FRAME_WIDTH + WIDER, FRAME_HEIGHT,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    const std::vector<int> after = PaneRights(status);
    ASSERT_EQ(before.size(), after.size());
    // The first edge moves by the full 100 pixels. The other panes are compared by the distance
    // between neighbouring edges, since they move but must not change width.
    EXPECT_EQ(before[0] + WIDER, after[0]);
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(before[i] - before[i - 1], after[i] - after[i - 1]) << "pane " << i;
}

TEST_F(BarsTest, SizeGripReservesWidthUntilTheWindowIsMaximized)
{
    int borders[3] = {};
    SendMessageA(status, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    RECT client;
    GetClientRect(status, &client);
    // Expected room for the grip: the width of a vertical scroll bar and two window borders.
    int grip = GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(client.right - grip, PaneRights(status).back());

    ShowWindow(frame->m_hWnd, SW_MAXIMIZE);
    GetClientRect(status, &client);
    // A maximized window has no grip, so the last pane runs past the client area by the control's
    // horizontal border, borders[0].
    EXPECT_EQ(client.right + borders[0], PaneRights(status).back());
}

TEST_F(BarsTest, WindowTextIsThePromptPane)
{
    EXPECT_TRUE(SetWindowTextA(status, "Saving the document"));
    EXPECT_EQ("Saving the document", PaneText(status, 0));
    EXPECT_EQ("Saving the document", WindowText(status));

    // A second bar whose single pane is an indicator. It has no prompt pane to take the text, so
    // setting it is refused and "CAP" stays.
    CStatusBar indicatorsOnly;
    ASSERT_TRUE(indicatorsOnly.Create(frame, WS_CHILD | BAR_ALIGN_BOTTOM, 0x7000));
    const UINT ids[] = {IND_CAPS};
    ASSERT_TRUE(indicatorsOnly.SetPanes(ids, 1));
    EXPECT_FALSE(SetWindowTextA(indicatorsOnly.m_hWnd, "refused"));
    EXPECT_EQ("CAP", indicatorsOnly.PaneText(0));
}

TEST_F(BarsTest, MissingIndicatorStringFailsThePaneSetUp)
{
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame, WS_CHILD | BAR_ALIGN_BOTTOM, 0x7000));
    // The middle id has no string, so set-up fails there and the pane for IND_NUM after it gets no
    // text.
    const UINT ids[] = {0, NO_STRING_ID, IND_NUM};
    EXPECT_FALSE(bar.SetPanes(ids, 3));
    EXPECT_EQ("", bar.PaneText(2)) << "panes after the missing one stay empty";
}

TEST_F(BarsTest, PaneTextsAndStylesReachTheControl)
{
    CStatusBar& bar = frame->m_mainStatusBar;
    int pane = bar.PaneIndexOf(IND_NUM);
    // The prompt is pane 0 and Caps Lock pane 1, which makes Num Lock pane 2. An id the bar does
    // not hold gives -1.
    ASSERT_EQ(2, pane);
    EXPECT_EQ(-1, bar.PaneIndexOf(IND_KANA));

    // Clears the style first, so the text shows whatever the real Num Lock state is.
    bar.PutPaneStyle(pane, 0);
    EXPECT_EQ("NUM", PaneText(status, pane));
    bar.PutPaneStyle(pane, PANE_DISABLED);
    EXPECT_EQ("", PaneText(status, pane)) << "a disabled pane keeps its text but shows none";
    EXPECT_EQ("NUM", bar.PaneText(pane));

    // With false as the last argument the text is only stored; RefreshPanes below sends it to the
    // control.
    bar.PutPaneText(0, "later", false);
    EXPECT_EQ("Ready", PaneText(status, 0)) << "not sent yet";
    bar.RefreshPanes(false, true);
    EXPECT_EQ("later", PaneText(status, 0));
}

TEST_F(BarsTest, MinimumHeightRaisesThePreferredHeight)
{
    CStatusBar& bar = frame->m_mainStatusBar;
    LONG natural = bar.PreferredSize(true, true).cy;
    // The minimum is set on the control itself, so the preferred height has to take the message
    // into account: 10 pixels more than the natural height.
    SendMessageA(status, SB_SETMINHEIGHT, natural + 10, 0);
    EXPECT_EQ(natural + 10, bar.PreferredSize(true, true).cy);
    EXPECT_EQ(BAR_STRETCH_LENGTH, bar.PreferredSize(true, true).cx);
}

TEST_F(BarsTest, PromptSetWhileTheStatusBarIsHiddenShowsWhenItReturns)
{
    RECT shown = ClientPane();
    Command(CMD_VIEW_STATUS_BAR);
    ASSERT_FALSE(IsWindowVisible(status));
    // Hiding the bar gives its strip to the document area, whose bottom edge moves down.
    EXPECT_GT(ClientPane().bottom, shown.bottom);
    // Set while the bar is hidden, so the text must be kept until the bar returns; the document
    // area then ends where it did before.
    frame->ShowPrompt("Printing");
    Command(CMD_VIEW_STATUS_BAR);
    ASSERT_TRUE(IsWindowVisible(status));
    EXPECT_EQ("Printing", PaneText(status, 0));
    EXPECT_EQ(shown.bottom, ClientPane().bottom);
}

// Every item of a system menu has its prompt, found from the command's bits;
// window-list items share one, and what has none shows an empty prompt.
TEST_F(BarsTest, HighlightedMenuItemsShowTheirPrompts)
{
    struct Case
    {
        UINT item;
        UINT flags;
        const char* prompt;
    };
    // A grayed item still explains itself, while a separator and a system command without a string
    // give an empty prompt.
    const Case cases[] = {
        {SC_SIZE, MF_SYSMENU, "Change the window size"},
        {SC_MOVE, MF_SYSMENU, "Change the window position"},
        {SC_MINIMIZE, MF_SYSMENU, "Reduce the window to an icon"},
        {SC_MAXIMIZE, MF_SYSMENU, "Enlarge the window to full size"},
        {SC_NEXTWINDOW, MF_SYSMENU, "Switch to the next document window"},
        {SC_PREVWINDOW, MF_SYSMENU, "Switch to the previous document window"},
        {SC_CLOSE, MF_SYSMENU, "Close the active window and prompts to save the documents"},
        {SC_RESTORE, MF_SYSMENU, "Restore the window to normal size"},
        {SC_TASKLIST, MF_SYSMENU, "Activate Task List"},
        {SC_VSCROLL, MF_SYSMENU, ""},
        {WID_FIRST_MDI_CHILD, 0, "Activate this window"},
        {CMD_FILE_MRU_FIRST, MF_GRAYED, "Open this document"},
        {0, MF_SEPARATOR, ""},
    };
    const LPARAM menu = reinterpret_cast<LPARAM>(GetSystemMenu(frame->m_hWnd, FALSE));
    for (const Case& c : cases)
    {
        // The item goes in the low word and its flags in the high word, with the menu handle in
        // lParam.
        SendMessageA(frame->m_hWnd, WM_MENUSELECT, MAKEWPARAM(c.item, c.flags), menu);
        // Sent while an open menu waits for input; the prompt is read only after it.
        SendMessageA(frame->m_hWnd, WM_ENTERIDLE, MSGF_MENU, 0);
        EXPECT_EQ(c.prompt, PaneText(status, 0)) << std::hex << c.item;
    }
    // Flags of 0xFFFF with no menu are how Windows reports that the menu has closed; the idle text
    // returns without a WM_ENTERIDLE.
    SendMessageA(frame->m_hWnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ("Ready", PaneText(status, 0)) << "the menu closed";
}

// ---- bar toggles and layout ----

TEST_F(BarsTest, ViewCommandsHideAndShowTheBarsAndTheirCheckMarks)
{
    struct Case
    {
        UINT command;
        HWND bar;
    };
    // Position 1 is the second popup of the menu bar, the one that holds both commands.
    HMENU view = GetSubMenu(GetMenu(frame->m_hWnd), 1);
    for (const Case& c : {Case{CMD_VIEW_TOOLBAR, toolbar}, Case{CMD_VIEW_STATUS_BAR, status}})
    {
        RECT before = ClientPane();
        // The check marks are brought up to date when the popup is about to open, so this is sent
        // before each look at them.
        SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
        EXPECT_TRUE(IsChecked(view, c.command));

        Command(c.command);
        SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
        EXPECT_FALSE(IsWindowVisible(c.bar));
        EXPECT_FALSE(IsChecked(view, c.command));
        EXPECT_GT(Height(ClientPane()), Height(before)) << "the MDI client grows";

        Command(c.command);
        SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
        EXPECT_TRUE(IsWindowVisible(c.bar));
        EXPECT_TRUE(IsChecked(view, c.command));
        RECT after = ClientPane();
        EXPECT_TRUE(EqualRect(&before, &after)) << "and shrinks again";
    }
}

TEST_F(BarsTest, ToolbarSitsInTheTopDockBarAndEmptyDockBarsTakeNoSpace)
{
    HWND top = Child(WID_DOCK_TOP);
    ASSERT_NE(nullptr, top);
    // The toolbar is a child of the dock bar, not of the frame, so its size below is taken
    // relative to that bar.
    EXPECT_EQ(top, GetParent(toolbar));
    RECT dock = WindowRectIn(top, frame->m_hWnd);
    EXPECT_EQ(Height(WindowRectIn(toolbar, top)), Height(dock));
    // From the top down, dock bar, document area and status bar must meet without a gap or an
    // overlap.
    EXPECT_EQ(dock.bottom, ClientPane().top);
    EXPECT_EQ(WindowRectIn(status, frame->m_hWnd).top, ClientPane().bottom);
    for (UINT id : {WID_DOCK_BOTTOM, WID_DOCK_LEFT, WID_DOCK_RIGHT})
    {
        RECT empty = WindowRectIn(Child(id), frame->m_hWnd);
        // An empty dock bar may keep its length along the edge, so it is enough that one of its
        // two sizes is zero.
        EXPECT_TRUE(Width(empty) == 0 || Height(empty) == 0) << std::hex << id;
    }
}

TEST_F(BarsTest, DelayedHideWaitsForTheIdlePass)
{
    // The last argument delays the change: the bar reports itself hidden at once, but its window
    // stays on the screen until the idle pass.
    frame->ShowBar(&frame->m_mainStatusBar, false, true);
    EXPECT_FALSE(frame->m_mainStatusBar.IsVisible());
    EXPECT_TRUE(IsWindowVisible(status));
    IdlePass();
    EXPECT_FALSE(IsWindowVisible(status));
}

// ---- toolbar ----

TEST_F(BarsTest, ToolbarShowsEightButtonsInOneRowWithTwoSeparators)
{
    // Ten items, because the two separators count as well; an id of 0 in the table below stands
    // for a separator.
    ASSERT_EQ(10, SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
    const UINT ids[] = {CMD_FILE_NEW,   CMD_FILE_OPEN, CMD_FILE_SAVE,  0,
                        CMD_EDIT_CUT,   CMD_EDIT_COPY, CMD_EDIT_PASTE, 0,
                        CMD_FILE_PRINT, CMD_APP_ABOUT};
    RECT first = ItemRect(toolbar, 0);
    for (int i = 0; i < 10; ++i)
    {
        CToolBar& bar = frame->m_mainToolBar;
        EXPECT_EQ(ids[i], bar.ItemId(i));
        RECT item = ItemRect(toolbar, i);
        // An item that wrapped to a second row would have a different top.
        EXPECT_EQ(first.top, item.top) << "one row";
        bool separator = ids[i] == 0;
        EXPECT_EQ(separator, (bar.ButtonStyle(i) & BUTTON_SEPARATOR) != 0);
        EXPECT_EQ(separator ? TOOLBAR_SEPARATOR_WIDTH : TOOLBAR_DEFAULT_BUTTON.cx, Width(item));
    }
    EXPECT_EQ(TOOLBAR_DEFAULT_BUTTON.cy, Height(first));
}

TEST_F(BarsTest, ToolbarSizeForEachPlacement)
{
    struct Case
    {
        bool horizontal;
        SIZE expected;
    };
    // Eight 23 x 22 buttons, two 8-pixel separators, 6/3 margins and a
    // 2-pixel bottom border; upright, each separator adds two thirds of its width.
    const Case cases[] = {
        {true, {8 * 23 + 2 * 8 + 6 + 6, 22 + 3 + 3 + 2}},
        {false, {23 + 3 + 3, 8 * 22 + 2 * (8 * 2 / 3) + 6 + 6 + 2}},
    };
    // Worked out, the row is 184 + 16 + 12 = 212 wide and 30 high. Upright it is 29 wide and 176 +
    // 10 + 12 + 2 = 200 high, where each separator adds 16 / 3 = 5 after integer division.
    for (const Case& c : cases)
    {
        SIZE size = frame->m_mainToolBar.PreferredSize(false, c.horizontal);
        EXPECT_EQ(c.expected.cx, size.cx) << c.horizontal;
        EXPECT_EQ(c.expected.cy, size.cy) << c.horizontal;
    }
    // When asked to stretch, the bar reports the stretch length instead of the width of its
    // buttons.
    EXPECT_EQ(BAR_STRETCH_LENGTH, frame->m_mainToolBar.PreferredSize(true, true).cx);
}

TEST_F(BarsTest, ButtonsWithoutAHandlerOnTheRouteAreDisabled)
{
    struct Case
    {
        UINT id;
        bool enabled;
    };
    const Case cases[] = {
        {CMD_FILE_NEW, true},    {CMD_FILE_OPEN, true},   {CMD_APP_ABOUT, true},
        {CMD_FILE_SAVE, false},  {CMD_EDIT_CUT, false},   {CMD_EDIT_COPY, false},
        {CMD_EDIT_PASTE, false}, {CMD_FILE_PRINT, false},
    };
    // Buttons are enabled and disabled by idle work. Only the three commands in CBarsFrame's table
    // have a handler here, as no document is open to offer the rest.
    IdlePass();
    for (const Case& c : cases)
        EXPECT_EQ(c.enabled, SendMessageA(toolbar, TB_ISBUTTONENABLED, c.id, 0) != 0)
            << std::hex << c.id;
}

TEST_F(BarsTest, IdlePassWithNothingChangedRepaintsNoButton)
{
    // The first pass and the repaint settle the toolbar; a second pass that changes nothing must
    // then leave no area to repaint.
    IdlePass();
    UpdateWindow(toolbar);
    IdlePass();
    RECT dirty;
    EXPECT_FALSE(GetUpdateRect(toolbar, &dirty, FALSE));

    CToolBar& bar = frame->m_mainToolBar;
    // Enables Save by hand, although no handler exists for it, so that exactly one button differs
    // from what the idle pass wants.
    bar.PutButtonStyle(SAVE_INDEX, bar.ButtonStyle(SAVE_INDEX) & ~BUTTON_DISABLED);
    ASSERT_TRUE(GetUpdateRect(toolbar, &dirty, FALSE));
    RECT save = ItemRect(toolbar, SAVE_INDEX);
    EXPECT_TRUE(EqualRect(&save, &dirty)) << "only the changed button";

    // Clears the area left by the change above, so what is found next comes from the idle pass
    // alone.
    UpdateWindow(toolbar);
    IdlePass();
    ASSERT_TRUE(GetUpdateRect(toolbar, &dirty, FALSE)) << "Save is disabled again";
    EXPECT_TRUE(EqualRect(&save, &dirty));
}

TEST_F(BarsTest, CheckingAButtonMakesItACheckButton)
{
    // Filled in by hand to point at one button, the way an update pass would do it.
    CToolCmdUI ui;
    ui.m_pItemWindow = &frame->m_mainToolBar;
    ui.m_nItemIndex = SAVE_INDEX;
    CToolBar& bar = frame->m_mainToolBar;
    // State 1 is checked, 2 is indeterminate and 0 is neither; 0 comes last to show that it clears
    // the bits set before.
    const std::pair<int, UINT> states[] = {{1, BUTTON_CHECKED}, {2, BUTTON_INDETERMINATE}, {0, 0}};
    for (auto [state, bit] : states)
    {
        ui.SetChecked(state);
        UINT style = bar.ButtonStyle(SAVE_INDEX);
        // Holds for state 0 as well: once its check state is set, the button remains a check
        // button.
        EXPECT_TRUE(style & BUTTON_CHECKBOX);
        EXPECT_EQ(bit, style & (BUTTON_CHECKED | BUTTON_INDETERMINATE)) << state;
    }
}

TEST_F(BarsTest, ChildControlsOfTheToolbarAreUpdatedLikeButtons)
{
    struct Case
    {
        UINT id;
        bool enabled;
    };
    // The first id has no handler and must end up disabled; the second has one in CBarsFrame and
    // must stay enabled.
    for (const Case& c : {Case{0x7100, false}, Case{CMD_FILE_NEW, true}})
    {
        // For a child window the menu argument carries the control id, which the idle pass uses to
        // find a handler.
        HWND control =
            CreateWindowExA(0, "BUTTON", "x", WS_CHILD, 0, 0, 10, 10, toolbar,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), nullptr, nullptr);
        IdlePass();
        EXPECT_EQ(c.enabled, IsWindowEnabled(control) != 0) << std::hex << c.id;
        DestroyWindow(control);
    }
}

TEST_F(BarsTest, ButtonColoursFollowTheSystemColours)
{
    // Light grey background at (0, 0), black outline at (3, 1), white page at (4, 2).
    struct Case
    {
        int x, y, systemColour;
        COLORREF monochrome;
    };
    const Case cases[] = {
        {0, 0, COLOR_BTNFACE, RGB(255, 255, 255)},
        {3, 1, COLOR_BTNTEXT, RGB(0, 0, 0)},
        {4, 2, COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    };
    HINSTANCE module = CWinApp::ResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(RES_MAIN_FRAME), RT_BITMAP);
    // The last argument asks for the monochrome mapping, in which the button face turns white.
    // This bitmap belongs to the test, which deletes it, while the image well keeps its own.
    HBITMAP mono = LoadMappedBitmap(module, resource, true);
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetSysColor(c.systemColour),
                  PixelOf(frame->m_mainToolBar.m_hbmImageWell.get(), c.x, c.y));
        EXPECT_EQ(c.monochrome, PixelOf(mono, c.x, c.y));
    }
    DeleteObject(mono);

    const int element = COLOR_BTNFACE;
    // System colours apply to the whole desktop, so the original is kept and put back at the end.
    const COLORREF original = GetSysColor(element);
    const COLORREF teal = RGB(0, 128, 128);
    SetSysColors(1, &element, &teal);
    // Tells the frame of the change, which must rebuild the toolbar's image with the new colour.
    SendMessageA(frame->m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(teal, PixelOf(frame->m_mainToolBar.m_hbmImageWell.get(), 0, 0));
    auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(toolbar, TB_GETIMAGELIST, 0, 0));
    // Still one image for each of the eight buttons, so the reload replaced the old images instead
    // of adding to them.
    EXPECT_EQ(8, ImageList_GetImageCount(images));
    SetSysColors(1, &element, &original);
    // Sent again after the original colour is back, so the toolbar does not keep the teal image.
    SendMessageA(frame->m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
}

TEST_F(BarsTest, LoadingAMissingToolbarFails)
{
    CToolBar bar;
    // The bar itself is created without trouble; only the two loads fail, and they say so by
    // returning false.
    ASSERT_TRUE(bar.Create(frame, WS_CHILD | BAR_ALIGN_TOP, 0x7001));
    EXPECT_FALSE(bar.LoadToolbarResource(NO_STRING_ID));
    EXPECT_FALSE(bar.LoadImageWell(NO_STRING_ID));
}

// ---- tool tips and fly-by prompts ----

TEST_F(BarsTest, TipTextIsTheSecondPieceOfTheCommandString)
{
    struct Case
    {
        UINT_PTR id;
        // True when id is a window handle instead of a command id; the request then carries
        // TTF_IDISHWND.
        bool isWindow;
        const char* tip;
    };
    const Case cases[] = {
        {CMD_FILE_NEW, false, "New"},
        {CMD_FILE_PRINT, false, "Print"},
        {reinterpret_cast<UINT_PTR>(toolbar), true, "Toggle ToolBar"},
        {NO_STRING_ID, false, ""},
    };
    for (const Case& c : cases)
    {
        TOOLTIPTEXTA narrow = {};
        narrow.hdr = {nullptr, c.id, TTN_NEEDTEXTA};
        narrow.uFlags = c.isWindow ? TTF_IDISHWND : 0;
        AnswerToolTipText(&narrow.hdr);
        // An id without a string must give an empty text, not a null pointer.
        EXPECT_STREQ(c.tip, narrow.lpszText);

        // The same request in its wide form, which must give the same tip; it is converted back to
        // the ANSI code page to be compared.
        TOOLTIPTEXTW wide = {};
        wide.hdr = {nullptr, c.id, TTN_NEEDTEXTW};
        wide.uFlags = narrow.uFlags;
        AnswerToolTipText(&wide.hdr);
        char back[TOOLTIP_TEXT_MAX] = "";
        WideCharToMultiByte(CP_ACP, 0, wide.lpszText, -1, back, sizeof(back), nullptr, nullptr);
        EXPECT_STREQ(c.tip, back);
    }
}

// Resting on a button (the timers, the real pointer) is driven end to end;
// here the messages alone.
TEST_F(BarsTest, PointerOverAButtonMakesItTheTipsTool)
{
    Mouse(WM_MOUSEMOVE, ItemRect(toolbar, PRINT_INDEX));
    CToolTipCtrl* tip = CToolTipCtrl::Current();
    ASSERT_NE(nullptr, tip);
    // The tip is owned by the main frame, although the tool it describes belongs to the toolbar.
    EXPECT_EQ(frame->m_hWnd, GetWindow(tip->m_hWnd, GW_OWNER));
    // A tool is identified by its window and id together, here the toolbar and the Print command.
    TOOLINFOA print = {};
    print.cbSize = TTTOOLINFOA_V2_SIZE;
    print.hwnd = toolbar;
    print.uId = CMD_FILE_PRINT;
    EXPECT_TRUE(tip->HasTool(print));

    // The same toolbar, but between no buttons: the tool has to be removed, not just hidden.
    Mouse(WM_MOUSEMOVE, Gap());
    EXPECT_FALSE(tip->HasTool(print)) << "off the button its tool goes";
}

TEST_F(BarsTest, HoldingTheLeftButtonOnAButtonShowsItsPromptUntilRelease)
{
    RECT print = ItemRect(toolbar, PRINT_INDEX);
    // The key state changes before the message is passed on, as with a real click, and likewise
    // for the release below.
    HoldLeftButton(true);
    Mouse(WM_LBUTTONDOWN, print);
    EXPECT_EQ("Print the active document", PaneText(status, 0));
    HoldLeftButton(false);
    Mouse(WM_LBUTTONUP, print);
    EXPECT_EQ("Ready", PaneText(status, 0));
}

TEST_F(BarsTest, KeysCancelTheFlyByPrompt)
{
    // Shows the prompt directly, without the pointer or a timer.
    frame->m_mainToolBar.ShowFlyByPrompt(CMD_FILE_OPEN);
    EXPECT_EQ("Open an existing document", PaneText(status, 0));
    // The argument decides whether the prompt goes too: false leaves it on the status bar, true
    // brings back "Ready".
    CControlBar::CancelToolTips(false);
    EXPECT_EQ("Open an existing document", PaneText(status, 0)) << "a click leaves it";
    CControlBar::CancelToolTips(true);
    EXPECT_EQ("Ready", PaneText(status, 0));
}
} // namespace
