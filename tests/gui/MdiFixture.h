#pragma once
// A main frame with the text template, as the program builds them, for tests
// that open documents in-process.

#include <gtest/gtest.h>

#include <vector>

#include "doc/DocManager.h"
#include "doc/Document.h"
#include "doc/MultiDocTemplate.h"
#include "text/QuillpadDoc.h"
#include "res/Resource.h"
#include "tests/gui/GuiSupport.h"
#include "tests/support/TestApp.h"
#include "text/QuillpadView.h"
#include "ui/ChildFrm.h"
#include "ui/MDIFrameWnd.h"

class MdiFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildMainFrame(new CMDIFrameWnd);
        ShowWindow(main->m_hWnd, SW_SHOW);
        UseTextTemplate();
    }

    void BuildMainFrame(CMDIFrameWnd* frame)
    {
        app.ResetScript();
        main = frame;
        ASSERT_TRUE(main->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr));
    }

    // The built frame becomes the main window; documents open with the text template.
    void UseTextTemplate()
    {
        app.m_pMainWnd = main;
        if (!app.m_pDocumentManager)
            app.AddTemplate(new CMultiDocTemplate(RES_TEXT_TYPE, &CQuillpadDoc::classInfo,
                                                  &CChildFrame::classInfo,
                                                  &CQuillpadView::classInfo));
        docTemplate = static_cast<CMultiDocTemplate*>(app.m_pDocumentManager->m_templateList[0]);
    }

    // Unmodified, so that closing asks nothing.
    void TearDown() override
    {
        for (CDocument* document : std::vector<CDocument*>(docTemplate->m_listDocuments))
            document->SetModified(false);
        app.CloseAll();
        DestroyMainWindow();
    }

    CDocument* NewDocument() { return docTemplate->OpenDocument(nullptr, true); }

    CTestApp& app = CTestApp::Get();
    CMDIFrameWnd* main = nullptr;
    CMultiDocTemplate* docTemplate = nullptr;
};
