#pragma once

#include <windows.h>
#include <commctrl.h>

#include "base/Wnd.h"

#include <memory>

class CDockBar;
class CDockContext;
class CFrameWnd;

// The layout record a frame hands to its bars with MSG_SIZE_PARENT.
struct SizeParentLayout
{
    RECT rect;    // space still free
    SIZE total;   // size the bars took so far
    bool stretch; // bars stretch along their edge
    HDWP hdwp;    // deferred moves, applied by the frame
};

// A strip along an edge of a frame: toolbar, status bar, dock bar.
class CControlBar : public CWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CControlBar();
    ~CControlBar() override;

    bool m_bAutoDelete = false;
    // Inner margins and the gap between items, at the screen's DPI.
    int m_cxLeftBorder;
    int m_cxRightBorder;
    int m_cyTopBorder;
    int m_cyBottomBorder;
    int m_cxDefaultGap;
    int m_nCount = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CWnd* m_pOwner = nullptr;
    // The dock bar holding this bar; null while the bar sits in its frame directly.
    CDockBar* m_pDockBar = nullptr;

    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD style);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // A bar with a dock style can be dragged to the edges of its frame and off them.
    void EnableDocking(DWORD style);
    CDockContext* DockContext() const { return m_pDockContext.get(); }
    bool IsHorizontal() const;
    bool IsVisible() const;
    // Records a show or hide for the next layout or idle pass.
    void DelayShow(bool show);

    virtual SIZE PreferredSize(bool stretch, bool horizontal);
    virtual void UpdateItems(CFrameWnd* target, bool autoDisable) = 0;
    // Command id of the tool under point (client coordinates), or -1; fills
    // tool when given.
    virtual int HitTestButton(POINT point, TOOLINFOA* tool) const;

    // Shows the prompt of id in the owner frame; -1 takes it away again.
    bool ShowFlyByPrompt(int id);

    // One tool-tip window for the whole thread.
    static void FilterToolTipMessage(MSG* msg);
    static void CancelToolTips(bool keys);
    static void DestroyToolTipWindow();

protected:
    // Registers the bar with its frame; the frame must own the bar's window.
    void AttachToFrame(CFrameWnd* frame);
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;

    // Moves r in by the border strips and the inner margins.
    void CalcInsideRect(RECT& r, bool horizontal) const;
    // The frame whose routing updates this bar's items.
    CFrameWnd* UpdateTarget() const;
    // Updates the child controls of the bar like items.
    void UpdateChildControls(CFrameWnd* target, bool autoDisable);
    virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
    // Border bits that repaint while the window is moved or sized.
    virtual DWORD RepaintedBorders() const;

    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    bool ReceiveCommand(WPARAM wParam, LPARAM lParam) override;
    bool ReceiveNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DWORD m_dwBarStyle = 0;
    DWORD m_dwDockStyle = 0;
    std::unique_ptr<CDockContext> m_pDockContext;
    UINT m_nStateFlags = 0;

    static constexpr UINT STATE_DELAY_HIDE = 1;
    static constexpr UINT STATE_DELAY_SHOW = 2;
    static constexpr UINT STATE_PROMPT_SHOWN = 4;

private:
    // Applies a pending delayed show or hide; answers the window style that results.
    DWORD ApplyDelayedShow();
    DWORD StyleAfterDelayedShow() const;
    void DrawBorders(HDC dc, RECT& r) const;
    void DrawGripper(HDC dc, const RECT& r) const;
    // True when a press at point (client coordinates) may move the bar.
    bool IsDragSpot(POINT point) const;
    void RelayToToolTip(const MSG& msg);
    void TrackFlyBy(const MSG& msg);
    int FlyByHitAtCursor();
    // The top-level window whose activity and tips the bar follows.
    HWND HelpedTopLevel() const;

    int m_nFlyByHit = -1;    // button under the pointer at the last fly-by step
    int m_nPromptShown = -1; // id whose prompt this bar shows
};

// Fills a tool tip's text request: the second '\n' piece of the tool's string.
void AnswerToolTipText(NMHDR* header);
