#include "doc/QuillpadDoc.h"

#include "file/Archive.h"
#include "text/EditView.h"

DEFINE_CREATABLE_CLASS(CQuillpadDoc, CDocument)
DEFINE_DISPATCH_TABLE(CQuillpadDoc, CDocument)

// The first window's text is the document's; what was typed in another window
// is brought over before it is written.
void CQuillpadDoc::StreamContent(CArchive& archive)
{
    CView* view = FirstView();
    if (!view)
        return;
    if (archive.IsStoring())
        CEditView::BringViewsInStep(this);
    static_cast<CEditView*>(view)->StreamText(archive);
}

bool CQuillpadDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}
