/*
 * Passes the document's reading and writing on to its first view, where the text is kept. With no
 * view, these calls do nothing and report nothing.
 */
#include "text/QuillpadDoc.h"

#include "file/Archive.h"
#include "text/EditView.h"

DEFINE_CREATABLE_CLASS(CQuillpadDoc, CDocument)
DEFINE_DISPATCH_TABLE(CQuillpadDoc, CDocument)

// Every window of the document shows the same text; the first one's is streamed.
void CQuillpadDoc::StreamContent(CArchive& archive)
{
    // The cast is unchecked, so the first view must be a CEditView.
    if (CView* view = FirstView())
        static_cast<CEditView*>(view)->StreamText(archive);
}

bool CQuillpadDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CQuillpadDoc::StoreContentAside(CArchive& archive)
{
    if (CView* view = FirstView())
        static_cast<CEditView*>(view)->StoreTextTo(archive);
}

void CQuillpadDoc::LoadContentAside(CArchive& archive, UINT length)
{
    if (CView* view = FirstView())
        static_cast<CEditView*>(view)->LoadTextFrom(archive, length);
}
