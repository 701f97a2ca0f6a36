/*
 * Builds the main window's toolbar and status bar and reports the toolbar's state to a callback.
 * OnCreate sets the order: base frame, both bars, dock bars, then docking the toolbar.
 * RestoreToolbar and CurrentToolbarState carry the same placement and visibility in opposite
 * directions, so a reported state can be restored later.
 */
#include "ui/MainFrm.h"

#include "res/Resource.h"
#include "ui/DockBar.h"

DEFINE_CLASS_INFO(CMainFrame, CMDIFrameWnd)
DEFINE_DISPATCH_TABLE(CMainFrame, CMDIFrameWnd, OnMessage<&CMainFrame::OnCreate>(WM_CREATE),
                      OnCommandHandled<&CMainFrame::OnCmdToolbarToggle>(CMD_VIEW_TOOLBAR))

namespace
{
constexpr DWORD TOOLBAR_STYLE = WS_CHILD | WS_VISIBLE | BAR_ALIGN_TOP | BAR_BORDER_BOTTOM;
constexpr DWORD STATUS_BAR_STYLE = WS_CHILD | WS_VISIBLE | BAR_ALIGN_BOTTOM | BAR_BORDER_TOP;
// The count passed to SetPanes is written out as 4 and must change along with this list.
constexpr UINT STATUS_INDICATORS[] = {0, IND_CAPS, IND_NUM, IND_SCRL};
} // namespace

bool CMainFrame::CreateToolBar()
{
    if (m_mainToolBar.Create(this, TOOLBAR_STYLE, WID_TOOLBAR) &&
        m_mainToolBar.LoadToolbarResource(RES_MAIN_FRAME))
        return true;
    OutputDebugStringA("Failed to create toolbar\n");
    return false;
}

bool CMainFrame::CreateStatusBar()
{
    if (m_mainStatusBar.Create(this, STATUS_BAR_STYLE, WID_STATUS_BAR) &&
        m_mainStatusBar.SetPanes(STATUS_INDICATORS, 4))
        return true;
    OutputDebugStringA("Failed to create status bar\n");
    return false;
}

LRESULT CMainFrame::OnCreate(WPARAM wParam, LPARAM lParam)
{
    // Returning -1 from WM_CREATE makes Windows destroy the window, so a failed bar fails the
    // whole main window.
    if (CMDIFrameWnd::OnCreate(wParam, lParam) == -1)
        return -1;
    if (!CreateToolBar() || !CreateStatusBar())
        return -1;
    m_mainToolBar.SetBarStyle(m_mainToolBar.GetBarStyle() | BAR_TOOLTIPS | BAR_FLYBY |
                              BAR_SIZE_DYNAMIC);
    m_mainToolBar.EnableDocking(BAR_ALIGN_ANY);
    // The dock bars must exist before the toolbar can be put into one.
    CDockBar::CreateDockBars(this);
    CDockBar::DockBar(this, &m_mainToolBar);
    return 0;
}

void CMainFrame::RestoreToolbar(const ToolbarState& state)
{
    if (CDockContext* context = m_mainToolBar.DockContext())
        context->Place(state.placement);
    if (!state.visible)
        ShowBar(&m_mainToolBar, false, false);
}

ToolbarState CMainFrame::CurrentToolbarState() const
{
    ToolbarState state;
    if (CDockContext* context = m_mainToolBar.DockContext())
        state.placement = context->Placement();
    state.visible = m_mainToolBar.IsVisible();
    return state;
}

void CMainFrame::BarPlacementChanged(CControlBar* bar)
{
    // Other bars are ignored, and the callback is tested because calling an empty std::function
    // throws.
    if (bar == &m_mainToolBar && m_onToolbarChanged)
        m_onToolbarChanged(CurrentToolbarState());
}

bool CMainFrame::OnCmdToolbarToggle(UINT id)
{
    bool handled = OnCmdBarToggle(id);
    BarPlacementChanged(&m_mainToolBar);
    return handled;
}
