#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/CtrlView.h"
#include "text/SharedText.h"
#include "text/TextConstants.h"
#include "base/Handles.h"

class CArchive;
struct ReplaceAllResult;

// A view that is a multi-line edit control.
class CEditView : public CCtrlView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CEditView();
    ~CEditView() override;

    int m_nTabStops = DEFAULT_TAB_STOPS;
    std::unique_ptr<char[]> m_shadowText;
    UINT m_shadowSize = 0;
    std::vector<UINT> m_aPageStart;
    HFONT m_hPrinterFont = nullptr;
    OwnedFont m_hMirrorFont; // the view's font scaled to the printer, for one job

    // Read access to the text; every AccessText is paired with ReleaseText. An
    // access inside another one reuses the outer one: the text cannot change meanwhile.
    const char* AccessText();
    void ReleaseText();
    UINT TextLength();
    std::string ReadSelection();
    void GetSelection(UINT& start, UINT& end) const;
    void SetSelection(UINT start, UINT end, bool noScroll = false);
    void ReplaceSelection(const char* text, bool undoable);

    // Find and replace; a dialog's requests reach the view that opened it.
    virtual void OnFindRequest(const std::string& find, bool forward, bool matchCase);
    virtual void OnReplaceRequest(const std::string& find, bool forward, bool matchCase,
                                  const std::string& replacement);
    virtual void OnReplaceAllRequest(const std::string& find, const std::string& replacement,
                                     bool matchCase);
    virtual void OnSearchFailed(const std::string& find);
    void OpenFindDialog(bool findOnly);
    void CloseOwnFindDialog();
    bool SearchText(const std::string& find, bool forward, bool matchCase);
    bool SelectionMatches(const std::string& find, bool matchCase);
    bool PrepareReplace();
    // One replacement per match, from the selection (a match) to the end.
    void ReplaceAllByLoop();

    // The file is exactly the bytes of the text, nothing added or converted.
    void StreamText(CArchive& archive);
    void LoadTextFrom(CArchive& archive, UINT length);
    void StoreTextTo(CArchive& archive);
    virtual void ClearText();

    void InitialUpdate() override;
    bool PreCreateWindow(CREATESTRUCTA& cs) override;

    // Printing: the text broken into lines that fit the page width, and into pages.
    bool PrepareJob(PrintJobInfo& info) override;
    void BeginJob(CDC* dc, PrintJobInfo& info) override;
    void PreparePage(CDC* dc, PrintJobInfo* info) override;
    void RenderPage(CDC* dc, PrintJobInfo& info) override;
    void EndJob(CDC* dc, PrintJobInfo& info) override;
    // Draws (unless the clip region is empty) from start; returns where it stopped
    // and sets rect.bottom just below the last line.
    UINT LayOutTextInRect(CDC* dc, RECT& rect, UINT start, UINT stop);
    bool LayOutPagesUpTo(CDC* dc, PrintJobInfo& info);
    static UINT FindLineEnd(const char* text, UINT stop, UINT pos);
    static UINT SkipLineBreak(const char* text, UINT stop, UINT pos);
    static UINT FitTextToWidth(CDC* dc, const int* widths, int cxLine, int tabWidth,
                               const char* text, UINT start, UINT end);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // CMD_FILE_PRINT and CMD_FILE_PRINT_DIRECT.
    void OnPrintCommand(UINT id);
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    bool OnTextChanged();

    void OnCmdUndo();
    void OnCmdCut();
    void OnCmdCopy();
    void OnCmdPaste();
    void OnCmdClear();
    void OnCmdSelectAll();
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateNeedSelection(CCmdUI* ui);
    void OnUpdatePaste(CCmdUI* ui);
    void OnUpdateNeedText(CCmdUI* ui);
    void OnCmdFind();
    void OnCmdReplace();
    void OnCmdRepeat();
    void OnUpdateRepeat(CCmdUI* ui);
    LRESULT OnFindReplaceNotify(WPARAM wParam, LPARAM lParam);

private:
    void ReplaceAtOnce(UINT start, ReplaceAllResult result, OwnedLocalBlock upToLastMatch);
    LRESULT ShowBlockUpToLastMatch(OwnedLocalBlock block);
    LRESULT ReplaceUpToLastMatch(UINT start, ReplaceAllResult& result);
    const char* LockControlText();
    bool HasSelectionForUpdate();
    bool HasTextForUpdate();
    bool CanUndoForUpdate();
    // What the update handlers last asked the control: good until the control
    // handles a message that may change its text, selection or undo buffer.
    struct UpdateAnswers
    {
        bool selectionKnown = false;
        bool hasSelection = false;
        bool textKnown = false;
        bool hasText = false;
        bool undoKnown = false;
        bool canUndo = false;
    };
    UpdateAnswers m_updateAnswers;
    const char* RefreshShadowText();
    static bool LeavesStateAlone(UINT message, WPARAM wParam);
    static bool MovesCaretOnly(UINT message, WPARAM wParam);
    bool TakesSelectionAway(UINT message, WPARAM wParam) const;
    void KnowAnswersAfterTyping(char typed);
    void KnowAnswersAfterReplaceAll(bool hasText);
    void KnowAnswersAfterCaretMove(const UpdateAnswers& before);
    void KnowNothingSelected();
    int m_nMessageDepth = 0;                            // messages to this view being handled
    std::optional<UpdateAnswers> m_answersAfterMessage; // learned inside one
    const char* LockBlock(HLOCAL block);
    HLOCAL ControlBlock();
    void GiveBlock(HLOCAL block, HLOCAL old);
    HLOCAL m_hLockedText = nullptr;
    UINT m_nTextLimit = 0; // what the control took at its creation
    int m_nTextAccesses = 0;
    const char* m_pAccessedText = nullptr;
    UINT m_nAccessedLength = 0;
    bool m_bAccessedLengthKnown = false;

    // ---- the windows of one document show one text ----
    void JoinWindowsOf(CEditView* first);
    void LeaveWindows();
    void ShowText(const std::string& text);
    void ShareOwnChange(UINT caret);
    void ShowEditInOtherWindows();
    void TakeChange(const TextChange& change);
    void ReplaceRange(const TextChange& change, const TextPlace& old);
    TextPlace CurrentPlace();
    void RestorePlace(const TextPlace& place);
    std::shared_ptr<CSharedText> m_sharedText; // with the other windows of the document
    HLOCAL m_hTextBlock = nullptr;             // the control's 8-bit block, once known
    bool m_bBlockSynced = false;               // the control has just copied its text there
    unsigned m_nOwnEdits = 0;                  // the edits this window's control made
    UINT m_nEditCaret = 0;                     // the caret after this window's last edit
    bool m_bTakingChange = false;              // another window's edit is coming in
    std::optional<TextPlace> m_placeToRestore; // where to stand once it is in
    std::optional<TextPlace> m_knownPlace;     // while only given edits moved this window
};

// Holds the text of a view for reading; releases it also when an exception passes.
class TextAccess
{
public:
    explicit TextAccess(CEditView* view) : m_view(view), m_text(view->AccessText()) {}
    ~TextAccess() { m_view->ReleaseText(); }
    TextAccess(const TextAccess&) = delete;
    TextAccess& operator=(const TextAccess&) = delete;

    const char* Text() const { return m_text; }

private:
    CEditView* m_view;
    const char* m_text;
};
