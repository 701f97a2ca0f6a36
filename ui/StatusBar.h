#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/ControlBar.h"

// One pane of the status bar.
struct StatusPane
{
    UINT nID = 0;      // indicator id; 0 for a plain text pane
    int cxText = 0;    // width of the text area in pixels
    UINT nStyle = 0;   // PANE_* bits
    UINT nPending = 0; // bit 0: the text still has to go to the control
    std::string strText;
};

// The strip along the bottom of the main window: the prompt pane and the key
// indicators, drawn by the platform's status-bar control.
class CStatusBar : public CControlBar
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CStatusBar();

    int m_nLeastHeight = 0;

    bool Create(CFrameWnd* parent, DWORD style, UINT id);
    bool SetPanes(const UINT* ids, int count);

    int PaneIndexOf(UINT id) const;
    UINT PaneStyle(int index) const;
    void PutPaneStyle(int index, UINT style);
    std::string PaneText(int index) const;
    bool PutPaneText(int index, const char* text, bool sendNow = true);
    void PaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void PutPaneInfo(int index, UINT id, UINT style, int width);
    void RefreshPanes(bool updateLayout, bool updateTexts);

    SIZE PreferredSize(bool stretch, bool horizontal) override;
    void UpdateItems(CFrameWnd* target, bool autoDisable) override;

protected:
    DWORD RepaintedBorders() const override;

    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);

private:
    bool IsValidPane(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_panes.size());
    }
    void SendPaneText(int index);
    void LayoutPanes();
    // Fills the panes from ids with the bar's font selected into dc.
    bool FillPanes(HDC dc, const UINT* ids, int count);
    const StatusPane* MessagePane() const;

    std::vector<StatusPane> m_panes;
};
