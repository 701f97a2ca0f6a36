/*
 * Extends the base template with a document list and with one menu and one accelerator table that
 * it lends out through SharedMenu and SharedAccelerators.
 */
#pragma once

#include "doc/DocTemplate.h"

// A template that holds any number of documents at once.
class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_CLASS_INFO()

public:
    CMultiDocTemplate(UINT resourceId, const ClassInfo* docClass, const ClassInfo* frameClass,
                      const ClassInfo* viewClass);
    ~CMultiDocTemplate() override;

    // Plain pointers: the template's destructor does not delete these documents.
    std::vector<CDocument*> m_listDocuments;
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
    // Detaching a document does not lower this, so a closed document's number is not given out
    // again.
    int m_nUntitledCount = 0;

    void LoadResources() override;
    size_t DocumentCount() const override { return m_listDocuments.size(); }
    // The index must be below DocumentCount(); it is not checked.
    CDocument* DocumentAt(size_t index) const override { return m_listDocuments[index]; }
    void AttachDocument(CDocument* document) override;
    void DetachDocument(CDocument* document) override;
    CDocument* OpenDocument(const char* path, bool makeVisible) override;
    void AssignUntitledTitle(CDocument* document) override;
    HMENU SharedMenu() const override { return m_hMenuShared; }
    HACCEL SharedAccelerators() const override { return m_hAccelTable; }
};
