#pragma once

#include <windows.h>

#include <string>

#include "base/CmdTarget.h"

class CFrameWnd;

// Object side of a platform window. Windows the program creates keep their
// object for life (permanent); other handles get temporary objects that the
// idle pass releases.
class CWnd : public CCmdTarget
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }

    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    static void ReleaseTemporaryObjects();
    static const MSG& CurrentMessage();

    bool Attach(HWND hWnd);
    HWND Detach();

    bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                  int y, int cx, int cy, HWND parent, HMENU menuOrId, void* param = nullptr);

    // The next window this thread creates (a dialog, say) becomes this object's window.
    void AttachToNextWindow();
    void CancelAttachToNextWindow();

    // Creates an MDI child through the client; the object is attached as in CreateEx.
    bool CreateMdiWindow(HWND mdiClient, MDICREATESTRUCTA& mcs);

    virtual bool PreCreateWindow(CREATESTRUCTA& cs);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool PreTranslateMessage(MSG* msg);
    virtual bool ReceiveCommand(WPARAM wParam, LPARAM lParam);
    virtual bool ReceiveNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The frame this window is, or null: a frame answers for itself.
    virtual CFrameWnd* AsFrameWnd() { return nullptr; }
    // Whether the window's template lets it be centred when it opens.
    virtual bool CanAutoCenter() const { return false; }
    virtual void PostNcDestroy() {}
    virtual void DestroyWindowObject();

    // Default processing of the message being handled.
    LRESULT Default();

    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    HWND GetTopLevelParent() const;
    HWND GetDescendantWindow(UINT id) const;
    void SendToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool onlyPermanent) const;
    void SetTextIfChanged(const char* text);
    std::string GetText() const;
    void CenterOverOwner();

    static void InstallCreationHook();
    static void RemoveCreationHook();
    static bool RegisterClassOnce(const char* name, UINT style, HICON icon, HBRUSH background);
    static void UnregisterOwnClasses();

protected:
    WNDPROC m_pfnSuper = DefWindowProcA;

private:
    template <class Create> bool CreateAttached(Create create);
    friend LRESULT CALLBACK GlobalWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK CreationHook(int, WPARAM, LPARAM);
    bool m_bTemporary = false;

#ifdef QUILLPAD_DIAGNOSTICS
public:
    void Dump() const override;
#endif
};

LRESULT CALLBACK GlobalWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

inline bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

inline bool IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// The platform's sunken edge of a window (WS_EX_CLIENTEDGE); setting it does not
// lay out the window's frame again.
bool HasClientEdge(HWND hWnd);
void SetClientEdge(HWND hWnd, bool edge);

// Sets the window text only when it differs (avoids flicker and needless repaints).
void SetWindowTextIfChanged(HWND hWnd, const char* text);
