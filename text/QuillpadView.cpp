#include "text/QuillpadView.h"

DEFINE_CREATABLE_CLASS(CQuillpadView, CEditView)
DEFINE_DISPATCH_TABLE(CQuillpadView, CEditView)

bool CQuillpadView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CEditView::PreCreateWindow(cs))
        return false;
    cs.style = static_cast<LONG>(static_cast<DWORD>(cs.style) & WRAPPING_STYLE_MASK);
    return true;
}
