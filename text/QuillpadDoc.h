#pragma once

#include "doc/Document.h"

// Quillpad's text document: its text lives in the first view's edit control.
class CQuillpadDoc : public CDocument
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    void StreamContent(CArchive& archive) override;
    bool OnNewDocument() override;
    void StoreContentAside(CArchive& archive) override;
    void LoadContentAside(CArchive& archive, UINT length) override;
};
