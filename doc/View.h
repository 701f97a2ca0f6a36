#pragma once

#include "doc/Document.h"
#include "ui/FrameView.h"

class CDC;
class CFrameWnd;
class CPreviewView;
struct PrintJobInfo;

// A window that shows a document.
class CView : public CFrameView
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    ~CView() override;

    CDocument* m_pOwnerDoc = nullptr;

    CDocument* GetDocument() const override { return m_pOwnerDoc; }

    virtual void InitialUpdate();
    void ViewActivated(bool activate, CFrameView* activated, CFrameView* deactivated) override;
    void FrameActivated(int state, CFrameWnd* frame) override;
    virtual void DocumentUpdated(CView* sender, LPARAM hint, CObject* hintObject);

    // Printing hooks, run page by page by a print job or a preview.
    // PreparePage is also the context preparation for painting (no record then).
    virtual void PreparePage(CDC* dc, PrintJobInfo* info);
    // What the base view's PreparePage does with a record. The print layer,
    // which defines the record, gives it; this layer cannot look inside one.
    using PageRule = void (*)(PrintJobInfo& info);
    static void SetBasePageRule(PageRule rule) { s_basePageRule = rule; }
    virtual void Draw(CDC* dc);
    virtual bool PrepareJob(PrintJobInfo& info);
    virtual void BeginJob(CDC* dc, PrintJobInfo& info);
    virtual void RenderPage(CDC* dc, PrintJobInfo& info);
    virtual void EndJob(CDC* dc, PrintJobInfo& info);
    virtual void EndPreview(CDC* dc, PrintJobInfo& info, POINT point, CPreviewView* preview);

    bool RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe) override;
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);

    bool OnCmdPane(UINT id);
    void OnUpdatePane(CCmdUI* ui);

private:
    static PageRule s_basePageRule;
};
