// The edit view's find and replace: the commands, the dialog's requests and the
// searches they run over the control's text.

#include "text/EditView.h"

#include "app/Platform.h"
#include "app/WaitCursorScope.h"
#include "text/FindReplaceDialog.h"
#include "text/FindReplaceState.h"
#include "text/TextSearch.h"
#include "ui/CmdUI.h"

#include <algorithm>
#include <cstring>

namespace
{
void ActivateAndShow(HWND dialog)
{
    SetActiveWindow(dialog);
    ShowWindow(dialog, SW_SHOW);
}
} // namespace

void CEditView::OnCmdFind()
{
    OpenFindDialog(true);
}

void CEditView::OnCmdReplace()
{
    OpenFindDialog(false);
}

// Repeats the last search with its remembered text, direction and case, without opening a dialog.
// With no remembered text SearchText returns false, so the user just hears the beep.
void CEditView::OnCmdRepeat()
{
    const CFindReplaceState& state = FindReplaceState();
    if (!SearchText(state.strFind, state.bNext, state.bCase))
        OnSearchFailed(state.strFind);
}

void CEditView::OnUpdateRepeat(CCmdUI* ui)
{
    ui->SetEnabled(SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0) > 0 &&
                   !FindReplaceState().strFind.empty());
}

void CEditView::OpenFindDialog(bool findOnly)
{
    CFindReplaceState& state = FindReplaceState();
    if (state.pFindReplaceDlg)
    {
        HWND open = state.pFindReplaceDlg->m_hWnd;
        if (state.bFindOnly == findOnly)
            return ActivateAndShow(open);
        // The shared state has room for one dialog, so one of the other kind is closed before its
        // replacement opens. SendMessageA returns only after the close has been handled.
        SendMessageA(open, WM_CLOSE, 0, 0);
    }
    // The selection becomes the text to look for; only when nothing is selected does the last
    // search text fill the box.
    std::string find = ReadSelection();
    if (find.empty())
        find = state.strFind;
    DWORD flags = FR_HIDEWHOLEWORD | (state.bNext ? FR_DOWN : 0) | (state.bCase ? FR_MATCHCASE : 0);
    state.pFindReplaceDlg =
        CFindReplaceDialog::Open(findOnly, find.c_str(), state.strReplace.c_str(), flags, this);
    // When no dialog could be opened the pointer stays null, so the next command simply tries
    // again.
    if (!state.pFindReplaceDlg)
        return;
    ActivateAndShow(state.pFindReplaceDlg->m_hWnd);
    state.bFindOnly = findOnly;
}

// Only the record of the dialog this process opened is read: the message is
// registered, so any program could send it.
LRESULT CEditView::OnFindReplaceNotify(WPARAM, LPARAM lParam)
{
    CFindReplaceState& state = FindReplaceState();
    CFindReplaceDialog* dialog = state.pFindReplaceDlg;
    // Only the address is compared; lParam is never dereferenced, so a foreign pointer does no
    // harm here.
    if (!dialog || reinterpret_cast<FINDREPLACEA*>(lParam) != &dialog->m_fr)
        return 0;
    DWORD flags = dialog->m_fr.Flags;
    std::string find = dialog->m_szFindText;
    std::string replacement = dialog->m_szReplaceText;
    bool forward = flags & FR_DOWN;
    bool matchCase = flags & FR_MATCHCASE;
    // Closing is tested before the empty search text: a dialog closed with an empty box must still
    // clear the pointer, or OpenFindDialog would go on using its window.
    if (flags & FR_DIALOGTERM)
        state.pFindReplaceDlg = nullptr;
    else if (find.empty())
        return 0;
    else if (flags & FR_FINDNEXT)
        OnFindRequest(find, forward, matchCase);
    else if (flags & FR_REPLACE)
        OnReplaceRequest(find, forward, matchCase, replacement);
    else if (flags & FR_REPLACEALL)
        OnReplaceAllRequest(find, replacement, matchCase);
    return 0;
}

void CEditView::OnFindRequest(const std::string& find, bool forward, bool matchCase)
{
    CFindReplaceState& state = FindReplaceState();
    // The request is stored before searching, so the repeat command can run it again even if this
    // search fails.
    state.strFind = find;
    state.bNext = forward;
    state.bCase = matchCase;
    if (!SearchText(state.strFind, forward, matchCase))
        OnSearchFailed(state.strFind);
}

// Works in two steps: if the selection is not yet a match, the request only finds and selects one,
// and the next request replaces it and moves on to the following match. No beep follows when that
// last search finds nothing.
void CEditView::OnReplaceRequest(const std::string& find, bool forward, bool matchCase,
                                 const std::string& replacement)
{
    CFindReplaceState& state = FindReplaceState();
    state.strFind = find;
    state.strReplace = replacement;
    state.bCase = matchCase;
    state.bNext = forward;
    if (!PrepareReplace())
        return;
    ReplaceSelection(state.strReplace.c_str(), false);
    SearchText(state.strFind, forward, matchCase);
}

void CEditView::OnReplaceAllRequest(const std::string& find, const std::string& replacement,
                                    bool matchCase)
{
    CFindReplaceState& state = FindReplaceState();
    state.strFind = find;
    state.strReplace = replacement;
    state.bCase = matchCase;
    state.bNext = true;
    // PrepareReplace also returns false when it has just selected a match, so the selection is
    // checked again. Only when that fails too was nothing found, and the beep has already sounded.
    if (!PrepareReplace() && !SelectionMatches(state.strFind, matchCase))
        return;
    ReplaceAllFromSelection();
}

void CEditView::OnSearchFailed(const std::string&)
{
    MessageBeep(0);
}

// True means the selection already was a match and may be replaced now. False means a search was
// run instead: it either selected the next match or reported failure.
bool CEditView::PrepareReplace()
{
    const CFindReplaceState& state = FindReplaceState();
    UINT start = 0, end = 0;
    GetSelection(start, end);
    if (start != end && SelectionMatches(state.strFind, state.bCase))
        return true;
    if (!SearchText(state.strFind, state.bNext, state.bCase))
        OnSearchFailed(state.strFind);
    return false;
}

bool CEditView::SelectionMatches(const std::string& find, bool matchCase)
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    // Lengths are compared first, which avoids reading a large selection and ensures that a match
    // is exactly as long as the search text, as the replace code assumes.
    if (find.size() != end - start)
        return false;
    return CompareAsUser(ReadSelection().c_str(), find.c_str(), matchCase) == 0;
}

bool CEditView::SearchText(const std::string& find, bool forward, bool matchCase)
{
    UINT start = 0, end = 0;
    GetSelection(start, end);
    // Searching backward from position 0 has nothing before it to look at.
    if (find.empty() || (!forward && start == 0))
        return false;
    // Tells the forward search that the text at its starting point is the match already selected.
    bool selectionIsMatch = forward && start != end && SelectionMatches(find, matchCase);
    WaitCursorScope wait;
    std::optional<UINT> match;
    {
        // The inner block releases the text before the selection is changed below.
        TextAccess access(this);
        UINT length = static_cast<UINT>(strlen(access.Text()));
        CTextSearch search(access.Text(), length, find, matchCase, Platform().doubleByte);
        // The start is clamped because the length is counted up to the first null character and
        // the search must not begin beyond it.
        match = search.Find(std::min(start, length), forward, selectionIsMatch);
    }
    if (!match)
        return false;
    SetSelection(*match, *match + static_cast<UINT>(find.size()));
    return true;
}

// The text is built once and handed to the control at once: the same text,
// caret, modified flag and empty undo as one replacement per match, but the
// control's cost is paid about once instead of once per match.
void CEditView::ReplaceAllFromSelection()
{
    const CFindReplaceState& state = FindReplaceState();
    UINT start = 0, end = 0;
    GetSelection(start, end);
    UINT limit = static_cast<UINT>(SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
    WaitCursorScope wait;
    std::optional<ReplaceAllResult> result;
    {
        // The access ends with this block, since the replacing below changes the text.
        TextAccess access(this);
        UINT length = static_cast<UINT>(strlen(access.Text()));
        CTextSearch search(access.Text(), length, state.strFind, state.bCase,
                           Platform().doubleByte);
        result = BuildReplaceAll(search, start, state.strReplace, limit);
    }
    // Without a prepared result the matches are replaced one at a time; both ways rely on the
    // selection being the first match.
    if (result)
        ReplaceAtOnce(start, *result);
    else
        ReplaceAllByLoop();
}

// Everything up to the last match goes in with one replacement; the loop's view
// moves are then replayed: it scrolls to each caret in turn, further down each
// time, so the first caret and the last match decide where the view ends up.
void CEditView::ReplaceAtOnce(UINT start, const ReplaceAllResult& result)
{
    const std::string& replacement = FindReplaceState().strReplace;
    UINT findLength = static_cast<UINT>(FindReplaceState().strFind.size());
    // Position of the last match once everything before it is replaced. With "a b a c a", "a" to
    // "xx" and start 0, the result "xx b xx c xx" has 12 characters, so it is 12 - 2 = 10. Below,
    // old positions 0 to 9 - 1 = 8 are swapped for the first 10 new characters.
    UINT lastMatch = start + static_cast<UINT>(result.text.size() - replacement.size());
    if (lastMatch != start)
    {
        LRESULT top = SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
        SetSelection(start, result.end - findLength, true);
        ReplaceSelection(result.text.substr(0, lastMatch - start).c_str(), false);
        // Scrolls back by however many lines the large replacement moved the view, so the replay
        // starts from the original position.
        SendMessageA(m_hWnd, EM_LINESCROLL, 0,
                     top - SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
        UINT firstCaret = start + static_cast<UINT>(replacement.size());
        SetSelection(firstCaret, firstCaret);
        SetSelection(lastMatch, lastMatch + findLength);
    }
    // The last match is replaced on its own, which leaves the caret behind it as the loop would.
    ReplaceSelection(replacement.c_str(), false);
}

// Needs a match selected on entry, as it replaces before it searches. Each search starts at the
// caret behind the inserted text, so replacing "a" with "aa" does not find its own output and the
// loop ends.
void CEditView::ReplaceAllByLoop()
{
    const CFindReplaceState& state = FindReplaceState();
    do
        ReplaceSelection(state.strReplace.c_str(), false);
    while (SearchText(state.strFind, true, state.bCase));
}
