#pragma once
// Helpers for in-process tests: run a modal step while a timer inspects the
// dialog it opened, and pump the queue the way the message loop does.

#include <windows.h>

#include <functional>
#include <string>

// Runs action (which opens a modal dialog or message box); once a dialog of
// this thread is up, inspect(dialog) runs inside the modal loop and must
// close it.
void WithModalWindow(const std::function<void()>& action,
                     const std::function<void(HWND dialog)>& inspect);

// Dispatches every waiting message, like the loop does between idle passes.
void PumpPending();

std::string WindowText(HWND hWnd);
