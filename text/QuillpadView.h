#pragma once

#include "text/EditView.h"

// Quillpad's text view: an edit control that always wraps its lines.
class CQuillpadView : public CEditView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    bool PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    // CMD_FILE_PRINT_PREVIEW: the pages in this view's frame.
    void OnPrintPreviewCommand();
};
