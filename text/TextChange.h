#pragma once

#include <windows.h>

#include <string>

// One edit of a text: the bytes [start, start + removed) became inserted.
struct TextChange
{
    UINT start = 0;
    UINT removed = 0;
    std::string inserted;

    bool IsEmpty() const { return removed == 0 && inserted.empty(); }
    // Where the edit ends in the new text.
    UINT End() const { return start + static_cast<UINT>(inserted.size()); }
};

// Where a window stands in its text: its selection and the first character it shows.
struct TextPlace
{
    UINT selStart = 0;
    UINT selEnd = 0;
    UINT firstShown = 0;

    bool operator==(const TextPlace& other) const
    {
        return selStart == other.selStart && selEnd == other.selEnd &&
               firstShown == other.firstShown;
    }
};

// The change that turns before into after, found from both ends. Where a run of
// equal characters lets it lie in several places, it ends at hint (the caret of
// the window that made it) when it can.
TextChange FindTextChange(const char* before, UINT beforeLength, const char* after,
                          UINT afterLength, UINT hint);

// The place after change: what lies before the change stays, what lies after it
// moves by the change's length, and a selection the change overlaps (a caret
// where text is inserted, too) becomes a caret at the change's end.
TextPlace MovePlace(const TextPlace& place, const TextChange& change);
