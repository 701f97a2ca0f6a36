#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "print/DC.h"
#include "print/ScrollView.h"
#include "base/Handles.h"
#include "base/UiConstants.h"

class CDialogBar;
class CFrameWnd;
class CPreviewDC;
struct ClassInfo;
struct PrintJobInfo;

// Called by a frame that shows a preview instead of closing; false keeps the frame.
bool PreviewCloseCallback(CFrameWnd* frame);

// What a frame gives up while it shows a preview, and gets back afterwards.
struct PreviewModeState
{
    UINT m_nMainPaneId = WID_CLIENT_PANE;
    HMENU m_hMenuSaved = nullptr;
    // On entry: the bars to show (bit n: bar 0xE800 + n); afterwards: the bars
    // that were visible before.
    DWORD m_dwBarStates = 1u << (WID_STATUS_BAR - WID_TOOLBAR);
    CFrameView* m_pViewActiveOld = nullptr;
    bool (*m_pfnClosePreview)(CFrameWnd* frame) = PreviewCloseCallback;
    HACCEL m_hAccelSaved = nullptr;
};

// Puts a frame into preview mode or back: bars, menu, accelerators, the main
// pane and the close callback.
void SetPreviewMode(CFrameWnd& frame, bool entering, PreviewModeState& state);

// Shows printView's pages in its frame with the bar of barId; the preview keeps
// state for as long as it lives (also when it closed itself at once).
bool DoPrintPreview(UINT barId, CView* printView, const ClassInfo* previewClass,
                    std::unique_ptr<PreviewModeState> state);

// One page shown by a preview.
struct PreviewPageSlot
{
    RECT rectOnScreen = {}; // page frame in client coordinates
    SIZE sizePaper = {};    // paper size in screen pixels
    SIZE ratioShown = {};   // scale cx / cy; cx 0: not placed yet
    SIZE ratioFit = {};     // the scale that fits the page into its share of the window
};

// The temporary view that takes a frame's place to show the printed pages, one
// or two at a time or one enlarged, drawn by the print view's printing hooks on
// a preview surface.
class CPreviewView : public CScrollView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    enum ZoomState
    {
        ZOOM_OUT = 0,
        ZOOM_MIDDLE = 1,
        ZOOM_IN = 2,
    };

    CPreviewView();
    ~CPreviewView() override;

    CView* m_pOrigView = nullptr;
    CView* m_pPrintView = nullptr;
    std::unique_ptr<CPreviewDC> m_pPreviewDC;
    CDC m_dcPrint;
    std::unique_ptr<PrintJobInfo> m_pJobInfo;
    std::unique_ptr<PreviewModeState> m_pModeState;
    CDialogBar* m_pPreviewBar = nullptr; // deleted with its window
    UINT m_nMaxPages = 2;
    std::vector<PreviewPageSlot> m_pPageSlots;
    int m_nZoomState = ZOOM_OUT;
    UINT m_nPages = 1;
    UINT m_nPagesWhenFit = 1;
    UINT m_nCurrentPage = 1;
    int m_nSecondPageOffset = 0;
    SIZE m_sizePrinterPPI = {};
    OwnedCursor m_hZoomCursor;
    std::string m_strPageStatusShown; // shown again when the window is active again
    bool m_bWindowActive = true;      // a preview starts in the active window

    bool AttachPrintView(CView* view);
    void ClosePreview();
    void GoToPage(UINT page, bool forgetPlacements);
    void ChangeZoom(int state, UINT slot, POINT point);
    void ApplyZoom(UINT slot, POINT point);

    void Draw(CDC* dc) override;
    void ViewActivated(bool activate, CFrameView* activated, CFrameView* deactivated) override;

    virtual SIZE FitRatio(SIZE area, SIZE size);
    virtual void PlacePage(UINT slot);
    virtual void ShowPageStatus(UINT firstPage, UINT pagesShown);
    void SendPrompt(UINT id, const char* text = nullptr);

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);

    void OnCmdClose();
    void OnCmdNumPage();
    void OnCmdNext();
    void OnCmdPrev();
    void OnCmdPrint();
    void OnCmdZoomIn();
    void OnCmdZoomOut();
    void OnUpdateNumPage(CCmdUI* ui);
    void OnUpdateNext(CCmdUI* ui);
    void OnUpdatePrev(CCmdUI* ui);
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnUpdateZoomOut(CCmdUI* ui);

private:
    UINT MinPage() const;
    UINT MaxPage() const;
    // The page range fits a scroll bar that pages through the document.
    bool HasPageScrollRange() const;
    void ShowPageScrollBar();
    bool ShowsPageScrollBar() const;
    SIZE PageAreaSize();
    void ApplyZoomToPage(UINT slot);
    // The slot under point (client coordinates) and the point on its paper; false off the pages.
    bool HitTestPage(POINT point, UINT& slot, POINT& onPaper) const;
    // Draws slot n; false when the page does not exist and drawing stops.
    bool DrawSlot(HDC paint, UINT n, HPEN framePen, HPEN shadowPen);
    // False when the slot's page does not exist (the page count is then known).
    bool DrawPageInSlot(HDC paint, UINT n, HPEN framePen, HPEN shadowPen);
    void RenderSlot(UINT n, POINT origin);
    // The frame work of ending a preview, after the view that started it has had its say.
    void LeavePreview();
};
