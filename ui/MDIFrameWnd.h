#pragma once

#include "ui/FrameWnd.h"

class CMDIChildWnd;

// The frame around the MDI client; document windows live inside it.
class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    HWND m_hWndMDIClient = nullptr;

    CFrameWnd* ActiveChild(bool* maximized = nullptr) override;
    CMDIChildWnd* ActiveDocumentWindow(bool* maximized = nullptr);
    void RefreshTitle(bool addDocument) override;
    void ShowTitle(const std::string& title) override;
    // While a document window comes into being, the frame's title is composed and
    // the MDI client's edge set once, when the window is there: each title or edge on
    // the way would repaint the whole frame.
    class NewWindowHold
    {
    public:
        explicit NewWindowHold(CMDIFrameWnd& frame) : m_frame(frame)
        {
            ++m_frame.m_nNewWindowHolds;
        }
        ~NewWindowHold()
        {
            if (--m_frame.m_nNewWindowHolds > 0)
                return;
            m_frame.RefreshTitle(true);
            m_frame.UpdateClientEdge(nullptr);
        }
        NewWindowHold(const NewWindowHold&) = delete;
        NewWindowHold& operator=(const NewWindowHold&) = delete;

    private:
        CMDIFrameWnd& m_frame;
    };
    // The MDI client shows its sunken edge unless the active window is maximized and
    // has none; asking, when given, changes it only while it is the active one.
    // Whether it changed.
    bool UpdateClientEdge(const CMDIChildWnd* asking);
    // While the bars are brought up to date, the MDI client is asked once for its
    // active window: every update handler asks again, and none activates another.
    class ActiveWindowHold
    {
    public:
        explicit ActiveWindowHold(CWnd* main);
        ~ActiveWindowHold();
        ActiveWindowHold(const ActiveWindowHold&) = delete;
        ActiveWindowHold& operator=(const ActiveWindowHold&) = delete;

    private:
        HWND m_hFrame = nullptr;
    };
    // Any change of the active window, or of its state, is asked again.
    void ForgetActiveWindow() { m_bActiveKnown = false; }
    bool HasOwnTitle() const { return !m_strOwnTitle.empty(); }
    // Makes the platform compose the caption again from the maximized window's.
    void ShowOwnTitleAgain();
    void RefreshMenu(HMENU menu) override;
    HMENU FindWindowMenu(HMENU menuBar) const;
    // Shows menuBar with its window popup through the MDI client.
    void SetMdiMenu(HMENU menuBar, HMENU windowPopup);

    bool RouteCommand(UINT id, int code, void* extra, HandlerProbe* probe) override;
    bool ReceiveCommand(WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool CreateClientArea(CREATESTRUCTA* cs, CreationContext* context) override;

    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnDdeInitiate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDdeExecute(WPARAM wParam, LPARAM lParam);
    LRESULT OnDdeTerminate(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
    LRESULT OnShellRequestTurn(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    LRESULT OnDevModeChange(WPARAM wParam, LPARAM lParam);

    void OnCmdWindowNew();
    bool OnCmdWindowArrange(UINT id);
    void OnUpdateWindowCommand(CCmdUI* ui);

private:
    void ShowFloatingBars();
    std::string m_strOwnTitle; // what the frame last titled itself
    int m_nNewWindowHolds = 0;
    int m_nActiveWindowHolds = 0;
    bool m_bActiveKnown = false;
    HWND m_hActiveKnown = nullptr;
    BOOL m_bActiveKnownMaximized = FALSE;
};
