// The main frame's caption is drawn active exactly while the frame is the active
// window: not while another program's window or the frame's own Find dialog is.

#include <gtest/gtest.h>

#include <optional>

#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/support/TestApp.h"
#include "ui/MDIFrameWnd.h"

namespace
{
// Records how the platform is asked to draw the caption.
class CCaptionFrame : public CMDIFrameWnd
{
public:
    std::optional<bool> m_drawnActive;

    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCACTIVATE)
            m_drawnActive = wParam != 0;
        return CMDIFrameWnd::DefaultProc(message, wParam, lParam);
    }
};

class FrameActivationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!RunsAlone())
            GTEST_SKIP() << NEEDS_TO_RUN_ALONE;
        frame = new CCaptionFrame;
        ASSERT_TRUE(frame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr));
        ShowWindow(frame->m_hWnd, SW_SHOW);
        app.m_pMainWnd = frame;
        SetActiveWindow(frame->m_hWnd);
        PumpPending();
    }
    void TearDown() override
    {
        if (frame)
            DestroyMainWindow();
    }

    // A visible pop-up, owned by the frame (as the Find dialog is) or by nobody.
    static HWND MakePopup(HWND owner)
    {
        return CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10,
                               200, 100, owner, nullptr, nullptr, nullptr);
    }

    CTestApp& app = CTestApp::Get();
    CCaptionFrame* frame = nullptr;
};
} // namespace

TEST_F(FrameActivationTest, CaptionIsDrawnActiveOnlyWhileTheFrameIsActive)
{
    ASSERT_EQ(frame->m_hWnd, GetActiveWindow());
    EXPECT_EQ(frame->m_drawnActive, true);

    for (HWND owner : {static_cast<HWND>(nullptr), frame->m_hWnd})
    {
        HWND other = MakePopup(owner);
        SetActiveWindow(other);
        PumpPending();
        ASSERT_EQ(other, GetActiveWindow());
        EXPECT_EQ(frame->m_drawnActive, false) << (owner ? "owned pop-up" : "other window");

        SetActiveWindow(frame->m_hWnd);
        PumpPending();
        EXPECT_EQ(frame->m_drawnActive, true);
        DestroyWindow(other);
    }
}
