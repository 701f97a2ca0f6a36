/*
 * Declares the window base that ties a view to its document. Activation, document updates and
 * command routing arrive through virtual functions that derived views can override, while the
 * protected handlers take raw message parameters.
 */
#pragma once

#include "ui/Wnd.h"

// Only pointers to these types are needed here, so their headers stay out.
class CDocument;
class CFrameWnd;
struct PrintJobInfo;

// A window that shows a document.
class CView : public CWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    ~CView() override;

    // Null until assigned, so GetDocument() can return null.
    CDocument* m_pOwnerDoc = nullptr;

    CDocument* GetDocument() const { return m_pOwnerDoc; }

    virtual void InitialUpdate();
    virtual void ViewActivated(bool activate, CView* activated, CView* deactivated);
    virtual void FrameActivated(int state, CFrameWnd* frame);
    virtual void DocumentUpdated(CView* sender, LPARAM hint, CObject* hintObject);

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
};
