#pragma once

#include "app/WinApp.h"

// Shows the hourglass for the life of the object; scopes nest.
class WaitCursorScope
{
public:
    WaitCursorScope() { CWinApp::Current()->ChangeWaitCursor(1); }
    ~WaitCursorScope() { CWinApp::Current()->ChangeWaitCursor(-1); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

    static void Restore() { CWinApp::Current()->ChangeWaitCursor(0); }
};
