#include "doc/QuillpadDoc.h"

#include "text/EditView.h"

DEFINE_CREATABLE_CLASS(CQuillpadDoc, CDocument)
DEFINE_DISPATCH_TABLE(CQuillpadDoc, CDocument)

void CQuillpadDoc::StreamContent(CArchive& archive)
{
    if (CView* view = FirstView())
        static_cast<CEditView*>(view)->StreamText(archive);
}

bool CQuillpadDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
