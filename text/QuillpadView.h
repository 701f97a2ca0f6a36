#pragma once

#include "text/EditView.h"

// Quillpad's text view: an edit control that always wraps its lines.
class CQuillpadView : public CEditView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    bool PreCreateWindow(CREATESTRUCTA& cs) override;

    bool PrepareJob(PrintJobInfo& info) override;
    void BeginJob(CDC* dc, PrintJobInfo& info) override;
    void EndJob(CDC* dc, PrintJobInfo& info) override;

protected:
    // CMD_FILE_PRINT_PREVIEW: the pages in this view's frame.
    void OnPrintPreviewCommand();
};
