/*
 * Finds the single edit that turns one text into another, and carries a window's selection and
 * first shown position across it. Offsets are in bytes, and MovePlace expects a place measured in
 * the text before the change.
 */
#include "text/TextChange.h"

#include <algorithm>

namespace
{
UINT CommonPrefix(const char* a, const char* b, UINT limit)
{
    UINT n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

UINT CommonSuffix(const char* a, UINT aLength, const char* b, UINT bLength, UINT limit)
{
    UINT n = 0;
    while (n < limit && a[aLength - 1 - n] == b[bLength - 1 - n])
        ++n;
    return n;
}

// A shown position inside the change keeps its distance from the change's start
// as far as the inserted text reaches.
UINT MoveShownPosition(UINT pos, const TextChange& change)
{
    UINT changeEnd = change.start + change.removed;
    UINT grown = static_cast<UINT>(change.inserted.size());
    if (pos < change.start)
        return pos;
    if (pos >= changeEnd)
        return pos - change.removed + grown;
    return change.start + std::min(pos - change.start, grown);
}
} // namespace

TextChange FindTextChange(const char* before, UINT beforeLength, const char* after,
                          UINT afterLength, UINT hint)
{
    UINT common = std::min(beforeLength, afterLength);
    UINT prefix = CommonPrefix(before, after, common);
    // Each match is limited by the shorter text but not by the other match, so the two may
    // overlap; the test below relies on that.
    UINT suffix = CommonSuffix(before, beforeLength, after, afterLength, common);
    UINT start = prefix;
    if (prefix + suffix >= common)
    {
        // Only bytes inserted or only bytes removed: they may sit anywhere
        // between the two ends' matches.
        UINT grown = afterLength - common;
        UINT lowest = common - suffix;
        // For "aa" to "aaa" with hint 2, grown is 1 and the range 0 to 2, so start is 1 and the
        // inserted "a" ends at 2.
        start = hint >= grown ? std::clamp(hint - grown, lowest, prefix) : prefix;
        suffix = common - start;
    }
    TextChange change;
    change.start = start;
    change.removed = beforeLength - start - suffix;
    change.inserted.assign(after + start, afterLength - start - suffix);
    return change;
}

TextPlace MovePlace(const TextPlace& place, const TextChange& change)
{
    UINT changeEnd = change.start + change.removed;
    UINT grown = static_cast<UINT>(change.inserted.size());
    bool caret = place.selStart == place.selEnd;
    TextPlace moved = place;
    moved.firstShown = MoveShownPosition(place.firstShown, change);
    // An edit that only touches the edge of a range leaves the range selected, whereas a caret
    // right where text is inserted falls through to the last case.
    bool after = change.start > place.selEnd || (change.start == place.selEnd && !caret);
    bool before = changeEnd < place.selStart ||
                  (changeEnd == place.selStart && (!caret || change.removed > 0));
    if (after)
        return moved;
    if (before)
    {
        // Subtracting first cannot go below zero, because selStart is at least changeEnd here.
        moved.selStart = place.selStart - change.removed + grown;
        moved.selEnd = place.selEnd - change.removed + grown;
        return moved;
    }
    moved.selStart = moved.selEnd = change.End();
    return moved;
}
