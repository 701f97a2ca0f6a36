#include "text/CtrlView.h"

#include "base/UiConstants.h"

DEFINE_CLASS_INFO(CCtrlView, CView)
DEFINE_DISPATCH_TABLE(CCtrlView, CView, OnMessage<&CCtrlView::OnPaint>(WM_PAINT),
                      OnMessage<&CCtrlView::OnIdleUpdateCmdUI>(MSG_IDLE_UPDATE_UI))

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

// The idle pass is the frame layer's business: a control has no use for it, and
// an edit control holding a large text would convert all of it to answer.
LRESULT CCtrlView::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    return 0;
}
