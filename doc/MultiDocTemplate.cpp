#include "doc/MultiDocTemplate.h"

#include "base/MessageFormat.h"
#include "base/WaitCursorScope.h"
#include "doc/DocServices.h"
#include "doc/Document.h"
#include "res/Resource.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"

#include <algorithm>

DEFINE_CLASS_INFO(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, const ClassInfo* docClass,
                                     const ClassInfo* frameClass, const ClassInfo* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass)
{
    m_listDocuments.reserve(10);
    // A virtual call inside a constructor runs this class's version, even when the object being
    // built is of a derived class.
    LoadResources();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    if (m_hMenuShared)
        DestroyMenu(m_hMenuShared);
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadResources()
{
    CDocTemplate::LoadResources();
    if (m_hMenuShared)
        return;
    HINSTANCE module = CAppServices::ResourceHandle();
    m_hMenuShared = LoadMenuA(module, MAKEINTRESOURCEA(m_nIDResource));
    m_hAccelTable = LoadAcceleratorsA(module, MAKEINTRESOURCEA(m_nIDResource));
}

void CMultiDocTemplate::AttachDocument(CDocument* document)
{
    CDocTemplate::AttachDocument(document);
    m_listDocuments.push_back(document);
}

void CMultiDocTemplate::DetachDocument(CDocument* document)
{
    CDocTemplate::DetachDocument(document);
    // A document that is not in the list leaves it unchanged.
    m_listDocuments.erase(std::remove(m_listDocuments.begin(), m_listDocuments.end(), document),
                          m_listDocuments.end());
}

CDocument* CMultiDocTemplate::OpenDocument(const char* path, bool makeVisible)
{
    CDocServices* app = CDocServices::Current();
    CDocument* document = CreateNewDocument();
    if (!document)
    {
        app->MessageBoxById(STR_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    CFrameWnd* frame;
    {
        ValueForBlock<bool> kept(document->m_bAutoDelete, false);
        frame = CreateNewFrame(document, nullptr);
    }
    if (!frame)
    {
        app->MessageBoxById(STR_FAILED_TO_CREATE_DOC);
        delete document;
        return nullptr;
    }
    if (path)
    {
        WaitCursorScope wait;
        if (!document->OnOpenDocument(path))
        {
            frame->DestroyWindowObject();
            return nullptr;
        }
        document->AssignPath(path, true);
    }
    else
    {
        AssignUntitledTitle(document);
        if (!document->OnNewDocument())
        {
            frame->DestroyWindowObject();
            return nullptr;
        }
        ++m_nUntitledCount;
    }
    ShowNewFrame(frame, document, makeVisible);
    return document;
}

void CMultiDocTemplate::AssignUntitledTitle(CDocument* document)
{
    std::string name = FieldText(FieldDocumentName);
    if (name.empty())
        document->ChangeTitle(LoadResourceString(STR_UNTITLED).c_str());
    else
        document->ChangeTitle((name + std::to_string(m_nUntitledCount + 1)).c_str());
}
