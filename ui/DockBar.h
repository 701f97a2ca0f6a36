#pragma once

#include <vector>

#include "ui/ControlBar.h"

// A strip along one edge of a frame that holds docked bars, one row (or
// column) per bar. Empty, it takes no space.
class CDockBar : public CControlBar
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CDockBar();

    // The four dock bars of a frame, top, bottom, left, right.
    static void CreateDockBars(CFrameWnd* frame);
    // Docks bar into the frame's dock bar of the same alignment.
    static void DockBar(CFrameWnd* frame, CControlBar* bar);
    // The frame's dock bar with that child id, or null.
    static CDockBar* Find(CFrameWnd* frame, UINT id);

    bool Create(CFrameWnd* frame, DWORD alignment, UINT id);
    void Dock(CControlBar* bar);
    void Undock(CControlBar* bar);

    SIZE PreferredSize(bool stretch, bool horizontal) override;
    void UpdateItems(CFrameWnd*, bool) override {}

protected:
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);

private:
    void PlaceDockedBars(const RECT& strip);

    std::vector<CControlBar*> m_bars;
};
