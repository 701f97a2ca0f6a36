/*
 * Declares the document window that CMDIFrameWnd hosts in its MDI client and offers commands, keys
 * and menu refreshes before acting itself. It replaces the base frame's creation, title, menu and
 * default-procedure steps with its own, while a set of message handlers follows activation, size
 * and destruction.
 */
#pragma once

#include "ui/FrameWnd.h"

class CMDIFrameWnd;

// A document window inside the main frame's MDI client.
class CMDIChildWnd : public CFrameWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    HMENU m_hMenuShared = nullptr;
    // While set, CMDIFrameWnd::ActiveDocumentWindow returns null even if the MDI client reports
    // this window as active, so the frame's commands and keys pass it by.
    bool m_bFakeInactive = false;

    bool BuildFrame(UINT resourceId, DWORD style, CWnd* parent, CreationContext* context) override;
    void ShowAndActivate(int showCommand) override;
    void RefreshTitle(bool addDocument) override;
    // The main frame's RefreshMenu calls this on the active window with activate true, that same
    // window as activated and a null menu.
    void RefreshMenu(bool activate, CMDIChildWnd* activated, HMENU menu);
    CWnd* FindPromptBar() override;
    bool PreTranslateMessage(MSG* msg) override;
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DestroyWindowObject() override;

    CMDIFrameWnd* MainFrame() const;

protected:
    const char* FrameClassName(UINT resourceId) override;
    bool CreateClientArea(CREATESTRUCTA* cs, CreationContext* context) override;

    LRESULT OnNcCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnMdiActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);

private:
    void HandleActivation(bool activate, HWND activated);
    void ShowCaption(const std::string& caption);
    // Whether the MDI client shows its sunken edge, given the active window.
    bool UpdateClientEdge();
    void ForgetActiveWindow();
    bool m_bEdgeAfterView = false; // the frame's edge unless its view draws one
};
