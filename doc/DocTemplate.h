/*
 * Declares a document kind as a resource id, three class records and one string of
 * newline-separated texts, with the operations that create, rate, save and close its documents.
 * Derived classes supply the collection, the opening of a path and the untitled titles; the shared
 * operations build on that collection.
 */
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/CmdTarget.h"
#include "ui/FrameTemplate.h"

class CDocument;
class CFrameWnd;

// Higher values are stronger claims on a path. CDocTemplate::RateMatch itself gives 3, 4 or 5.
enum class MatchConfidence
{
    MatchNone = 0,
    MatchForeign = 3,
    MatchNative = 4,
    MatchAlreadyOpen = 5,
};

// Each value is the number of newlines to skip in m_strDocStrings, so the order must follow the
// resource string: FieldFilterExtension is 4, the fifth field.
enum TemplateField
{
    FieldWindowTitle,
    FieldDocumentName,
    FieldNewTypeName,
    FieldFilterName,
    FieldFilterExtension,
    FieldRegistryId,
    FieldRegistryName,
};

// Describes one kind of document and makes documents of that kind.
class CDocTemplate : public CCmdTarget, public CFrameTemplate
{
    DECLARE_CLASS_INFO()

public:
    ~CDocTemplate() override = default;

    UINT m_nIDResource;
    // When this record is null, CreateNewDocument returns null; a null frame record does the same
    // to CreateNewFrame.
    const ClassInfo* m_pDocClass;
    const ClassInfo* m_pFrameClassInfo;
    const ClassInfo* m_pViewClassInfo;
    std::string m_strDocStrings;
    bool m_bAutoDelete = true;

    virtual void LoadResources();
    virtual size_t DocumentCount() const = 0;
    virtual CDocument* DocumentAt(size_t index) const = 0;
    virtual void AttachDocument(CDocument* document);
    virtual void DetachDocument(CDocument* document);
    virtual bool GetTypeString(std::string& text, TemplateField index) const;
    virtual MatchConfidence RateMatch(const char* path, CDocument** alreadyOpen);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void ShowNewFrame(CFrameWnd* frame, CDocument* document, bool makeVisible);
    virtual bool PromptSaveAll();
    virtual void CloseAll();
    virtual CDocument* OpenDocument(const char* path, bool makeVisible) = 0;
    virtual void AssignUntitledTitle(CDocument* document) = 0;
    virtual void IdleDocuments();

    HMENU SharedMenu() const override { return nullptr; }
    HACCEL SharedAccelerators() const override { return nullptr; }

    // Both found and not empty.
    std::string FieldText(TemplateField index) const;
    // The first document whose file path names (SameFile), or none.
    CDocument* DocumentOfFile(const char* path) const;

protected:
    // Loads no strings: GetTypeString returns false until LoadResources has filled them.
    CDocTemplate(UINT resourceId, const ClassInfo* docClass, const ClassInfo* frameClass,
                 const ClassInfo* viewClass);
};
