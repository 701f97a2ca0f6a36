#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

constexpr int MESSAGE_BUFFER = 256;

// A string resource, read through a buffer of bufferSize characters (0: any
// length). Missing strings give an empty text.
std::string LoadResourceString(UINT id, int bufferSize = MESSAGE_BUFFER);

// Copies pattern with %1..%9 (and %A..%Z for the tenth and later) replaced by
// the arguments; a placeholder without an argument becomes '?'.
std::string FormatPattern(const char* pattern, std::initializer_list<const char*> args);

// Loads message id and formats it.
std::string FormatMessageId(UINT id, std::initializer_list<const char*> args);
