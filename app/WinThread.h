#pragma once

#include <windows.h>

#include "base/CmdTarget.h"

class CWnd;
class CFrameWnd;

// The user-interface thread: message loop, pre-translation and idle passes.
class CWinThread : public CCmdTarget
{
    DECLARE_CLASS_INFO()

public:
    CWinThread();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWindow = nullptr;
    bool m_bAutoDelete = true;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    int m_nDisablePumpCount = 0;
    MSG m_msgCur = {};
    POINT m_ptCursorLast = {};
    UINT m_nMsgLast = 0;

    virtual bool InitInstance();
    virtual int Run();
    virtual bool PreFilterMessage(MSG* msg);
    virtual bool PumpMessage();
    virtual bool DoIdleWork(LONG count);
    virtual bool RestartsIdle(const MSG* msg);
    virtual int ShutdownInstance();
    virtual LRESULT HandleWindowProcException(class CException* e, const MSG& msg);
    virtual bool FilterModalMessage(int code, MSG* msg);
    virtual CWnd* GetMainWindow();
    virtual void DeleteSelf();

    // The thread's frames, walked by the idle pass.
    void AddFrame(CFrameWnd* frame);
    void RemoveFrame(CFrameWnd* frame);
    CFrameWnd* FirstFrame() const { return m_pFirstFrame; }

    // The modal message filter hook of this thread.
    void InstallMessageFilter();
    void RemoveMessageFilter();

    bool m_bLockTemporaryObjects = false;

private:
    // Static, so it has no access to the members of a thread object.
    static bool MessageWaiting();
    void IdleUpdateWindows();
    bool PreTranslateThreadMessage(MSG* msg);
    CFrameWnd* m_pFirstFrame = nullptr;
    HHOOK m_hMessageFilter = nullptr;
};
