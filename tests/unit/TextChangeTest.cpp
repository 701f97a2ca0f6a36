/*
 * Checks the two calculations that keep several windows on one document in step. FindTextChange
 * compares two texts and describes the edit as a start, a count of removed bytes and the inserted
 * text; MovePlace carries another window's selection and first shown position across such an edit.
 * Both tests run a table of cases, and the streamed text tells which case failed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "text/TextChange.h"

namespace
{
TextChange Change(UINT start, UINT removed, const char* inserted)
{
    TextChange change;
    change.start = start;
    change.removed = removed;
    change.inserted = inserted;
    return change;
}
} // namespace

TEST(TextChangeTest, TheChangeIsFoundFromBothEndsAndEndsAtTheCaretInARun)
{
    struct Case
    {
        const char* before;
        const char* after;
        // The caret's position in the new text, which decides when the edit is ambiguous: an "a"
        // added to "aaa" fits at four places, and a caret at 2 picks start 1, so that the
        // insertion ends at the caret.
        UINT hint;
        UINT start;
        UINT removed;
        const char* inserted;
    };
    const Case cases[] = {
        {"abc", "abXc", 3, 2, 0, "X"},             // typed
        {"abc", "ac", 1, 1, 1, ""},                // deleted
        {"abcdef", "aXYf", 3, 1, 4, "XY"},         // replaced
        {"aaa", "aaaa", 2, 1, 0, "a"},             // typed inside a run: before the caret
        {"aaa", "aaaa", 0, 3, 0, "a"},             // a caret the run cannot reach: the first end
        {"aaaa", "aaa", 1, 1, 1, ""},              // Backspace inside a run
        {"abab", "ababab", 4, 2, 0, "ab"},         // a repeated pair
        {"", "new", 3, 0, 0, "new"},               // into an empty text
        {"gone", "", 0, 0, 4, ""},                 // everything removed
        {"same", "same", 2, 2, 0, ""},             // nothing changed
        {"a\r\nb", "a\r\n\r\nb", 5, 3, 0, "\r\n"}, // Enter after a line break
    };
    for (const Case& c : cases)
    {
        TextChange change = FindTextChange(c.before, static_cast<UINT>(strlen(c.before)), c.after,
                                           static_cast<UINT>(strlen(c.after)), c.hint);
        EXPECT_EQ(c.start, change.start) << c.before << " -> " << c.after;
        EXPECT_EQ(c.removed, change.removed) << c.before << " -> " << c.after;
        EXPECT_EQ(c.inserted, change.inserted) << c.before << " -> " << c.after;
    }
}

TEST(TextChangeTest, OtherWindowsStandWhereTheyStoodInTheText)
{
    struct Case
    {
        const char* what;
        TextPlace place;
        TextChange change;
        // Positions past the edit shift by inserted minus removed: 8 with 2 removed and 4 inserted
        // becomes 10. A selection the edit reaches into collapses to the end of the inserted text,
        // 4 + 3 = 7, and a first shown position inside the removed part goes there too, 10 + 10 =
        // 20.
        TextPlace moved;
    };
    const Case cases[] = {
        {"edit after the caret", {2, 2, 0}, Change(5, 1, "xyz"), {2, 2, 0}},
        {"edit before the caret", {8, 8, 4}, Change(1, 2, "xyzw"), {10, 10, 6}},
        {"insertion at the caret", {4, 4, 0}, Change(4, 0, "ab"), {6, 6, 0}},
        {"deletion ending at the caret", {4, 4, 0}, Change(2, 2, ""), {2, 2, 0}},
        {"deletion from the caret", {4, 4, 0}, Change(4, 3, ""), {4, 4, 0}},
        {"insertion before a selection", {4, 7, 0}, Change(4, 0, "ab"), {6, 9, 0}},
        {"insertion after a selection", {4, 7, 0}, Change(7, 0, "ab"), {4, 7, 0}},
        {"edit inside a selection", {2, 9, 0}, Change(4, 2, "abc"), {7, 7, 0}},
        {"edit over a selection's start", {4, 9, 0}, Change(2, 3, ""), {2, 2, 0}},
        {"first shown line after the edit", {0, 0, 50}, Change(60, 0, "x"), {0, 0, 50}},
        {"first shown line inside a replacement",
         {0, 0, 30},
         Change(10, 40, "0123456789"),
         {0, 0, 20}},
        {"first shown line inside a deletion", {0, 0, 30}, Change(10, 40, ""), {0, 0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.moved, MovePlace(c.place, c.change)) << c.what;
}
