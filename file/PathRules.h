#pragma once

#include <windows.h>

#include <string>

// Path rules shared by every part of the program. Paths hold at most 259
// characters; a longer one names no file of ours and is refused, never cut.

std::string CutPath(const char* path);

// Why a path cannot name a file to open or write.
enum class PathProblem
{
    None,
    TooLong,    // it, or its full form, is longer than 259 characters
    Wildcards,  // * or ? make it a pattern, not a name
    DeviceName, // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension
};
PathProblem CheckFilePath(const std::string& path);

// The full path that name (relative, rooted or absolute) gives in folder,
// with "." and ".." parts taken out, worked out from the text alone: it may
// be longer than the platform takes.
std::string JoinPath(const std::string& folder, const std::string& name);

// Root directory: "C:\" or "\\server\share\".
std::string GetRootOfPath(const char* path);

// Canonical full path: absolute, dots removed, letter case as stored on disk.
// The result is usable even when ok is false; a path too long is returned as given.
// Inside a FullPathScope a path already asked about gets the same answer again.
std::string MakeFullPath(const char* path, bool* ok = nullptr);

bool SamePath(const char* a, const char* b);

// Target of a shell shortcut; false (and target untouched) for anything else.
bool ResolveShortcut(HWND owner, const char* path, std::string& target);

// The file name as the shell shows it.
std::string DisplayTitle(const char* path, int bufferSize);

// Offset of the file-name part of path: just after the last '\', '/' or ':'.
size_t FileNameOffset(const std::string& path);

// The user's local application data folder; empty when the platform names none.
std::string LocalAppDataFolder();

// Shortens path in place to at most maxLength characters by leaving out
// directories; atLeastName keeps the file name even when it is longer.
void ShortenPath(std::string& path, int maxLength, bool atLeastName);
