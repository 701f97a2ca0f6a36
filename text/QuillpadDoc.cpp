#include "text/QuillpadDoc.h"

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

// The window edited last holds the newest text; the others are not brought in
// step here, which would rewrite their text at every pause in typing.
void CQuillpadDoc::StoreContentAside(CArchive& archive)
{
    CEditView* view = CEditView::LatestEdited(this);
    if (!view)
        view = static_cast<CEditView*>(FirstView());
    if (view)
        view->StoreTextTo(archive);
}

void CQuillpadDoc::LoadContentAside(CArchive& archive, UINT length)
{
    if (CView* view = FirstView())
        static_cast<CEditView*>(view)->LoadTextFrom(archive, length);
}
