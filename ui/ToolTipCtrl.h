#pragma once

#include <windows.h>
#include <commctrl.h>

#include "base/Wnd.h"

// The platform's tool-tip control. The thread keeps one, owned by the
// top-level window of the bar that last asked for it.
class CToolTipCtrl : public CWnd
{
    DECLARE_CLASS_INFO()

public:
    // The thread's control for owner, made (again) when there is none for it;
    // null if it cannot be made.
    static CToolTipCtrl* ForOwner(HWND owner);
    // The thread's control, or null while it has no window.
    static CToolTipCtrl* Current();
    static void DestroyCurrent();

    void Activate(bool on);
    bool HasTool(const TOOLINFOA& tool);
    bool AddTool(const TOOLINFOA& tool);
    void DeleteTool(const TOOLINFOA& tool);
    void RelayEvent(const MSG& msg);
    void BringToTop();

private:
    static CToolTipCtrl& ThreadInstance();
    bool Create(HWND owner);
};
