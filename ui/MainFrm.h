#pragma once

#include "ui/MDIFrameWnd.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"

// Quillpad's main window: MDI frame with a toolbar and a status bar.
class CMainFrame : public CMDIFrameWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CStatusBar m_mainStatusBar;
    CToolBar m_mainToolBar;

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);

private:
    bool CreateToolBar();
    bool CreateStatusBar();
};
