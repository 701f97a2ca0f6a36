/*
 * Makes the edit view wrap its lines, and handles the print and print preview commands.
 */
#include "text/QuillpadView.h"

#include "base/AppServices.h"
#include "print/PreviewView.h"
#include "res/Resource.h"

#include <memory>

DEFINE_CREATABLE_CLASS(CQuillpadView, CEditView)
DEFINE_DISPATCH_TABLE(CQuillpadView, CEditView,
                      OnCommandById<&CQuillpadView::OnPrintCommand>(CMD_FILE_PRINT),
                      OnCommandById<&CQuillpadView::OnPrintCommand>(CMD_FILE_PRINT_DIRECT),
                      OnCommand<&CQuillpadView::OnPrintPreviewCommand>(CMD_FILE_PRINT_PREVIEW))

bool CQuillpadView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CEditView::PreCreateWindow(cs))
        return false;
    // Cleared after the base call, so that styles set there go too; a multiline edit control
    // without these two bits wraps at its width.
    cs.style = static_cast<LONG>(static_cast<DWORD>(cs.style) & WRAPPING_STYLE_MASK);
    return true;
}

void CQuillpadView::OnPrintPreviewCommand()
{
    // A false result is reported to the user here and goes no further.
    if (!DoPrintPreview(DLG_PREVIEW_BAR, this, &CPreviewView::classInfo,
                        std::make_unique<PreviewModeState>()))
        CAppServices::Current()->MessageBoxById(STR_COMMAND_FAILED);
}
