#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/Wnd.h"

class CControlBar;
class CDocument;
class CFrameDocument;
class CFrameTemplate;
class CFrameView;
class CView;
struct ClassInfo;

// Handed to a new frame and from there to its view. The frame never looks at
// the document or the last view: they are the view's.
struct CreationContext
{
    const ClassInfo* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CFrameTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    class CFrameWnd* m_pCurrentFrame = nullptr;
};

// A window with a menu, bars, a client pane and a caption that follows the
// active document.
class CFrameWnd : public CWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CFrameWnd();
    ~CFrameWnd() override;

    bool m_bAutoDisable = true;
    int m_nWindow = -1;
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    DWORD m_dwPromptContext = 0;
    CFrameWnd* m_pNextFrame = nullptr;
    std::vector<CControlBar*> m_barList;
    int m_nShowDelay = -1;
    UINT m_nIDHelp = 0;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    CFrameView* m_pCurrentView = nullptr;
    std::string m_strAppTitle;
    UINT m_nIdleWork = 0;
    // Set while this frame shows a print preview; answers whether it may close.
    bool (*m_pfnPreviewClose)(CFrameWnd* frame) = nullptr;

    CFrameWnd* AsFrameWnd() override { return this; }

    // On false the frame object has deleted itself, whatever step failed.
    virtual bool BuildFrame(UINT resourceId, DWORD style, CWnd* parent, CreationContext* context);
    virtual void ShowAndActivate(int showCommand);
    virtual void InitialShow(CFrameDocument* document, bool makeVisible);
    virtual CFrameWnd* ActiveChild(bool* maximized = nullptr);
    CFrameView* CurrentView() const { return m_pCurrentView; }
    void SetCurrentView(CFrameView* view, bool notify = true);
    virtual CFrameDocument* CurrentDocument();

    virtual void RefreshTitle(bool addDocument);
    void ComposeTitle(const char* documentName);
    // ":n" after the document's name in the caption of its n-th window; none
    // while the document has one window.
    std::string WindowNumberSuffix() const;
    // Gives the window the title ComposeTitle made, unless it already has it.
    virtual void ShowTitle(const std::string& title);
    virtual void RefreshMenu(HMENU menu);
    void ScheduleMenuRefresh(HMENU menu);

    void LayoutBars();
    void PlaceBars(UINT firstId, UINT lastId, UINT clientId);
    CControlBar* FindBar(UINT id) const;
    void ShowBar(CControlBar* bar, bool show, bool delay);
    // A bar inside this frame was shown or hidden at once.
    virtual void BarShownOrHidden(bool show);
    // The user moved one of this frame's bars to another edge or off them.
    virtual void BarPlacementChanged(CControlBar*) {}
    void AddBar(CControlBar* bar);
    void RemoveBar(CControlBar* bar);

    static std::string LookupPrompt(UINT id);
    void ShowPrompt(UINT id);
    void ShowPrompt(const char* text);
    virtual CWnd* FindPromptBar();
    bool ShowsPreview() const { return m_pfnPreviewClose != nullptr; }

    static UINT s_msgOldWheel;

    bool RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe) override;
    bool PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    // Runs the frame's own pending title, menu, layout and prompt work.
    void DoPendingIdleWork();

protected:
    virtual bool CreateClientArea(CREATESTRUCTA* cs, CreationContext* context);
    // The common creation steps: default creation, client area, first prompt, layout.
    LRESULT CreateFrameContents(CREATESTRUCTA* cs, CreationContext* context);
    virtual const char* FrameClassName(UINT resourceId);
    bool TranslateOwnAccelerators(MSG* msg);

    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnOldWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);

    bool OnCmdBarToggle(UINT id);
    void OnUpdateBarToggle(CCmdUI* ui);
    void OnUpdateKeyIndicator(CCmdUI* ui);

    void UpdatePopupItems(HMENU popup, bool isSystemMenu);
    void NotifyViewOfActivation(bool active);

    bool m_bStayActive = false;
    bool m_bMenuTracking = false;
    bool m_bInLayout = false;
    // Set once the window is on its way out: it lays out nothing any more.
    bool m_bClosing = false;

private:
    HMENU FindOwnerMenu(HMENU popup) const;
    CFrameView* ViewForActivation();
    bool IsOwnToolWindow(HWND window) const;
};

// The nearest frame around a window (walking up from its parent).
CFrameWnd* FrameOf(CWnd* wnd);
