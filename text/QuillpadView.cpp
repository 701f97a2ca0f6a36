#include "text/QuillpadView.h"

DEFINE_CREATABLE_CLASS(CQuillpadView, CEditView)
DEFINE_DISPATCH_TABLE(CQuillpadView, CEditView,
    OnCommand<&CQuillpadView::OnPrintCommand>(CMD_FILE_PRINT),
    OnCommand<&CQuillpadView::OnPrintCommand>(CMD_FILE_PRINT_DIRECT))

bool CQuillpadView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CEditView::PreCreateWindow(cs))
        return false;
    cs.style = static_cast<LONG>(static_cast<DWORD>(cs.style) & WRAPPING_STYLE_MASK);
    return true;
}

bool CQuillpadView::PrepareJob(PrintJobInfo& info) { return CEditView::PrepareJob(info); }

void CQuillpadView::BeginJob(CDC* dc, PrintJobInfo& info) { CEditView::BeginJob(dc, info); }

void CQuillpadView::EndJob(CDC* dc, PrintJobInfo& info) { CEditView::EndJob(dc, info); }
