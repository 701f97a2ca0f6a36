/*
 * These tests drive the text editor through its real windows: they send characters, keys, clicks
 * and commands to edit controls, then check titles, message boxes, saved bytes and menu states.
 * The fixture turns a document and a view index into window handles, and the tests do most of
 * their work through those handles. Documents with several windows are checked for text staying in
 * step, through activation, closing, saving and Replace All. The last two tests ask the main
 * window to update a popup menu and compare its items with the state of the control.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "text/FindReplaceDialog.h"
#include "text/FindReplaceState.h"

#include <dlgs.h>
#include "tests/gui/GuiSupport.h"
#include "tests/gui/MdiFixture.h"
#include "tests/support/TextFiles.h"

namespace
{
// Adds typing, key presses and saved-file reading to the MDI fixture. Views are addressed by their
// position in the document's list, so an index can mean another window once an earlier one has
// closed.
class DocumentTest : public MdiFixture
{
protected:
    void TearDown() override
    {
        MdiFixture::TearDown();
        // The flag is held outside the fixture and outlives a test, so without this reset a test
        // that sets it would change the platform family for those that follow.
        Platform().family95 = false;
    }

    HWND ViewWindow(CDocument* document, size_t index)
    {
        return document->m_listViews.at(index)->m_hWnd;
    }
    HWND FrameWindow(CDocument* document, size_t index)
    {
        // The edit control's parent is the MDI child frame, which carries the title and takes
        // WM_CLOSE.
        return GetParent(ViewWindow(document, index));
    }
    void Type(HWND edit, const char* text)
    {
        // An empty selection at the end of the text makes the characters append. Any selection the
        // caller had set is lost, so callers select after typing, not before.
        int end = GetWindowTextLengthA(edit);
        SendMessageA(edit, EM_SETSEL, end, end);
        // WM_CHAR goes through the control's own typing path, which fills the undo buffer as a
        // user would. The BYTE cast keeps characters above 0x7F from being sign-extended.
        for (const char* p = text; *p; ++p)
            SendMessageA(edit, WM_CHAR, static_cast<BYTE>(*p), 1);
    }
    // The key pressed and released in the control, with Shift held or not.
    static void PressKey(HWND edit, UINT virtualKey, bool shift)
    {
        // A sent WM_KEYDOWN doesn't change the thread's key state, which the control reads to see
        // whether Shift is held. The high bit, 0x80, marks a key as down, and it has to be set
        // before the message goes out.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(edit, WM_KEYDOWN, virtualKey, 1);
        SendMessageA(edit, WM_KEYUP, virtualKey, 1);
        // Shift is let go again, or later keys and clicks in this thread would extend the
        // selection.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    // What saving document writes, read back from a temporary file of that name.
    std::string StoredBytes(CDocument* document, const char* name)
    {
        char path[MAX_PATH];
        GetTempPathA(MAX_PATH, path);
        // GetTempPathA leaves a trailing backslash, so the name can be appended directly.
        lstrcatA(path, name);
        // EXPECT is used because ASSERT can only return from a void function. After a failed save
        // the read and the deletion still run.
        EXPECT_TRUE(document->OnStoreDocument(path));
        std::string bytes = ReadFileBytes(path);
        DeleteFileA(path);
        return bytes;
    }
};
} // namespace

TEST_F(DocumentTest, UntitledNumbersAreNeverGivenBack)
{
    // The counter is read first because its value may not be zero. With 4 before, the documents
    // are Text5, Text6 and Text7: closing Text6 doesn't free its number for the third.
    int before = docTemplate->m_nUntitledCount;
    CDocument* first = NewDocument();
    CDocument* second = NewDocument();
    ASSERT_TRUE(first && second);
    EXPECT_EQ("Text" + std::to_string(before + 1), first->m_strTitle);
    second->CloseDocument();
    CDocument* third = NewDocument();
    EXPECT_EQ("Text" + std::to_string(before + 3), third->m_strTitle);
    EXPECT_EQ(WindowText(FrameWindow(third, 0)), third->m_strTitle);
}

TEST_F(DocumentTest, WindowsOfOneDocumentAreNumberedAndKeptInStep)
{
    CDocument* document = NewDocument();
    ASSERT_NE(nullptr, document);
    Type(ViewWindow(document, 0), "abc");
    EXPECT_TRUE(document->GetModified());

    // The command opens a second window on the same document. With two windows, a title such as
    // Text1 becomes Text1:1 and Text1:2.
    SendMessageA(main->m_hWnd, WM_COMMAND, CMD_WINDOW_NEW, 0);
    ASSERT_EQ(2u, document->m_listViews.size());
    const std::string title = document->m_strTitle;
    EXPECT_EQ(title + ":1", WindowText(FrameWindow(document, 0)));
    EXPECT_EQ(title + ":2", WindowText(FrameWindow(document, 1)));
    EXPECT_EQ("abc", WindowText(ViewWindow(document, 1))) << "a new window shows the text";

    Type(ViewWindow(document, 1), "d");
    // The character typed in the second window is looked for in the first once that one has been
    // activated.
    SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(FrameWindow(document, 0)), 0);
    EXPECT_EQ("abcd", WindowText(ViewWindow(document, 0)));

    // This edit exists only in the window about to close, so the survivor must receive it before
    // the first one goes.
    Type(ViewWindow(document, 0), "e");
    SendMessageA(FrameWindow(document, 0), WM_CLOSE, 0, 0);
    ASSERT_EQ(1u, document->m_listViews.size()) << "closing one of two windows asks nothing";
    EXPECT_TRUE(app.m_boxes.empty());
    // Index 0 now means the window that was second. It holds the last edit, and its title has lost
    // the number because it is alone.
    EXPECT_EQ("abcde", WindowText(ViewWindow(document, 0)));
    EXPECT_EQ(title, WindowText(FrameWindow(document, 0)));
}

TEST_F(DocumentTest, ClosingTheLastWindowOfAModifiedDocumentAsks)
{
    CDocument* document = NewDocument();
    Type(ViewWindow(document, 0), "x");
    HWND frame = FrameWindow(document, 0);
    // The answer must be in place before WM_CLOSE is sent, since the question comes up while that
    // call is still running. Cancel has to leave the frame open.
    app.m_answers = {IDCANCEL};
    SendMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_EQ(1u, app.m_boxes.size());
    EXPECT_EQ("Save changes to " + document->m_strTitle + "?", app.m_boxes[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), app.m_boxes[0].type);
    EXPECT_EQ(static_cast<UINT>(STR_SAVE_CHANGES), app.m_boxes[0].helpId);
    EXPECT_TRUE(IsWindow(frame));

    // No discards the text, and with its last window gone the document leaves the template's list
    // too.
    app.m_answers = {IDNO};
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(docTemplate->m_listDocuments.empty());
}

TEST_F(DocumentTest, TheViewWrapsAndLimitsItsText)
{
    CDocument* document = NewDocument();
    HWND edit = ViewWindow(document, 0);
    DWORD style = static_cast<DWORD>(GetWindowLongA(edit, GWL_STYLE));
    // A multiline edit control wraps its lines only when it has neither horizontal scrolling
    // style, so both must be absent.
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_EQ(0xFFFFF, SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
    EXPECT_TRUE(IsZoomed(FrameWindow(document, 0)));
}

TEST_F(DocumentTest, ShadowCopyServesTheTextWhereTheBufferIsOutOfReach)
{
    CDocument* document = NewDocument();
    auto* view = static_cast<CEditView*>(document->FirstView());
    Platform().family95 = true;
    Type(view->m_hWnd, "hello");
    {
        // The inner block ends the access to the text before more is typed, so the later check
        // covers text that changed after a first read.
        TextAccess access(view);
        EXPECT_STREQ("hello", access.Text());
    }
    EXPECT_EQ(0, SendMessageA(view->m_hWnd, EM_GETMODIFY, 0, 0));
    Type(view->m_hWnd, "!");
    EXPECT_EQ(6u, view->TextLength());
    // "hello!" has six characters, and the seventh place is for the terminating null.
    EXPECT_GE(view->m_shadowSize, 7u);
}

TEST_F(DocumentTest, SavingWritesWhatWasTypedInAnyWindow)
{
    CDocument* document = NewDocument();
    Type(ViewWindow(document, 0), "first");
    SendMessageA(main->m_hWnd, WM_COMMAND, CMD_WINDOW_NEW, 0);
    ASSERT_EQ(2u, document->m_listViews.size());
    // The new window already shows "first", so the leading blank yields "first second". A save
    // that took only one window's own typing would miss half of it.
    Type(ViewWindow(document, 1), " second");

    EXPECT_EQ("first second", StoredBytes(document, "qp-two-windows.txt"));
}

// Replace opened from the second window, typing in the first, Replace All
// through the second window's dialog: nothing typed is lost, on either family.
TEST_F(DocumentTest, EditsInOneWindowSurviveAReplaceAllFromAnother)
{
    for (bool family95 : {false, true})
    {
        Platform().family95 = family95;
        CDocument* document = NewDocument();
        Type(ViewWindow(document, 0), "cat ");
        SendMessageA(main->m_hWnd, WM_COMMAND, CMD_WINDOW_NEW, 0);
        ASSERT_EQ(2u, document->m_listViews.size());
        HWND first = ViewWindow(document, 0);
        HWND second = ViewWindow(document, 1);
        // An empty selection at the start keeps the caret ahead of "cat" when the dialog opens.
        SendMessageA(second, EM_SETSEL, 0, 0);
        SendMessageA(main->m_hWnd, WM_COMMAND, CMD_EDIT_REPLACE, 0);
        CFindReplaceDialog* dialog = FindReplaceState().pFindReplaceDlg;
        ASSERT_NE(nullptr, dialog);

        SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE,
                     reinterpret_cast<WPARAM>(GetParent(first)), 0);
        // The first window now holds "cat typed". If Replace All worked on the second window's
        // older text, the result would be "dog " and the typed word would be gone.
        Type(first, "typed");
        SetDlgItemTextA(dialog->m_hWnd, edt1, "cat");
        SetDlgItemTextA(dialog->m_hWnd, edt2, "dog");
        // In the standard Replace dialog, edt1 is the text to find, edt2 the replacement and psh2
        // the Replace All button.
        SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog->m_hWnd, psh2)));
        DestroyWindow(dialog->m_hWnd);

        EXPECT_EQ("dog typed", StoredBytes(document, "qp-replace-two-windows.txt"))
            << "95 family: " << family95;
        EXPECT_EQ("dog typed", WindowText(first)) << "95 family: " << family95;
        // Clearing the modified flag leaves nothing to ask about on closing, so the second round
        // starts with its own document and dialog.
        document->SetModified(false);
        document->CloseDocument();
    }
}

TEST_F(DocumentTest, SaveAsProposesTheTitleUpToItsFirstBlank)
{
    struct Case
    {
        const char* title;
        const char* proposal;
    };
    // A '#' ends the proposal just as a blank does: "My notes" gives "My.txt" and "a#b" gives
    // "a.txt". "Text7" has neither and is kept whole.
    const Case cases[] = {{"My notes", "My.txt"}, {"Text7", "Text7.txt"}, {"a#b", "a.txt"}};
    constexpr int FILE_NAME_BOX = 0x47C;
    for (const Case& c : cases)
    {
        CDocument* document = NewDocument();
        document->ChangeTitle(c.title);
        std::string proposed;
        // Starts as true so that the check below passes only if SaveWithName itself returned
        // false.
        bool saved = true;
        WithModalWindow([&] { saved = document->SaveWithName(nullptr); },
                        [&](HWND dialog) -> bool
                        {
                            proposed = WindowText(GetDlgItem(dialog, FILE_NAME_BOX));
                            // An empty name box counts as a dialog that isn't ready yet, so
                            // nothing is cancelled until a proposal can be read.
                            if (proposed.empty())
                                return false;
                            // Posted rather than sent, so this callback returns before the dialog
                            // handles the cancel and goes away.
                            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                            return true;
                        });
        EXPECT_EQ(c.proposal, proposed) << c.title;
        EXPECT_FALSE(saved) << "a cancelled Save As saves nothing";
    }
}

// The Edit menu follows the control however its text, selection or undo buffer
// changed since the last update, though the view keeps its answers between
// updates: each state is asked twice, the second time from what it kept.
TEST_F(DocumentTest, EditCommandsFollowEveryChangeOfTheControl)
{
    HWND edit = ViewWindow(NewDocument(), 0);
    auto key = [edit](UINT virtualKey, bool shift)
    {
        PressKey(edit, virtualKey, shift);
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The expected state of each command after the change: true for enabled, false for grayed.
        bool cut, undo, selectAll;
    };
    // The steps share one control and run in order, each starting from the text, selection and
    // undo buffer left by the one before. Moving or removing a step changes what the later ones
    // should expect.
    const Step steps[] = {
        {"a new document", [] {}, false, false, false},
        {"two characters typed", [&] { Type(edit, "ab"); }, false, true, true},
        {"selected by the program", [&] { SendMessageA(edit, EM_SETSEL, 0, 2); }, true, true, true},
        {"the caret moved by a key", [&] { key(VK_RIGHT, false); }, false, true, true},
        {"a modifier alone", [&] { key(VK_SHIFT, false); }, false, true, true},
        {"selected with Shift+Left", [&] { key(VK_LEFT, true); }, true, true, true},
        {"the undo buffer emptied", [&] { SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0); }, true,
         false, true},
        {"clicked at the start",
         [&]
         {
             SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
             SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
         },
         false, false, true},
        {"the text set empty", [&] { SetWindowTextA(edit, ""); }, false, false, false},
        {"typed again", [&] { Type(edit, "ab"); }, false, true, true},
        {"a selection typed over",
         [&]
         {
             // Selects the "a" of "ab" and types over it, leaving "cb" with no selection, so Cut
             // is off while Undo stays on.
             SendMessageA(edit, EM_SETSEL, 0, 1);
             SendMessageA(edit, WM_CHAR, 'c', 1);
         },
         false, true, true},
        {"all of it deleted by backspaces",
         [&]
         {
             // End puts the caret behind "cb", and two backspaces empty the control. Select All
             // then goes off, but Undo stays on because the deletion can still be taken back.
             key(VK_END, false);
             for (int i = 0; i < 2; ++i)
                 SendMessageA(edit, WM_CHAR, '\b', 1);
         },
         false, true, false},
        {"the undo buffer emptied again", [&] { SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0); },
         false, false, false},
    };
    HMENU popup = CreatePopupMenu();
    const UINT items[] = {CMD_EDIT_CUT, CMD_EDIT_UNDO, CMD_EDIT_SELECT_ALL};
    // The order of the items matters: positions 0, 1 and 2 are read back below as Cut, Undo and
    // Select All.
    for (UINT item : items)
        AppendMenuA(popup, MF_STRING, item, "item");
    auto enabled = [popup](int position)
    {
        return !(GetMenuState(popup, position, MF_BYPOSITION) & MF_GRAYED);
    };
    for (const Step& step : steps)
    {
        step.change();
        for (int ask = 0; ask < 2; ++ask)
        {
            // This is the message Windows sends when a menu is about to open, so the items are
            // updated without showing the popup.
            SendMessageA(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
            EXPECT_EQ(step.cut, enabled(0)) << step.what << ": Cut";
            EXPECT_EQ(step.undo, enabled(1)) << step.what << ": Undo";
            EXPECT_EQ(step.selectAll, enabled(2)) << step.what << ": Select All";
        }
    }
    // The popup was never attached to a window, so no window destroys it along with itself.
    DestroyMenu(popup);
}

// After each key that moves the caret, after Delete, Cut and Clear, with Shift
// held and not, from a selection or none, in a control that can be edited or
// not, the edit commands show what the control holds.
TEST_F(DocumentTest, EditCommandsFollowTheControlAfterCaretKeysDeleteCutAndClear)
{
    HWND edit = ViewWindow(NewDocument(), 0);
    SetWindowTextA(edit, "first line\r\nsecond line\r\nthird");
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, CMD_EDIT_CUT, "Cut");
    AppendMenuA(popup, MF_STRING, CMD_EDIT_UNDO, "Undo");
    AppendMenuA(popup, MF_STRING, CMD_EDIT_SELECT_ALL, "Select All");
    // Each call updates the menu before reading it, so calling it also makes the view work out its
    // answers anew.
    auto enabled = [&](int position)
    {
        SendMessageA(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        return !(GetMenuState(popup, position, MF_BYPOSITION) & MF_GRAYED);
    };
    struct Action
    {
        std::string what;
        std::function<void(bool shift)> act;
    };
    std::vector<Action> actions;
    for (UINT key :
         {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_DELETE})
        actions.push_back({"key " + std::to_string(key), [edit, key](bool shift)
                           {
                               PressKey(edit, key, shift);
                           }});
    for (UINT message : {WM_CUT, WM_CLEAR})
        actions.push_back({"message " + std::to_string(message), [edit, message](bool)
                           {
                               SendMessageA(edit, message, 0, 0);
                           }});
    // Eleven actions with eight combinations each make 88 rounds on one control. The text carries
    // over, but each round adds an "x", so positions 14 and 18 stay inside it.
    for (const Action& action : actions)
        for (bool readOnly : {false, true})
            for (bool shift : {false, true})
                for (bool selected : {false, true})
                {
                    Type(edit, "x"); // something to undo
                    // Set after typing, since a read-only control ignores typed characters. It is
                    // lifted at the end of the round so the next "x" gets in.
                    SendMessageA(edit, EM_SETREADONLY, readOnly, 0);
                    // In the initial text the second line starts at 12, after ten characters and a
                    // line break of two, so 14 to 18 selects "cond". Equal ends leave just a
                    // caret.
                    SendMessageA(edit, EM_SETSEL, 14, selected ? 18 : 14);
                    enabled(0); // the view knows the selection before the action
                    action.act(shift);
                    DWORD start = 0, end = 0;
                    // The expected values come from the control itself after the action, so no
                    // table of results is needed. Cut follows the selection alone, also when the
                    // control is read-only.
                    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                 reinterpret_cast<LPARAM>(&end));
                    const std::string what = action.what + (readOnly ? " read-only" : "") +
                                             (shift ? " with Shift" : "") +
                                             (selected ? " from a selection" : "");
                    EXPECT_EQ(start != end, enabled(0)) << what << ": Cut";
                    EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0) != 0, enabled(1))
                        << what << ": Undo";
                    EXPECT_EQ(GetWindowTextLengthA(edit) > 0, enabled(2)) << what << ": Select All";
                    SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
                }
    DestroyMenu(popup);
}
