/*
 * Drives the find and replace dialogs against real edit windows: a case fills a view, sends menu
 * commands and button clicks as window messages, then reads back the text, the selection and the
 * count of failed searches. The fixture works on the state object that FindReplaceState() returns,
 * resets it before a case and destroys a dialog left over after it. Its views come from a second
 * document template, whose documents must be closed before the base fixture takes down the main
 * window. The last two cases run Replace All twice over the same text, match by match and at once,
 * and compare the outcomes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/gui/MdiFixture.h"
#include "text/FindReplaceDialog.h"
#include "text/FindReplaceState.h"
#include "base/CmdUI.h"

namespace
{
// The program's text view, counting the beeps of failed searches.
class CBeepCountingView : public CQuillpadView
{
    // Goes with DEFINE_CREATABLE_CLASS below: the template is handed classInfo and creates the
    // view from it, as no code here constructs one.
    DECLARE_CLASS_INFO()

public:
    int m_nBeeps = 0;
    // The count comes on top of the base handler, which still runs, so a case also sees the
    // program's own reaction to a failed search.
    void OnSearchFailed(const std::string& find) override
    {
        ++m_nBeeps;
        CQuillpadView::OnSearchFailed(find);
    }
};

DEFINE_CREATABLE_CLASS(CBeepCountingView, CQuillpadView)

struct Selection
{
    UINT start;
    UINT end;
    bool operator==(const Selection& other) const
    {
        return start == other.start && end == other.end;
    }
};

// GoogleTest prints the operands of a failed comparison with this operator and finds it by
// argument-dependent lookup, so it has to stay in the namespace of Selection. The bracket and the
// parenthesis show that end is the position after the last selected character: {1, 3} prints as
// [1, 3).
std::ostream& operator<<(std::ostream& os, const Selection& s)
{
    return os << "[" << s.start << ", " << s.end << ")";
}

class FindReplaceTest : public MdiFixture
{
protected:
    void SetUp() override
    {
        MdiFixture::SetUp();
        // state is a reference, so this overwrites the shared object itself. Without it the find
        // text and the options of an earlier case in the same process would carry over.
        state = CFindReplaceState();
    }
    void TearDown() override
    {
        // The base TearDown clears the modified flag only for documents of its own template. Those
        // of this template are therefore marked unmodified and closed here, while the main window
        // still exists.
        CMultiDocTemplate& own = BeepTemplate();
        // Walks a copy of the list, because closing a document takes it out of m_listDocuments
        // during the loop.
        for (CDocument* document : std::vector<CDocument*>(own.m_listDocuments))
        {
            document->SetModified(false);
            document->CloseDocument();
        }
        // Checked after the documents are closed: a dialog goes with its view and clears this
        // pointer, so what is still set here has a live window.
        if (state.pFindReplaceDlg)
            DestroyWindow(state.pFindReplaceDlg->m_hWnd);
        MdiFixture::TearDown();
    }

    static CMultiDocTemplate& BeepTemplate()
    {
        // Built on first use and kept until the process ends, so TearDown has to leave its
        // document list empty for the next case. Apart from the view class it takes the same
        // arguments as the template in MdiFixture.
        static CMultiDocTemplate s_template(RES_TEXT_TYPE, &CQuillpadDoc::classInfo,
                                            &CChildFrame::classInfo, &CBeepCountingView::classInfo);
        return s_template;
    }

    CBeepCountingView* NewView(const char* text)
    {
        CDocument* document = BeepTemplate().OpenDocument(nullptr, true);
        // The cast relies on the template creating this view class; a view from the fixture's
        // docTemplate would not fit.
        auto* view = static_cast<CBeepCountingView*>(document->FirstView());
        SetWindowTextA(view->m_hWnd, text);
        // Cleared after the text is set, so that a modified document later in the case proves that
        // a replacement changed it.
        document->SetModified(false);
        return view;
    }

    static std::string TextOf(CEditView* view)
    {
        // One character more than the length, for the terminator that GetWindowTextA writes; the
        // resize then cuts the string to what was copied. For "abc" the buffer holds 4 characters
        // and the result 3.
        std::string text(static_cast<size_t>(GetWindowTextLengthA(view->m_hWnd)) + 1, '\0');
        text.resize(static_cast<size_t>(
            GetWindowTextA(view->m_hWnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    static Selection SelectionOf(CEditView* view)
    {
        Selection s = {};
        view->GetSelection(s.start, s.end);
        return s;
    }

    // The command as the menu or a key gives it: to the main window, routed to the active view.
    void Command(UINT id) { SendMessageA(main->m_hWnd, WM_COMMAND, id, 0); }

    bool Enabled(UINT id)
    {
        // The answer depends on which view is active at the time of the call, so open and activate
        // the view in question first.
        CTestCmdUI ui;
        ui.m_nCommandID = id;
        ui.UpdateThrough(main, true);
        return ui.m_bAllowed;
    }

    CFrameView* ActiveView()
    {
        CFrameWnd* child = main->ActiveChild();
        return child ? child->CurrentView() : nullptr;
    }

    HWND OpenDialog(UINT command)
    {
        // SendMessageA returns after the command is handled, so the state already shows the
        // result. When a dialog of the same kind is up, its existing handle comes back.
        Command(command);
        return state.pFindReplaceDlg ? state.pFindReplaceDlg->m_hWnd : nullptr;
    }

    // The control ids are those of the common dialogs in dlgs.h: edt1 and edt2 are the find and
    // replace boxes, rad1 and rad2 the directions up and down, chx2 match case, IDOK Find Next,
    // psh1 Replace and psh2 Replace All.
    static std::string FindBox(HWND dialog) { return WindowText(GetDlgItem(dialog, edt1)); }

    // What the user does in the dialog: type the texts, tick the boxes, press a button.
    static void Fill(HWND dialog, const char* find, const char* replacement = nullptr)
    {
        SetDlgItemTextA(dialog, edt1, find);
        if (replacement)
            SetDlgItemTextA(dialog, edt2, replacement);
    }
    static void Tick(HWND dialog, int id, bool on)
    {
        // BM_SETCHECK changes the mark without notifying the dialog, so a ticked box has its
        // effect at the next button press.
        SendDlgItemMessageA(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    static void Up(HWND dialog)
    {
        // Checking one radio button by message does not clear the other of its group, so both are
        // set.
        Tick(dialog, rad1, true);
        Tick(dialog, rad2, false);
    }
    static void Press(HWND dialog, int id)
    {
        // This is the notification a clicked button sends to its parent. Sending it directly needs
        // neither focus nor foreground, and the search is done when the call returns.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    // A new view holding text, and Replace All from the Replace dialog's button.
    CBeepCountingView* ReplaceAllIn(const char* text, const char* find, const char* replacement)
    {
        // A fresh text leaves the caret at 0, so the replacement covers all of it.
        CBeepCountingView* view = NewView(text);
        HWND dialog = OpenDialog(CMD_EDIT_REPLACE);
        Fill(dialog, find, replacement);
        Press(dialog, psh2);
        return view;
    }

    // What Replace All leaves that the user can see or undo.
    struct ReplaceAllOutcome
    {
        std::string text;
        Selection selection;
        LRESULT modified, canUndo, firstVisibleLine;
    };

    // The view shows text with a caret from the top, scrolled by the caret or,
    // with topAt, with the line of that position first; then replaceAll runs.
    ReplaceAllOutcome RunReplaceAll(CEditView* view, const std::string& text, UINT caret,
                                    std::optional<UINT> topAt,
                                    const std::function<void()>& replaceAll)
    {
        HWND edit = view->m_hWnd;
        SetWindowTextA(edit, text.c_str());
        // Both runs have to start unmodified, so that the flag read at the end comes from
        // replaceAll alone.
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
        // Scrolling up by the whole line count reaches the top from any position, so the second
        // run does not inherit the scroll position of the first.
        SendMessageA(edit, EM_LINESCROLL, 0, -SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
        view->SetSelection(caret, caret);
        if (topAt)
            SendMessageA(edit, EM_LINESCROLL, 0,
                         SendMessageA(edit, EM_LINEFROMCHAR, *topAt, 0) -
                             SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
        replaceAll();
        return ReplaceAllOutcome{
            TextOf(view), SelectionOf(view), SendMessageA(edit, EM_GETMODIFY, 0, 0),
            SendMessageA(edit, EM_CANUNDO, 0, 0), SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0)};
    }

    // Replace All at once leaves exactly what one replacement per match leaves.
    void ExpectReplaceAllAsTheLoop(CEditView* view, const std::string& text, UINT caret,
                                   std::optional<UINT> topAt, const std::string& find,
                                   const std::string& replacement, bool matchCase,
                                   const std::string& where)
    {
        ReplaceAllOutcome loop =
            RunReplaceAll(view, text, caret, topAt,
                          [&]
                          {
                              // This route passes no dialog, so the state that a button press
                              // would fill is set by hand.
                              state.strFind = find;
                              state.strReplace = replacement;
                              state.bCase = matchCase;
                              state.bNext = true;
                              // PrepareReplace is asked first, and the selection is compared only
                              // if it answers false. If both fail, the loop does not run, and the
                              // run at once must then leave the same outcome.
                              if (view->PrepareReplace() || view->SelectionMatches(find, matchCase))
                                  view->ReplaceAllByLoop();
                          });
        ReplaceAllOutcome atOnce =
            RunReplaceAll(view, text, caret, topAt,
                          [&] { view->OnReplaceAllRequest(find, replacement, matchCase); });
        // A failed ASSERT leaves only this helper, not the test that called it; callers have to
        // look at HasFatalFailure() before they go on.
        ASSERT_EQ(loop.text, atOnce.text) << where;
        ASSERT_EQ(loop.selection, atOnce.selection) << where;
        ASSERT_EQ(loop.modified, atOnce.modified) << where;
        ASSERT_EQ(loop.canUndo, atOnce.canUndo) << where;
        ASSERT_EQ(loop.firstVisibleLine, atOnce.firstVisibleLine) << where;
    }

    CFindReplaceState& state = FindReplaceState();
};
} // namespace

// With [0, 2) selected the search goes on at 1, not at 2, so it finds the overlapping match [1, 3)
// rather than [2, 4).
TEST_F(FindReplaceTest, FindNextAfterASelectedMatchSelectsTheMatchOneCharacterLater)
{
    CBeepCountingView* view = NewView("aaaa");
    view->SetSelection(0, 2);
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("aa", FindBox(dialog)) << "the selection is the first find text";
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{1, 3}), SelectionOf(view));
    EXPECT_EQ(0, view->m_nBeeps);
}

TEST_F(FindReplaceTest, NothingBeyondTheEndsOnlyBeeps)
{
    CBeepCountingView* view = NewView("abc");
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    Fill(dialog, "b");
    // The only match is at 1. From 3 downwards in the text and from 0 upwards there is none, which
    // makes two failed searches, each leaving the caret where it was.
    view->SetSelection(3, 3);
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{3, 3}), SelectionOf(view)) << "no wrap-around";
    view->SetSelection(0, 0);
    Up(dialog);
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{0, 0}), SelectionOf(view));
    EXPECT_EQ(2, view->m_nBeeps);
    EXPECT_TRUE(app.m_boxes.empty());
}

// The selection [1, 3) supplies "aa" as the find text, so nothing is typed. Matches start at 0 and
// 1; only the one at 0 starts before the selection, although it shares a character with it.
TEST_F(FindReplaceTest, BackwardFindsTheNearestMatchStartingBeforeTheCaretEvenOverlapping)
{
    CBeepCountingView* view = NewView("aaa");
    view->SetSelection(1, 3);
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    Up(dialog);
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{0, 2}), SelectionOf(view));
}

TEST_F(FindReplaceTest, ReplaceFirstSelectsThenReplacesAndSelectsTheNext)
{
    CBeepCountingView* view = NewView("one two one two");
    HWND dialog = OpenDialog(CMD_EDIT_REPLACE);
    ASSERT_NE(nullptr, dialog);
    Fill(dialog, "two", "2");
    // Nothing is selected yet, so the first press only finds the match at 4. The second replaces
    // it, which shortens the text by 2 and moves the next match from 12 to 10.
    Press(dialog, psh1);
    EXPECT_EQ("one two one two", TextOf(view));
    EXPECT_EQ((Selection{4, 7}), SelectionOf(view));
    Press(dialog, psh1);
    EXPECT_EQ("one 2 one two", TextOf(view));
    EXPECT_EQ((Selection{10, 13}), SelectionOf(view));
    EXPECT_TRUE(view->GetDocument()->GetModified());
}

TEST_F(FindReplaceTest, ReplaceAllRunsFromTheCaretToTheEndAndCannotBeUndone)
{
    CBeepCountingView* view = NewView("cat cat cat");
    view->SetSelection(4, 4);
    HWND dialog = OpenDialog(CMD_EDIT_REPLACE);
    // The find text differs in case and still matches, as the match case box is not ticked. The
    // match at 0 lies before the caret at 4 and stays.
    Fill(dialog, "CAT", "dog");
    Press(dialog, psh2);
    EXPECT_EQ("cat dog dog", TextOf(view));
    EXPECT_EQ((Selection{11, 11}), SelectionOf(view));
    EXPECT_TRUE(view->GetDocument()->GetModified());
    EXPECT_EQ(0, view->m_nBeeps) << "the last, failing search is silent";
    EXPECT_FALSE(Enabled(CMD_EDIT_UNDO));
    EXPECT_FALSE(Enabled(CMD_EDIT_CUT)) << "a caret, nothing selected";
    EXPECT_TRUE(Enabled(CMD_EDIT_FIND));
    // Goes past the disabled menu command to the edit control itself, whose own undo must have
    // nothing to bring back either.
    SendMessageA(view->m_hWnd, EM_UNDO, 0, 0);
    EXPECT_EQ("cat dog dog", TextOf(view));
}

TEST_F(FindReplaceTest, ReplaceAllOfTheWholeTextByNothingLeavesNothingToFind)
{
    // Both matches vanish and the view is empty, which is what disables Find afterwards.
    EXPECT_EQ("", TextOf(ReplaceAllIn("catcat", "cat", "")));
    EXPECT_FALSE(Enabled(CMD_EDIT_FIND));
    EXPECT_FALSE(Enabled(CMD_EDIT_UNDO));
}

// The three matches become two characters each, 6 in all. As the replacement contains the find
// text, searching it again would find new matches without end.
TEST_F(FindReplaceTest, ReplaceAllNeverSearchesItsOwnReplacements)
{
    EXPECT_EQ("aaaaaa", TextOf(ReplaceAllIn("aaa", "a", "aa")));
}

TEST_F(FindReplaceTest, CaseFollowsTheUsersLocale)
{
    // The bytes are the capital and the small e with acute in code page 1252. The literals are
    // split because a hex escape would swallow the following c, itself a hex digit.
    CBeepCountingView* view = NewView("\xC9"
                                      "cole \xE9"
                                      "cole");
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    Fill(dialog, "\xE9"
                 "COLE");
    // Ignoring case, the first word matches although both its accented and its plain letters
    // differ in case. With the box ticked the search then accepts only the small-letter word at 6,
    // and a third press fails.
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{0, 5}), SelectionOf(view));
    Fill(dialog, "\xE9"
                 "cole");
    Tick(dialog, chx2, true);
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{6, 11}), SelectionOf(view));
    Press(dialog, IDOK);
    EXPECT_EQ(1, view->m_nBeeps);
}

TEST_F(FindReplaceTest, TheFindBoxGetsTheFirstSelectedLineCutTo127Characters)
{
    const std::string longLine(200, 'x');
    CBeepCountingView* view = NewView(("first\r\nsecond\r\n" + longLine).c_str());
    // The first line and its break take 7 characters, so 12 ends inside "second". The long line
    // starts at 15, after 5 + 2 + 6 + 2 characters, and ends at 215.
    view->SetSelection(0, 12);
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    EXPECT_EQ("first", FindBox(dialog));
    // The dialog has to go first: a second Find command would only bring up the open one instead
    // of taking the new selection.
    Press(dialog, IDCANCEL);
    EXPECT_EQ(nullptr, state.pFindReplaceDlg);
    view->SetSelection(15, 215);
    dialog = OpenDialog(CMD_EDIT_FIND);
    EXPECT_EQ(std::string(127, 'x'), FindBox(dialog));
}

TEST_F(FindReplaceTest, OpeningReplaceClosesFindAndKeepsTheFindText)
{
    CBeepCountingView* view = NewView("x abc");
    HWND find = OpenDialog(CMD_EDIT_FIND);
    Fill(find, "abc");
    Press(find, IDOK);
    EXPECT_EQ((Selection{2, 5}), SelectionOf(view));
    HWND replace = OpenDialog(CMD_EDIT_REPLACE);
    // The state holds one dialog pointer, so the Replace dialog takes the place of the Find
    // dialog. Only the Replace dialog has the box edt2, which tells them apart.
    EXPECT_FALSE(IsWindow(find));
    ASSERT_NE(nullptr, replace);
    EXPECT_NE(nullptr, GetDlgItem(replace, edt2)) << "the Replace dialog";
    EXPECT_EQ("abc", FindBox(replace));
    EXPECT_EQ(replace, OpenDialog(CMD_EDIT_REPLACE)) << "the same kind is only brought up";
}

TEST_F(FindReplaceTest, FindNextRepeatsTheLastSearchInAnyWindowButTheDialogStaysWithItsView)
{
    CBeepCountingView* first = NewView("a b c b");
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    Fill(dialog, "b");
    Press(dialog, IDOK);
    EXPECT_EQ((Selection{2, 3}), SelectionOf(first));

    // The new view becomes the active one, with its caret at 0. The repeat command therefore finds
    // the match right at the caret, while the dialog goes on from [2, 3) in the first view.
    CBeepCountingView* second = NewView("b a b");
    ASSERT_EQ(second, ActiveView());
    Command(CMD_EDIT_REPEAT);
    EXPECT_EQ((Selection{0, 1}), SelectionOf(second));

    Press(dialog, IDOK);
    EXPECT_EQ((Selection{6, 7}), SelectionOf(first));
    EXPECT_EQ((Selection{0, 1}), SelectionOf(second));
}

TEST_F(FindReplaceTest, FindAndReplaceNeedTextAndFindNextAlsoAFindText)
{
    CBeepCountingView* view = NewView("");
    EXPECT_FALSE(Enabled(CMD_EDIT_FIND));
    EXPECT_FALSE(Enabled(CMD_EDIT_REPLACE));
    EXPECT_FALSE(Enabled(CMD_EDIT_REPEAT));
    SendMessageA(view->m_hWnd, WM_CHAR, 'x', 1);
    EXPECT_TRUE(Enabled(CMD_EDIT_FIND));
    EXPECT_TRUE(Enabled(CMD_EDIT_REPLACE));
    EXPECT_FALSE(Enabled(CMD_EDIT_REPEAT));
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    Fill(dialog, "x");
    // The caret stands behind the typed x, so this search finds nothing. The find text is kept all
    // the same, and that is enough to enable the repeat command.
    Press(dialog, IDOK);
    EXPECT_TRUE(Enabled(CMD_EDIT_REPEAT));
}

TEST_F(FindReplaceTest, TheDialogGoesWithItsViewAndWithNoOther)
{
    CBeepCountingView* view = NewView("abc");
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    CBeepCountingView* other = NewView("abc");

    // The parent of a view is its child window. The view without the dialog is closed first, since
    // only then can the case show that the dialog outlives it.
    SendMessageA(GetParent(other->m_hWnd), WM_CLOSE, 0, 0);
    EXPECT_NE(nullptr, state.pFindReplaceDlg);
    EXPECT_TRUE(IsWindow(dialog));
    SendMessageA(GetParent(view->m_hWnd), WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, state.pFindReplaceDlg);
    EXPECT_FALSE(IsWindow(dialog));
}

// The keys reach the main window's accelerators first, then the dialog's own navigation.
TEST_F(FindReplaceTest, KeysInTheDialogReachTheAcceleratorsAndTheDialog)
{
    CBeepCountingView* view = NewView("b b");
    HWND dialog = OpenDialog(CMD_EDIT_FIND);
    Fill(dialog, "b");
    Press(dialog, IDOK);
    HWND findBox = GetDlgItem(dialog, edt1);
    SetFocus(findBox);
    // In lParam the low word is the repeat count and the byte above it the scan code of the key.
    MSG f3 = {findBox, WM_KEYDOWN, VK_F3, 0x003D0001, 0, {}};
    // True means that the message was used up and the loop must not dispatch it. F3 repeats the
    // search from [0, 1), where the button press had left the selection.
    EXPECT_TRUE(app.PreFilterMessage(&f3));
    EXPECT_EQ((Selection{2, 3}), SelectionOf(view));
    MSG tab = {findBox, WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {}};
    EXPECT_TRUE(app.PreFilterMessage(&tab));
    EXPECT_NE(findBox, GetFocus());
}

// Building the text once must leave exactly what one replacement per match leaves.
TEST_F(FindReplaceTest, ReplaceAllAtOnceEqualsTheLoopOnRandomTexts)
{
    // A small alphabet makes short find texts match often. Carriage return and line feed are drawn
    // separately, so lone and reversed line ends occur too.
    const std::string alphabet = "aAbs\xDF\xE9\xC9\xAD-\r\n ";
    // The fixed seed and the plain remainders give the same texts in every run, so a failing round
    // can be repeated.
    std::mt19937 random(3);
    auto pick = [&](size_t count)
    {
        std::string s;
        for (size_t i = 0; i < count; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    CBeepCountingView* view = NewView("");
    for (int round = 0; round < 120; ++round)
    {
        // Now and then a text longer than the window, so that it scrolls.
        const std::string text = pick(random() % (round % 10 == 0 ? 2000 : 120));
        // One or two characters, never an empty find text; the replacement may be empty and has at
        // most three.
        const std::string find = pick(1 + random() % 2);
        const std::string replacement = pick(random() % 4);
        const bool matchCase = random() % 2;
        // The caret may also stand at the very end, where nothing is left to replace.
        const UINT caret = static_cast<UINT>(random() % (text.size() + 1));
        ExpectReplaceAllAsTheLoop(view, text, caret, std::nullopt, find, replacement, matchCase,
                                  "text \"" + text + "\" find \"" + find + "\" by \"" +
                                      replacement + "\" caret " + std::to_string(caret));
        if (HasFatalFailure())
            return;
    }
}

// Where the view ends up when matches meet, when a wrap falls beside the last or
// the first match, and when the first match lies off the screen or on its top line.
TEST_F(FindReplaceTest, ReplaceAllAtOnceEqualsTheLoopWhereTheViewIsDecided)
{
    constexpr UINT MATCH_COLUMNS = 20; // before and after the end of a line
    std::string lines;
    for (int line = 0; line < 60; ++line)
        lines += "line " + std::to_string(line) + "\r\n";
    struct Case
    {
        std::string name;
        std::string text;
        UINT caret;
        std::optional<UINT> topAt;
        std::string find;
        std::string replacement;
    };
    // A character position, not a line number: 10 lines of 8 characters and 40 of 9 come before
    // it, which makes 440.
    const UINT line50 = static_cast<UINT>(lines.find("line 50"));
    std::vector<Case> cases = {
        {"matches that meet, replaced by nothing", "xaaa", 0, std::nullopt, "a", ""},
        {"the replaced range on one screen", "one quill two\r\nquill\r\nthree quill", 0,
         std::nullopt, "quill", "pen"},
        {"the first match off the screen", lines + "quill\r\n" + lines + "quill", 0, 0u, "quill",
         "plume"},
        {"scrolled down, the first match above the screen", lines, 3, line50, "line 2",
         "row twenty "},
        {"scrolled down, the first match on the top line", lines, line50, line50, "line", "l"},
    };
    // A word longer than a line is broken where the line is full.
    CBeepCountingView* view = NewView(std::string(400, 'x').c_str());
    // The text has no line break, so the position where the second line starts is the number of x
    // that fit on one line.
    const UINT lineWidth = static_cast<UINT>(SendMessageA(view->m_hWnd, EM_LINEINDEX, 1, 0));
    // Also keeps the unsigned subtraction in the loop below from wrapping around.
    ASSERT_GT(lineWidth, MATCH_COLUMNS) << "a line holds more than the columns tried";
    // If 80 x fit, the columns run from 60 to 100, 41 in all with three cases each. In the third
    // case topAt skips the word and one blank, so it names the first character of the first match.
    for (UINT column = lineWidth - MATCH_COLUMNS; column <= lineWidth + MATCH_COLUMNS; ++column)
    {
        std::string word(column, 'x');
        std::string at = " after " + std::to_string(column) + " x";
        // One replacement is shorter than the match and one three times as long, so the line can
        // wrap later or earlier than before.
        for (const char* replacement : {"q", "quillquillquill"})
            cases.push_back({"the last match" + at + " by " + replacement,
                             lines + "quill\r\n" + word + "quill tiny words", 0, std::nullopt,
                             "quill", replacement});
        // A shorter word may go up to the line before.
        cases.push_back({"the first match on the top line" + at,
                         lines + word + " quill words quill\r\n" + lines, 0,
                         static_cast<UINT>(lines.size() + column + 1), "quill", "q"});
    }
    for (const Case& c : cases)
    {
        ExpectReplaceAllAsTheLoop(view, c.text, c.caret, c.topAt, c.find, c.replacement, true,
                                  c.name);
        // Stops at the first case that differs; its name is in the failure message.
        if (HasFatalFailure())
            return;
    }
}
