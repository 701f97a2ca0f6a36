/*
 * Builds documents, frames and views of one kind from the class records given to the constructor,
 * and passes save, close and idle requests on to that kind's documents. How the documents are held
 * is left to derived classes: the loops here reach them through DocumentCount and DocumentAt. The
 * descriptive texts come from one resource string that is cut into fields on request, so
 * LoadResources must have run before a field can be found.
 */
#include "doc/DocTemplate.h"

#include "base/MessageFormat.h"
#include "doc/DocConstants.h"
#include "doc/Document.h"
#include "file/FileIdentity.h"
#include "ui/FrameWnd.h"

DEFINE_CLASS_INFO(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT resourceId, const ClassInfo* docClass, const ClassInfo* frameClass,
                           const ClassInfo* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClassInfo(frameClass),
      m_pViewClassInfo(viewClass)
{
}

void CDocTemplate::LoadResources()
{
    if (m_strDocStrings.empty())
        m_strDocStrings = LoadResourceString(m_nIDResource, 0);
}

bool CDocTemplate::GetTypeString(std::string& text, TemplateField index) const
{
    text.clear();
    if (m_strDocStrings.empty())
        return false;
    size_t start = 0;
    // Each pass skips one newline. With the fields A, Bc and D in the string, index 1 gives start
    // 2 and end 4, hence "Bc"; index 2 finds no closing newline and takes the rest; index 3 runs
    // out of newlines and returns false with text empty. An empty field that is present still
    // returns true.
    for (int field = 0; field < index; ++field)
    {
        size_t end = m_strDocStrings.find('\n', start);
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
    size_t end = m_strDocStrings.find('\n', start);
    text =
        m_strDocStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

std::string CDocTemplate::FieldText(TemplateField index) const
{
    std::string text;
    GetTypeString(text, index);
    return text;
}

void CDocTemplate::AttachDocument(CDocument* document)
{
    // The document's destructor calls DetachDocument through this pointer, so a template must
    // outlive the documents attached to it.
    document->m_pDocTemplate = this;
}

void CDocTemplate::DetachDocument(CDocument* document)
{
    document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::DocumentOfFile(const char* path) const
{
    for (size_t i = 0; i < DocumentCount(); ++i)
        if (SameFile(DocumentAt(i)->m_strPathName.c_str(), path))
            return DocumentAt(i);
    return nullptr;
}

MatchConfidence CDocTemplate::RateMatch(const char* path, CDocument** alreadyOpen)
{
    *alreadyOpen = DocumentOfFile(path);
    if (*alreadyOpen)
        return MatchConfidence::MatchAlreadyOpen;
    std::string extension = FieldText(FieldFilterExtension);
    if (!extension.empty())
    {
        // The comparison starts at the last dot and ignores case, so the field must hold its own
        // dot: "a.b.TXT" matches ".txt" but not "txt".
        const char* dot = strrchr(path, '.');
        if (dot && lstrcmpiA(dot, extension.c_str()) == 0)
            return MatchConfidence::MatchNative;
    }
    // A different or missing extension lowers the rating but does not rule the path out.
    return MatchConfidence::MatchForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    if (!object)
        return nullptr;
    auto* document = static_cast<CDocument*>(object);
    AttachDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    // The context is a local, so it is valid only during the BuildFrame call below.
    CreationContext context;
    context.m_pNewViewClass = m_pViewClassInfo;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = other;
    CObject* object = m_pFrameClassInfo ? m_pFrameClassInfo->CreateObject() : nullptr;
    if (!object)
        return nullptr;
    auto* frame = static_cast<CFrameWnd*>(object);
    if (!frame->BuildFrame(m_nIDResource, FRAME_DEFAULT_STYLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::ShowNewFrame(CFrameWnd* frame, CDocument* document, bool makeVisible)
{
    frame->InitialShow(document, makeVisible);
}

bool CDocTemplate::PromptSaveAll()
{
    for (size_t i = 0; i < DocumentCount(); ++i)
        if (!DocumentAt(i)->PromptToSave())
            return false;
    return true;
}

void CDocTemplate::CloseAll()
{
    // The loop walks a copy because CloseDocument can delete a document, whose destructor detaches
    // it from this template while the loop is still running.
    std::vector<CDocument*> documents;
    for (size_t i = 0; i < DocumentCount(); ++i)
        documents.push_back(DocumentAt(i));
    for (CDocument* document : documents)
        document->CloseDocument();
}

void CDocTemplate::IdleDocuments()
{
    for (size_t i = 0; i < DocumentCount(); ++i)
        DocumentAt(i)->OnIdle();
}
