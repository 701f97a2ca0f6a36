#pragma once
// Constants of the file layer.

#include <windows.h>

constexpr int PATH_BUFFER = MAX_PATH;        // 260, with the terminating zero
constexpr int PATH_MAX_CHARS = MAX_PATH - 1; // 259
