#pragma once

#include "ui/DockContext.h"
#include "ui/MDIFrameWnd.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"

#include <functional>

// Where the toolbar is and whether it shows, kept between runs.
struct ToolbarState
{
    BarPlacement placement;
    bool visible = true;
};

// Quillpad's main window: MDI frame with a toolbar and a status bar.
class CMainFrame : public CMDIFrameWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CStatusBar m_mainStatusBar;
    CToolBar m_mainToolBar;
    // Told whenever the user moves, shows or hides the toolbar.
    std::function<void(const ToolbarState&)> m_onToolbarChanged;

    void RestoreToolbar(const ToolbarState& state);
    ToolbarState CurrentToolbarState() const;

    void BarPlacementChanged(CControlBar* bar) override;

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    bool OnCmdToolbarToggle(UINT id);

private:
    bool CreateToolBar();
    bool CreateStatusBar();
};
