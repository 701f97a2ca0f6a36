/*
 * Puts the constructor's window class into the creation data and swaps the default view style,
 * border aside, for m_controlStyle, which a derived class sets beforehand.
 */
#pragma once

#include <string>

#include "doc/View.h"

// A view that is a platform control.
class CCtrlView : public CView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    explicit CCtrlView(const char* controlClass) : m_controlClass(controlClass) {}

    std::string m_controlClass;
    DWORD m_controlStyle = 0;

    bool PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
};
