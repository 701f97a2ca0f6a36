#pragma once

#include <windows.h>

#include <vector>

class CCommandLineInfo;
class CDocTemplate;
class CFrameWnd;

// The shell's side of the program: file-type registration, DDE requests on
// the topic "system" and files dropped on the main window.
namespace ShellIntegration
{
void RegisterFileTypes(const std::vector<CDocTemplate*>& templates, bool full);
void UnregisterFileTypes(const std::vector<CDocTemplate*>& templates);

// Splits one of the commands [open("f")], [print("f")] or
// [printto("f","printer","driver","port")] into the request; false for
// anything else.
bool ParseShellCommand(const char* command, CCommandLineInfo& request);
bool ExecuteShellCommand(const char* command);

LRESULT HandleDdeInitiate(CFrameWnd* frame, WPARAM wParam, LPARAM lParam);
// Carries the command out, or keeps it while the window is disabled.
LRESULT HandleDdeExecute(CFrameWnd* frame, WPARAM wParam, LPARAM lParam);
// The window was enabled again: kept commands get their turns, one a message.
void HandleWindowEnabled(CFrameWnd* frame);
LRESULT HandleShellRequestTurn(CFrameWnd* frame, WPARAM wParam, LPARAM lParam);
LRESULT HandleDdeTerminate(CFrameWnd* frame, WPARAM wParam, LPARAM lParam);
LRESULT HandleDroppedFiles(CFrameWnd* frame, WPARAM wParam, LPARAM lParam);
} // namespace ShellIntegration
