#pragma once

#include <windows.h>

#include <string>

#include "text/TextChange.h"

// The text that every window of one document shows. An edit in one window is
// measured against it, and the other windows are given only what changed.
class CSharedText
{
public:
    explicit CSharedText(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }
    // What made text out of the shared text (placed to end at hint where that
    // is a choice); the shared text is text from now on.
    TextChange TakeChange(const char* text, UINT length, UINT hint);

private:
    std::string m_text;
};
