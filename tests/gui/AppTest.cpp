/*
 * Checks, inside one process, how the application object reports exceptions, does idle work, runs
 * its message loop and shows message boxes and wait cursors, and what becomes of windows that fail
 * to build. Before each AppTest case a frame whose command handlers throw is built, made the main
 * window and pumped until it settles. The cases then send messages straight to that frame, so the
 * outcome is known when the call returns. Reports are read from app.m_boxes, or from real boxes
 * through WithModalWindow once m_bRealMessageBoxes is set. The application object is shared
 * between tests, so what a test changes in it has to be put back.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/AboutDlg.h"
#include "app/CommandLineInfo.h"
#include "base/WaitCursorScope.h"
#include "base/Exception.h"
#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/support/TestApp.h"
#include "ui/FrameWnd.h"
#include "ui/MDIChildWnd.h"

namespace
{
// These ids travel in the low word of WM_COMMAND, so they must fit in 16 bits; the dispatch table
// below ties each to one handler.
constexpr UINT ID_THROW_SIMPLE = 0x7001;
constexpr UINT ID_THROW_USER = 0x7002;
constexpr UINT ID_THROW_TEXTLESS = 0x7003;
constexpr UINT ID_THROW_LENGTH_ERROR = 0x7004;
constexpr UINT ID_THROW_OUT_OF_RANGE = 0x7005;
constexpr UINT ID_THROW_INT = 0x7006;
constexpr UINT ID_THROW_BAD_ALLOC = 0x7007;
constexpr UINT ID_THROW_MEMORY = 0x7008;
// Expected for std::bad_alloc and for the memory exception alike, while the other reported
// failures use MB_ICONSTOP.
constexpr UINT OUT_OF_MEMORY_BOX = MB_SYSTEMMODAL | MB_ICONEXCLAMATION;
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
constexpr int MESSAGE_BOX_ICON_ID = 0x440;

// A frame whose handlers fail in the ways handlers can.
class CThrowingFrame : public CFrameWnd
{
    DECLARE_DISPATCH_TABLE()

public:
    // Counts the MSG_IDLE_UPDATE_UI messages this frame received; the idle test zeroes it first,
    // so updates during SetUp do not matter.
    int m_nIdleUpdates = 0;

    // The cast makes CException* the thrown type, whatever pointer type Instance() returns.
    void ThrowSimple() { throw static_cast<CException*>(CNotSupportedException::Instance()); }
    void ThrowUser() { ThrowUserException(); }
    void ThrowTextless() { throw new CException; }
    // npos is larger than max_size(), so reserve throws std::length_error before it tries to
    // allocate anything.
    void ThrowLengthError() { std::string().reserve(std::string::npos); }
    // Index 1 is out of range in an empty vector, so at() throws std::out_of_range; the cast
    // discards the unused result.
    void ThrowOutOfRange() { static_cast<void>(std::vector<int>().at(1)); }
    // An int has no base class and no text, so a handler for exception classes does not match it.
    void ThrowInt() { throw 1; }
    void ThrowBadAlloc() { throw std::bad_alloc(); }
    void ThrowMemory() { ThrowMemoryException(); }
    // Handles the message in place of the base class, so it has to pass it on or the frame's
    // normal idle update would be lost.
    LRESULT CountIdle(WPARAM wParam, LPARAM lParam)
    {
        ++m_nIdleUpdates;
        return OnIdleUpdateCmdUI(wParam, lParam);
    }
};

DEFINE_DISPATCH_TABLE(CThrowingFrame, CFrameWnd,
                      OnCommand<&CThrowingFrame::ThrowSimple>(ID_THROW_SIMPLE),
                      OnCommand<&CThrowingFrame::ThrowUser>(ID_THROW_USER),
                      OnCommand<&CThrowingFrame::ThrowTextless>(ID_THROW_TEXTLESS),
                      OnCommand<&CThrowingFrame::ThrowLengthError>(ID_THROW_LENGTH_ERROR),
                      OnCommand<&CThrowingFrame::ThrowOutOfRange>(ID_THROW_OUT_OF_RANGE),
                      OnCommand<&CThrowingFrame::ThrowInt>(ID_THROW_INT),
                      OnCommand<&CThrowingFrame::ThrowBadAlloc>(ID_THROW_BAD_ALLOC),
                      OnCommand<&CThrowingFrame::ThrowMemory>(ID_THROW_MEMORY),
                      OnMessage<&CThrowingFrame::CountIdle>(MSG_IDLE_UPDATE_UI))

// A window that cannot be created.
class CFailingWnd : public CWnd
{
    DECLARE_DISPATCH_TABLE()

public:
    // Needs no return statement because the call leaves by throwing. The exception starts inside
    // WM_CREATE, while CreateEx is still waiting for the window.
    LRESULT OnCreate(WPARAM, LPARAM) { ThrowMemoryException(); }
};

DEFINE_DISPATCH_TABLE(CFailingWnd, CWnd, OnMessage<&CFailingWnd::OnCreate>(WM_CREATE))

class AppTest : public testing::Test
{
protected:
    // Makes the frame the main window only after BuildFrame succeeds, because a frame that cannot
    // be built deletes itself and would leave a dangling pointer.
    void SetUp() override
    {
        app.ResetScript();
        frame = new CThrowingFrame;
        ASSERT_TRUE(frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr));
        SetWindowPos(frame->m_hWnd, nullptr, 100, 80, 600, 400, SWP_NOZORDER);
        ShowWindow(frame->m_hWnd, SW_SHOW);
        app.m_pMainWnd = frame;
        // Works off the messages caused by building and showing the frame, so they do not mix with
        // those a test sends.
        PumpPending();
    }
    void TearDown() override
    {
        // The window goes first, so boxes recorded while it is being destroyed are cleared by the
        // reset as well.
        DestroyMainWindow();
        app.ResetScript();
    }

    CTestApp& app = CTestApp::Get();
    CThrowingFrame* frame = nullptr;
};
} // namespace

TEST_F(AppTest, ExceptionInACommandIsReportedAndTheProgramGoesOn)
{
    struct Case
    {
        UINT id;
        // Number of boxes expected. The user exception expects 0, and its text and type are then
        // not compared.
        size_t boxes;
        const char* text;
        UINT type;
    };
    const Case cases[] = {
        {ID_THROW_SIMPLE, 1, "An unsupported operation was attempted.", MB_ICONSTOP},
        {ID_THROW_TEXTLESS, 1, "Command failed.", MB_ICONSTOP},
        {ID_THROW_LENGTH_ERROR, 1, "Command failed.", MB_ICONSTOP},
        {ID_THROW_OUT_OF_RANGE, 1, "Command failed.", MB_ICONSTOP},
        {ID_THROW_INT, 1, "Command failed.", MB_ICONSTOP},
        {ID_THROW_BAD_ALLOC, 1, "Out of memory.", OUT_OF_MEMORY_BOX},
        {ID_THROW_MEMORY, 1, "Out of memory.", OUT_OF_MEMORY_BOX},
        {ID_THROW_USER, 0, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        // Empties the record, so m_boxes[0] below belongs to this case and not to the one before.
        app.ResetScript();
        // The result 1 means the command counts as handled even though its handler threw.
        EXPECT_EQ(1, SendMessageA(frame->m_hWnd, WM_COMMAND, c.id, 0)) << c.id;
        // An ASSERT, because m_boxes[0] may be read only when a box was recorded.
        ASSERT_EQ(c.boxes, app.m_boxes.size()) << c.id;
        if (c.boxes)
        {
            EXPECT_EQ(c.text, app.m_boxes[0].text);
            EXPECT_EQ(c.type, app.m_boxes[0].type);
        }
    }
    EXPECT_TRUE(IsWindow(frame->m_hWnd));
}

TEST_F(AppTest, ExceptionFromAControlNotificationIsAnInternalError)
{
    // A non-zero lParam marks WM_COMMAND as coming from a control; the frame's own handle serves
    // as that control. The same exception sent with lParam 0 reads "Command failed." instead.
    LPARAM control = reinterpret_cast<LPARAM>(frame->m_hWnd);
    EXPECT_EQ(1, SendMessageA(frame->m_hWnd, WM_COMMAND, ID_THROW_TEXTLESS, control));
    ASSERT_EQ(1u, app.m_boxes.size());
    EXPECT_EQ("Internal application error.", app.m_boxes[0].text);
}

TEST_F(AppTest, ExceptionDuringCreationFailsTheWindowSilently)
{
    CFailingWnd wnd;
    // The failure has to come back as an ordinary false result with no handle left in wnd and no
    // box shown, so the caller decides what to tell the user.
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "x", WS_CHILD, 0, 0, 10, 10, frame->m_hWnd, nullptr));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(AppTest, IdlePassUpdatesFramesOnceAndThenStops)
{
    frame->m_nIdleUpdates = 0;
    // Pass 0 updates the frames and returns true to ask for another pass; passes 1 and 2 return
    // false and leave the count at 1.
    EXPECT_TRUE(app.DoIdleWork(0));
    EXPECT_EQ(1, frame->m_nIdleUpdates);
    CWnd* temporary = CWnd::FromHandle(GetDesktopWindow());
    // The second lookup has to return the same object rather than make another for the same
    // handle.
    EXPECT_EQ(temporary, CWnd::FromHandle(GetDesktopWindow()));
    EXPECT_FALSE(app.DoIdleWork(1));
    // The desktop belongs to no window object of the program, so the permanent lookup finds
    // nothing.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(GetDesktopWindow()));
    EXPECT_FALSE(app.DoIdleWork(2));
    EXPECT_EQ(1, frame->m_nIdleUpdates);
}

TEST_F(AppTest, WithoutAMainWindowALoopForTheUserEndsAtOnce)
{
    // The case depends on this: the loop ends by itself only when it runs for the user.
    ASSERT_TRUE(UserInControl());
    CWnd* main = app.m_pMainWnd;
    // Reads the old count and sets 0 in one step; the old value is put back at the end.
    int previewPages = std::exchange(app.m_nNumPreviewPages, 0); // nothing to save
    app.m_pMainWnd = nullptr;

    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), app.m_msgCur.message);

    // TearDown needs the main window again, and the pump count is cleared so that the quit taken
    // here does not affect later tests.
    app.m_pMainWnd = main;
    app.m_nNumPreviewPages = previewPages;
    app.m_nDisablePumpCount = 0;
}

TEST_F(AppTest, AfterTheQuitNothingIsPumpedAgain)
{
    // Windows hands out this quit only when no posted messages remain. SetUp has emptied the
    // queue, so the first PumpMessage takes the quit and returns false.
    PostQuitMessage(0);
    EXPECT_FALSE(app.PumpMessage());
    PostMessageA(frame->m_hWnd, WM_APP, 0, 0);

    EXPECT_FALSE(app.PumpMessage()) << "not waiting for a quit that was already taken";
    MSG waiting;
    // Looks without removing: the message posted after the quit must still be queued, which shows
    // that the second call took nothing.
    EXPECT_TRUE(PeekMessageA(&waiting, frame->m_hWnd, WM_APP, WM_APP, PM_NOREMOVE));
    app.m_nDisablePumpCount = 0;
}

TEST_F(AppTest, OnlyNewInputRestartsIdleProcessing)
{
    MSG move = {};
    move.message = WM_MOUSEMOVE;
    // The answer depends on the last position seen: (321, 123) is new, the same point again is
    // not, and (322, 123) is new once more.
    move.pt = {321, 123};
    EXPECT_TRUE(app.RestartsIdle(&move));
    EXPECT_FALSE(app.RestartsIdle(&move)) << "same position again";
    move.pt.x++;
    EXPECT_TRUE(app.RestartsIdle(&move));
    for (UINT message : {UINT(WM_PAINT), 0x0118u})
    {
        MSG msg = {};
        msg.message = message;
        EXPECT_FALSE(app.RestartsIdle(&msg)) << message;
    }
    MSG key = {};
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(app.RestartsIdle(&key));
}

TEST_F(AppTest, MessageBoxIconsFollowTheButtons)
{
    struct Case
    {
        UINT type;
        LPCSTR icon; // null: no icon
    };
    // A box without an icon flag gets the exclamation mark for Yes/No/Cancel and OK, and none for
    // the two retry kinds. An explicit icon, as in the last row, is kept.
    const Case cases[] = {
        {MB_YESNOCANCEL, IDI_EXCLAMATION}, {MB_OK, IDI_EXCLAMATION},
        {MB_ABORTRETRYIGNORE, nullptr},    {MB_RETRYCANCEL, nullptr},
        {MB_OK | MB_ICONSTOP, IDI_HAND},
    };
    app.m_bRealMessageBoxes = true;
    for (const Case& c : cases)
    {
        HICON shown = nullptr;
        HWND owner = nullptr;
        // Starts as TRUE so that the check below fails if the box never appears.
        BOOL mainEnabled = TRUE;
        std::string text;
        WithModalWindow([&] { app.MessageBoxById(STR_SAVE_CHANGES, c.type); },
                        [&](HWND box) -> bool
                        {
                            // Owner, enabled state and icon are read while the box is open,
                            // because none of them can be seen once the call has returned.
                            owner = GetWindow(box, GW_OWNER);
                            mainEnabled = IsWindowEnabled(frame->m_hWnd);
                            text = WindowText(GetDlgItem(box, MESSAGE_BOX_TEXT_ID));
                            HWND iconControl = GetDlgItem(box, MESSAGE_BOX_ICON_ID);
                            // A hidden icon control counts as no icon, so shown stays null.
                            if (iconControl && IsWindowVisible(iconControl))
                                shown = reinterpret_cast<HICON>(
                                    SendMessageA(iconControl, STM_GETICON, 0, 0));
                            PostMessageA(box, WM_CLOSE, 0, 0);
                            PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
                            return true;
                        });
        EXPECT_EQ(frame->m_hWnd, owner) << c.type;
        EXPECT_FALSE(mainEnabled) << c.type;
        // The placeholder stays as it is because no argument is passed to fill it.
        EXPECT_EQ("Save changes to %1?", text);
        // System icons are shared, so loading the same one again gives an equal handle.
        if (c.icon)
            EXPECT_EQ(LoadIconA(nullptr, c.icon), shown) << c.type;
        else
            EXPECT_EQ(nullptr, shown) << c.type;
    }
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
}

TEST_F(AppTest, MessageBoxBelongsToTheLastActivePopup)
{
    // With WS_POPUP the parent argument names the owner, which ties this window to the frame as
    // one of its popups.
    HWND popup = CreateWindowExA(0, "STATIC", "find", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 100,
                                 100, frame->m_hWnd, nullptr, nullptr, nullptr);
    SetActiveWindow(popup);
    // Without this the owner check below would say nothing about popups.
    ASSERT_EQ(popup, GetLastActivePopup(frame->m_hWnd));
    app.m_bRealMessageBoxes = true;
    HWND owner = nullptr;
    BOOL mainEnabled = TRUE;
    WithModalWindow([&] { app.MessageBoxText("x"); },
                    [&](HWND box) -> bool
                    {
                        owner = GetWindow(box, GW_OWNER);
                        mainEnabled = IsWindowEnabled(frame->m_hWnd);
                        PostMessageA(box, WM_COMMAND, IDOK, 0);
                        return true;
                    });
    EXPECT_EQ(popup, owner);
    // The main window is disabled although the popup, not the frame, owns the box.
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(IsWindowEnabled(frame->m_hWnd));
    DestroyWindow(popup);
}

TEST_F(AppTest, NestedWaitCursorsRestoreTheCursorOnlyAtTheEnd)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        WaitCursorScope outer;
        EXPECT_EQ(wait, GetCursor());
        {
            WaitCursorScope inner;
            EXPECT_EQ(2, app.m_nWaitCursorCount);
            // Stands for code that changes the cursor during the wait; Restore has to bring the
            // wait cursor back.
            SetCursor(arrow);
            WaitCursorScope::Restore();
            EXPECT_EQ(wait, GetCursor());
        }
        // One scope is still open, so the count is 1 and the wait cursor stays.
        EXPECT_EQ(wait, GetCursor());
    }
    EXPECT_EQ(0, app.m_nWaitCursorCount);
    EXPECT_EQ(arrow, GetCursor());
    // One decrement too many must leave the count at 0, or the next wait scope would start from
    // -1.
    app.ChangeWaitCursor(-1);
    EXPECT_EQ(0, app.m_nWaitCursorCount);
}

TEST_F(AppTest, AboutBoxOpensCentredOverTheMainWindow)
{
    RECT main, about = {};
    GetWindowRect(frame->m_hWnd, &main);
    std::string caption, version;
    WithModalWindow([] { CAboutDlg().DoModal(); },
                    [&](HWND dialog) -> bool
                    {
                        GetWindowRect(dialog, &about);
                        caption = WindowText(dialog);
                        for (HWND child = GetWindow(dialog, GW_CHILD); child;
                             child = GetWindow(child, GW_HWNDNEXT))
                            if (WindowText(child) == "Quillpad Version 2.0")
                                version = WindowText(child);
                        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                        return true;
                    });
    EXPECT_EQ("About Quillpad", caption);
    EXPECT_EQ("Quillpad Version 2.0", version);
    // The frame spans 100 to 700 and 80 to 480, so its centre is (400, 280). One pixel of
    // tolerance covers the rounding when a size is odd.
    EXPECT_NEAR((main.left + main.right) / 2, (about.left + about.right) / 2, 1);
    EXPECT_NEAR((main.top + main.bottom) / 2, (about.top + about.bottom) / 2, 1);
}

namespace
{
// Tells when it is deleted.
template <class Frame> class WatchedFrame : public Frame
{
public:
    // Keeps a reference, so the flag must outlive the frame; it still can be read after the frame
    // is gone.
    explicit WatchedFrame(bool& deleted) : m_deleted(deleted) {}
    ~WatchedFrame() override { m_deleted = true; }

private:
    bool& m_deleted;
};

constexpr UINT NO_SUCH_RESOURCE = 0x7EEE;
} // namespace

TEST(FrameBuildTest, AFrameThatCannotBeBuiltDeletesItself)
{
    // Leaves the document window further down without a main frame to attach to.
    CTestApp::Get().m_pMainWnd = nullptr;
    bool deleted = false;
    // Allocated with new because a failed BuildFrame deletes the object; the pointer must not be
    // used or deleted after that call.
    auto* frame = new WatchedFrame<CFrameWnd>(deleted);
    EXPECT_FALSE(frame->BuildFrame(NO_SUCH_RESOURCE, FRAME_DEFAULT_STYLE, nullptr, nullptr));
    EXPECT_TRUE(deleted) << "a frame without its menu";

    // Cleared so that the second check cannot pass on the first frame's deletion.
    deleted = false;
    auto* child = new WatchedFrame<CMDIChildWnd>(deleted);
    EXPECT_FALSE(child->BuildFrame(RES_TEXT_TYPE, FRAME_DEFAULT_STYLE, nullptr, nullptr));
    EXPECT_TRUE(deleted) << "a document window without a main frame to live in";
}
