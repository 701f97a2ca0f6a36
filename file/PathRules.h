#pragma once

#include <windows.h>

#include <string>

// Path rules shared by every part of the program. Paths hold at most 259
// characters; longer input is cut.

std::string CutPath(const char* path);

// Root directory: "C:\" or "\\server\share\".
std::string GetRootOfPath(const char* path);

// Canonical full path: absolute, dots removed, letter case as stored on disk.
// The result is usable even when ok is false.
std::string MakeFullPath(const char* path, bool* ok = nullptr);

bool SamePath(const char* a, const char* b);

// Target of a shell shortcut; false (and target untouched) for anything else.
bool ResolveShortcut(HWND owner, const char* path, std::string& target);

// The file name as the shell shows it.
std::string DisplayTitle(const char* path, int bufferSize);
