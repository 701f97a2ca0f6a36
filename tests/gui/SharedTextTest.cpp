/*
 * Checks that several edit windows on one document show the same text while each keeps its own
 * selection and scroll position. The fixture holds an expected text and one expected selection per
 * window. A test makes an edit through window messages, the view or the Replace dialog, works out
 * the resulting text on its own, and passes it to Expect, which moves the other windows' expected
 * places and compares all windows with them. Expect replaces the expected text, so whatever is
 * derived from the text before an edit has to be computed first.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "tests/gui/MdiFixture.h"
#include "tests/support/TextFiles.h"
#include "text/EditView.h"
#include "text/FindReplaceDialog.h"
#include "text/FindReplaceState.h"
#include "text/TextChange.h"

// Lets the test library print a place in a failure. It stays outside the unnamed namespace, where
// argument-dependent lookup would not find it.
std::ostream& operator<<(std::ostream& os, const TextPlace& place)
{
    return os << "[" << place.selStart << ", " << place.selEnd << ")";
}

namespace
{
constexpr unsigned RANDOM_SEED = 24;
constexpr int RANDOM_STEPS = 80;

// The windows of one document and what each of them should show.
class SharedTextTest : public MdiFixture
{
protected:
    void TearDown() override
    {
        // The base class goes first, so its cleanup still runs under the family the test chose.
        // The reset then keeps that choice from reaching the next test, even after a failed
        // assertion.
        MdiFixture::TearDown();
        Platform().family95 = false;
    }

    // A new document given text, or the document opened from the file at path.
    void OpenWindows(const std::string& text, size_t count, const std::string& path = "")
    {
        document = path.empty() ? NewDocument() : docTemplate->OpenDocument(path.c_str(), true);
        ASSERT_NE(nullptr, document);
        if (path.empty())
            SetWindowTextA(View(0), text.c_str());
        // The command goes to the main frame and adds a window to the document just opened, until
        // it has count views.
        while (document->m_listViews.size() < count)
            SendMessageA(main->m_hWnd, WM_COMMAND, CMD_WINDOW_NEW, 0);
        model = text;
        places.clear();
        for (size_t i = 0; i < count; ++i)
            places.push_back(Selection(View(i)));
    }

    // The index is the view's position in the document's list, and places uses the same order.
    // Closing a window shifts both.
    HWND View(size_t index) const { return document->m_listViews.at(index)->m_hWnd; }
    CEditView* EditView(size_t index) const
    {
        return static_cast<CEditView*>(document->m_listViews.at(index));
    }
    static TextPlace Selection(HWND view)
    {
        DWORD start = 0, end = 0;
        // The pointers receive full 32-bit positions; the packed return value has only 16 bits for
        // each.
        SendMessageA(view, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end, 0};
    }
    static std::string FullText(HWND view)
    {
        // One extra character makes room for the terminator, and the resize to the copied length
        // drops it again.
        std::string text(static_cast<size_t>(GetWindowTextLengthA(view)) + 1, '\0');
        text.resize(
            static_cast<size_t>(GetWindowTextA(view, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    static bool CanUndo(HWND view) { return SendMessageA(view, EM_CANUNDO, 0, 0) != 0; }

    // The model's text becomes after, made in window editor, which then has the
    // selection [start, end).
    void Expect(size_t editor, const std::string& after, UINT start, UINT end,
                const std::string& step)
    {
        // Two texts alone do not settle where an edit happened: "aa" becoming "aaa" fits several
        // positions, so the caret after the edit is passed too. This needs the old model, which
        // the next statement overwrites.
        TextChange change = FindTextChange(model.data(), static_cast<UINT>(model.size()),
                                           after.data(), static_cast<UINT>(after.size()), end);
        model = after;
        for (size_t i = 0; i < places.size(); ++i)
            places[i] = i == editor ? TextPlace{start, end, 0} : MovePlace(places[i], change);
        for (size_t i = 0; i < places.size(); ++i)
        {
            ASSERT_EQ(model, FullText(View(i))) << step << ", window " << i;
            ASSERT_EQ(places[i], Selection(View(i))) << step << ", window " << i;
        }
    }

    // As the user does it: the window active, the Replace dialog, its button.
    void ReplaceAllFromTheDialog(size_t window, const char* find, const char* replacement)
    {
        // The menu command sent below reaches the active document window, so the wanted one is
        // activated first.
        SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE,
                     reinterpret_cast<WPARAM>(GetParent(View(window))), 0);
        SendMessageA(main->m_hWnd, WM_COMMAND, CMD_EDIT_REPLACE, 0);
        // The Replace dialog is modeless: the command returns while it is still open, and its
        // object is found through the shared state.
        ASSERT_NE(nullptr, FindReplaceState().pFindReplaceDlg);
        HWND dialog = FindReplaceState().pFindReplaceDlg->m_hWnd;
        SetDlgItemTextA(dialog, edt1, find);
        SetDlgItemTextA(dialog, edt2, replacement);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, psh2)));
    }

    CDocument* document = nullptr;
    std::string model;
    std::vector<TextPlace> places;
};

// The range is half open: [4, 6) with "b" gives start 4, removed 2 and inserted "b".
TextChange Edit(const TextPlace& range, const std::string& inserted)
{
    TextChange change;
    change.start = range.selStart;
    change.removed = range.selEnd - range.selStart;
    change.inserted = inserted;
    return change;
}

std::string Applied(std::string text, const TextChange& change)
{
    return text.replace(change.start, change.removed, change.inserted);
}

// What Undo makes of change, made in before.
TextChange Inverse(const std::string& before, const TextChange& change)
{
    // before must be the text the change was made in. Typing "b" over [4, 6) of "one aab" gives
    // "one bb"; the inverse starts at 4, removes 1 character and puts "aa" back.
    TextChange back;
    back.start = change.start;
    back.removed = static_cast<UINT>(change.inserted.size());
    back.inserted = before.substr(change.start, change.removed);
    return back;
}

// Undo merges adjacent typing of one window: each step starts a new record.
void Select(HWND view, const TextPlace& range)
{
    SendMessageA(view, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(view, EM_SETSEL, range.selStart, range.selEnd);
}

// A range of the model that does not split a line break.
TextPlace RandomRange(std::mt19937& random, const std::string& text, bool empty)
{
    // A position between \r and \n moves behind the \n: in "one aab\r\n", 8 becomes 9 while 7
    // stays.
    auto whole = [&](UINT pos)
    {
        return pos > 0 && pos < text.size() && text[pos - 1] == '\r' ? pos + 1 : pos;
    };
    // The modulus is one more than the size, so the end of the text can be drawn as well.
    UINT a = whole(static_cast<UINT>(random() % (text.size() + 1)));
    UINT b = empty ? a : whole(static_cast<UINT>(random() % (text.size() + 1)));
    return {std::min(a, b), std::max(a, b), 0};
}
} // namespace

// Typing, Clear, Cut, Undo and Replace All in random windows, in random order:
// after every step each window shows the model's text, and each stands where
// it stood in the text; only the window that made the last edit can undo it.
TEST_F(SharedTextTest, RandomEditsInSeveralWindowsKeepOneTextAndEveryCaret)
{
    for (bool family95 : {false, true})
    {
        Platform().family95 = family95;
        // Seeded anew for each family, so both go through the same steps.
        std::mt19937 random(RANDOM_SEED);
        OpenWindows("one aab\r\ntwo bba\r\nthree", 2 + random() % 2);
        const char typed[] = "ab \r";
        const char* replacements[] = {"X", "YZ", "Q\r\nQ"};
        size_t lastEditor = 0;
        bool lastUndoable = false;
        TextChange undo; // what Undo in lastEditor does
        for (int step = 0; step < RANDOM_STEPS; ++step)
        {
            size_t w = random() % places.size();
            std::string name = "95 family " + std::to_string(family95) + ", seed " +
                               std::to_string(RANDOM_SEED) + ", step " + std::to_string(step);
            HWND view = View(w);
            switch (random() % 5)
            {
            case 0: // typing over a selection or at a caret
            {
                TextPlace range = RandomRange(random, model, random() % 3 != 0);
                Select(view, range);
                places[w] = range;
                char c = typed[random() % 4];
                std::string inserted = c == '\r' ? "\r\n" : std::string(1, c);
                SendMessageA(view, WM_CHAR, static_cast<BYTE>(c), 1);
                TextChange edit = Edit(range, inserted);
                // Taken before Expect, while model still holds the text that was typed over.
                undo = Inverse(model, edit);
                Expect(w, Applied(model, edit), edit.End(), edit.End(), name + " typed");
                lastUndoable = true;
                break;
            }
            case 1: // Clear or Cut of a selection
            {
                TextPlace range = RandomRange(random, model, false);
                // Two draws can coincide. Leaving before Select keeps the undo buffer as it was,
                // so the record of the last edit still holds.
                if (range.selStart == range.selEnd)
                    continue;
                Select(view, range);
                places[w] = range;
                SendMessageA(view, random() % 2 ? WM_CLEAR : WM_CUT, 0, 0);
                TextChange edit = Edit(range, "");
                undo = Inverse(model, edit);
                Expect(w, Applied(model, edit), edit.start, edit.start, name + " cleared");
                lastUndoable = true;
                break;
            }
            case 2: // Replace All from the start, with a text the find text cannot begin or end
            {
                std::string find = random() % 2 ? "a" : "b ";
                std::string replacement = replacements[random() % 3];
                // Not done through Select, which would empty the undo buffer: a step that finds
                // nothing must leave the last edit undoable. For the same reason the new selection
                // is recorded at once, since such a step never reaches Expect.
                SendMessageA(view, EM_SETSEL, 0, 0);
                places[w] = {0, 0, 0};
                std::string after;
                size_t from = 0, last = std::string::npos;
                // Builds the expected text by searching the old one, so replacements are not
                // searched again. Replacing "a" by "X" in "one aab" gives "one X", then "one XX";
                // last is 6, the end of the final replacement, where the caret should stand.
                for (size_t at; (at = model.find(find, from)) != std::string::npos;
                     from = at + find.size())
                {
                    after += model.substr(from, at - from) + replacement;
                    last = after.size();
                }
                if (last == std::string::npos)
                    continue;
                after += model.substr(from);
                EditView(w)->OnReplaceAllRequest(find, replacement, true);
                UINT caret = static_cast<UINT>(last);
                Expect(w, after, caret, caret, name + " replaced all " + find);
                lastUndoable = false;
                break;
            }
            case 3: // Undo where the last edit was made, which a second Undo takes back
            {
                for (size_t i = 0; i < places.size(); ++i)
                    ASSERT_EQ(i == lastEditor && lastUndoable, CanUndo(View(i)))
                        << name << ", window " << i;
                if (!lastUndoable)
                    continue;
                // The window drawn for this step is dropped, since only the last editor has
                // something to undo.
                w = lastEditor;
                SendMessageA(View(w), EM_UNDO, 0, 0);
                TextChange taken = undo;
                // Undo is itself undoable, so its inverse is kept for the next time. It restores
                // text as a selection, hence the range from start to End() below.
                undo = Inverse(model, taken);
                Expect(w, Applied(model, taken), taken.start, taken.End(), name + " undone");
                break;
            }
            case 4: // activating another window changes nothing
            {
                SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE,
                             reinterpret_cast<WPARAM>(GetParent(view)), 0);
                ASSERT_EQ(lastUndoable, CanUndo(View(lastEditor))) << name;
                ASSERT_EQ(model, FullText(view)) << name;
                continue;
            }
            }
            // Reached only by steps that changed the text; the others leave through continue and
            // keep the previous editor.
            lastEditor = w;
        }
        // Closing a window leaves the others where they stood.
        SendMessageA(GetParent(View(0)), WM_CLOSE, 0, 0);
        // The closed window was the first, so the remaining places move down together with the
        // views.
        places.erase(places.begin());
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(places[i], Selection(View(i))) << "after closing a window, window " << i;
        document->SetModified(false);
        document->CloseDocument();
    }
}

// A window scrolled down keeps its first shown line of text, whether the other
// window types above it or below it, on both families.
TEST_F(SharedTextTest, AnEditElsewhereKeepsTheTextAWindowShowsOnTop)
{
    for (bool family95 : {false, true})
    {
        Platform().family95 = family95;
        std::string text;
        for (int line = 0; line < 300; ++line)
            text += "line " + std::to_string(line) + "\r\n";
        OpenWindows(text, 2);
        HWND typing = View(0);
        HWND reading = View(1);
        SendMessageA(reading, EM_SETSEL, 30, 30);
        SendMessageA(reading, EM_LINESCROLL, 0, 100);
        auto topText = [&]
        {
            LRESULT line = SendMessageA(reading, EM_GETFIRSTVISIBLELINE, 0, 0);
            LRESULT start = SendMessageA(reading, EM_LINEINDEX, line, 0);
            // Nine characters take in the \r, which shows that the line number ends there.
            return FullText(reading).substr(static_cast<size_t>(start), 9);
        };
        ASSERT_EQ("line 100\r", topText());

        SendMessageA(typing, EM_SETSEL, 0, 0);
        for (char c : std::string("new\r"))
            SendMessageA(typing, WM_CHAR, static_cast<BYTE>(c), 1);
        EXPECT_EQ("line 100\r", topText()) << "typed above, 95 family " << family95;
        EXPECT_EQ(101, SendMessageA(reading, EM_GETFIRSTVISIBLELINE, 0, 0));
        EXPECT_EQ(30u + 5, Selection(reading).selStart) << "the caret moves with its text";

        int end = GetWindowTextLengthA(typing);
        SendMessageA(typing, EM_SETSEL, end, end);
        for (char c : std::string("end"))
            SendMessageA(typing, WM_CHAR, static_cast<BYTE>(c), 1);
        EXPECT_EQ("line 100\r", topText()) << "typed below, 95 family " << family95;
        // Compared as a bool, so a failure does not print two texts of nearly 2900 characters.
        EXPECT_TRUE(FullText(typing) == FullText(reading)) << "one text in both windows";
        document->SetModified(false);
        document->CloseDocument();
    }
}

// Replace All in one window leaves the other where its text went: at the top or
// scrolled down, its caret in the change or before it, opened from a file and
// left alone, resized meanwhile, on both families.
TEST_F(SharedTextTest, AReplaceAllLeavesTheOtherWindowWhereItsTextWent)
{
    std::string text;
    for (int line = 0; line < 300; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    const UINT line100 = static_cast<UINT>(text.find("line 100"));
    const UINT line250 = static_cast<UINT>(text.find("line 250"));
    struct Case
    {
        const char* name;
        TextPlace selection;
        // A character position, not a line number, so it can be moved by an edit like a caret.
        UINT shownAt;
        bool opened; // from a file, then left alone: where it stands is known
        bool resized;
        const char* find;
    };
    const Case cases[] = {
        {"at the top, its caret where the change begins", {0, 0, 0}, 0, false, false, "line"},
        {"at the top, its caret before the change", {2, 2, 0}, 0, false, false, "ne 1"},
        {"scrolled down into the change", {line100, line100 + 4, 0}, line100, false, false, "line"},
        {"scrolled down below the change", {line250, line250, 0}, line250, false, false, "ne 1"},
        {"opened from a file", {0, 0, 0}, 0, true, false, "ne 1"},
        {"opened from a file, resized", {0, 0, 0}, 0, true, true, "ne 1"},
    };
    ScratchDirectory scratch;
    const std::string path = scratch.Create("lines.txt", text);
    for (bool family95 : {false, true})
        for (const Case& c : cases)
        {
            Platform().family95 = family95;
            std::string name = std::string(c.name) + ", 95 family " + std::to_string(family95);
            OpenWindows(text, 2, c.opened ? path : "");
            // For an opened file the second window edits, so the one left alone is the window the
            // file was opened in.
            const size_t editor = c.opened ? 1 : 0;
            HWND other = View(1 - editor);
            if (c.resized)
                MoveWindow(GetParent(other), 0, 0, 300, 200, TRUE);
            if (!c.opened)
            {
                SendMessageA(other, EM_SETSEL, c.selection.selStart, c.selection.selEnd);
                // EM_LINESCROLL moves by a number of lines, so the current top line is subtracted
                // from the wanted one.
                SendMessageA(other, EM_LINESCROLL, 0,
                             SendMessageA(other, EM_LINEFROMCHAR, c.shownAt, 0) -
                                 SendMessageA(other, EM_GETFIRSTVISIBLELINE, 0, 0));
            }
            TextPlace before = c.selection;
            before.firstShown = c.shownAt;
            places = {c.selection, c.selection};
            places[editor] = {0, 0, 0};
            std::string after;
            size_t from = 0, last = 0;
            for (size_t at; (at = model.find(c.find, from)) != std::string::npos;
                 from = at + strlen(c.find))
                last = (after += model.substr(from, at - from) + "ROW").size();
            after += model.substr(from);
            // Worked out here as well because Expect keeps its own change to itself and replaces
            // model.
            TextChange change =
                FindTextChange(model.data(), static_cast<UINT>(model.size()), after.data(),
                               static_cast<UINT>(after.size()), static_cast<UINT>(last));

            // Puts the caret at the start, so the replacement covers the whole text as the
            // expected result does.
            EditView(editor)->SetSelection(0, 0);
            ReplaceAllFromTheDialog(editor, c.find, "ROW");
            Expect(editor, after, static_cast<UINT>(last), static_cast<UINT>(last), name);
            UINT shown = MovePlace(before, change).firstShown;
            // Both sides are line numbers in the text after the edit, so the moved position only
            // has to lie in the top line, not begin it.
            EXPECT_EQ(SendMessageA(other, EM_LINEFROMCHAR, shown, 0),
                      SendMessageA(other, EM_GETFIRSTVISIBLELINE, 0, 0))
                << name;
            document->SetModified(false);
            document->CloseDocument();
        }
}
