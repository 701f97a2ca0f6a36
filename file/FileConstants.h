#pragma once
// Constants of the file layer.

#include <windows.h>

constexpr int PATH_BUFFER = MAX_PATH;        // 260, with the terminating zero
constexpr int PATH_MAX_CHARS = MAX_PATH - 1; // 259

// Added to a file's name while it is written whole, before one rename puts it in
// place; a leftover with it is known to be unfinished.
constexpr const char* UNFINISHED_SUFFIX = ".tmp";
