#pragma once
// Constants of the text layer.

#include <windows.h>

#include "doc/DocConstants.h" // TEXT_LIMIT

constexpr int DEFAULT_TAB_STOPS = 32; // dialog units: 8 average characters

constexpr DWORD EDIT_CONTROL_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                     ES_NOHIDESEL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
// The text view wraps: no horizontal scrolling at all.
constexpr DWORD WRAPPING_STYLE_MASK = ~static_cast<DWORD>(WS_HSCROLL | ES_AUTOHSCROLL);

// An edit that inserts at least 1/WHOLE_TEXT_CHANGE_SHARE of the text reaches
// the document's other windows as a new block of the whole text.
constexpr size_t WHOLE_TEXT_CHANGE_SHARE = 2;

// Find and replace.
constexpr UINT FIND_TEXT_BUFFER = 128;      // the dialog's find and replace boxes: 127 characters
constexpr size_t SORT_KEY_BUFFER = 64;      // sort key of one or two characters
constexpr size_t PRIMARY_WEIGHT_SIZE = 2;   // bytes of one primary weight in a sort key
constexpr int SORT_KEY_SPECIAL_SECTION = 4; // sections before it: primary, diacritic, case, extra
