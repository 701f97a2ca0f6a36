#pragma once

#include "doc/View.h"

// A view whose content can be larger than its window: scroll bars appear when
// the content does not fit, and content smaller than the window can be centred.
class CScrollView : public CView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    int m_nMapMode = MM_TEXT;
    SIZE m_totalLog = {1, 1}; // content size
    SIZE m_pageDev = {0, 0};  // step of a page scroll
    SIZE m_lineDev = {0, 0};  // step of a line scroll
    bool m_bCenter = false;

    // A zero page step is a tenth of the content, a zero line step a tenth of the page.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = {0, 0}, SIZE line = {0, 0});
    POINT GetScrollPosition() const;
    void ScrollToPosition(POINT position);
    // The largest scroll position on each axis.
    POINT ScrollLimit() const;
    // Where the content's origin is in the window: scrolled, and centred on an
    // axis that the window is larger on.
    POINT ContentOrigin() const;
    // The client size the window would have without its scroll bars.
    SIZE ClientSizeWithoutBars() const;

    bool PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    // Shows the bars the content needs and sets their ranges.
    void UpdateBars();
    void ScrollByCode(int bar, UINT code);

    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);

private:
    bool m_bInUpdateBars = false;
};
