/*
 * Forces one fixed window style before the base class sees the request.
 */
#include "ui/ChildFrm.h"

DEFINE_CREATABLE_CLASS(CChildFrame, CMDIChildWnd)

bool CChildFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style = static_cast<LONG>(CHILD_FRAME_STYLE);
    return CMDIChildWnd::PreCreateWindow(cs);
}
