#pragma once
// Helpers for in-process tests: run a modal step while a timer inspects the
// dialog it opened, and pump the queue the way the message loop does.

#include <windows.h>

#include <functional>
#include <string>

// Runs action (which opens a modal dialog or message box); while a dialog of
// this thread is up, inspect(dialog) runs inside the modal loop until it
// answers true, and then it must have closed the dialog.
void WithModalWindow(const std::function<void()>& action,
                     const std::function<bool(HWND dialog)>& inspect);

// Dispatches every waiting message, like the loop does between idle passes.
void PumpPending();

std::string WindowText(HWND hWnd);

// Destroying a test's main window posts WM_QUIT, which would end the modal
// loops of the next test in the same process.
void DestroyMainWindow();

// Activation is shared by every process of the session: a case that needs its
// window to stay active runs alone (the ctest case GuiAlone) and skips otherwise.
bool RunsAlone();
constexpr const char* NEEDS_TO_RUN_ALONE =
    "needs the foreground: ctest runs it again alone as GuiAlone";
