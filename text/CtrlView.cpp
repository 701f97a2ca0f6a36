#include "text/CtrlView.h"

DEFINE_CLASS_INFO(CCtrlView, CView)
DEFINE_DISPATCH_TABLE(CCtrlView, CView, OnMessage<&CCtrlView::OnPaint>(WM_PAINT))

bool CCtrlView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.lpszClass = m_controlClass.c_str();
    if ((static_cast<DWORD>(cs.style) | WS_BORDER) == VIEW_DEFAULT_STYLE)
        cs.style = static_cast<LONG>((m_controlStyle & ~WS_BORDER) |
                                     (static_cast<DWORD>(cs.style) & WS_BORDER));
    return CView::PreCreateWindow(cs);
}

// The control paints itself.
LRESULT CCtrlView::OnPaint(WPARAM, LPARAM)
{
    return Default();
}
