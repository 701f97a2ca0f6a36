#pragma once

#include "base/AppServices.h"

// Shows the hourglass for the life of the object; scopes nest.
class WaitCursorScope
{
public:
    WaitCursorScope() { CAppServices::Current()->ChangeWaitCursor(1); }
    ~WaitCursorScope() { CAppServices::Current()->ChangeWaitCursor(-1); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

    static void Restore() { CAppServices::Current()->ChangeWaitCursor(0); }
};
