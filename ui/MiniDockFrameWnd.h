#pragma once

#include "ui/FrameWnd.h"

class CControlBar;
class CDockContext;

// The small tool window a floating bar sits in: owned by the bar's frame, with
// a tool-window caption and a close box that hides the bar.
class CMiniDockFrameWnd : public CFrameWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    // Made hidden; the object deletes itself with its window.
    static CMiniDockFrameWnd* Create(CFrameWnd& site, CDockContext& context);
    // The window rectangle around a bar of that size with its client area at
    // topLeft (the rectangle's own top-left lies above and left of it).
    static RECT WindowRectFor(SIZE barSize, POINT topLeft);
    // The rectangle moved onto the screen nearest to it, whole where it fits.
    static RECT OnNearestScreen(RECT rect);

    // Takes bar as its content at windowRect, shown when the bar is.
    void Hold(CControlBar& bar, const RECT& windowRect);
    // Shown while its bar is and nothing keeps it hidden.
    void ShowIfAllowed(bool allowed);

    void BarShownOrHidden(bool show) override;

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitSizeMove(WPARAM wParam, LPARAM lParam);

private:
    CMiniDockFrameWnd(CFrameWnd& site, CDockContext& context);

    CControlBar* Bar() const;

    CFrameWnd& m_site;
    CDockContext& m_context;
    bool m_bAllowed = true;
};
