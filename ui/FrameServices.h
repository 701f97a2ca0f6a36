#pragma once

#include <windows.h>

#include "base/AppServices.h"

class CFrameWnd;
struct HandlerProbe;

// What frames ask of the application: the idle pass walks its frames, the
// main window's first show takes the start's show command, closing the main
// window ends the program, commands no window takes go to the application,
// and the shell's DDE conversation, its kept requests and dropped files are
// the application's.
class CFrameServices : public CAppServices
{
public:
    // The application installs itself as CAppServices; it is all of them.
    static CFrameServices* Current()
    {
        return dynamic_cast<CFrameServices*>(CAppServices::Current());
    }

    virtual void AddFrame(CFrameWnd* frame) = 0;
    virtual void RemoveFrame(CFrameWnd* frame) = 0;
    // The show command of the start, once: later shows get -1.
    virtual int TakeShowCommand() = 0;
    virtual void MainWindowDestroyed() = 0;
    virtual bool PromptSaveAll() = 0;
    virtual void HideMainWindow() = 0;
    virtual void CloseAll() = 0;
    // The session ends: every document closes and the program shuts down.
    virtual void SessionEnding() = 0;
    virtual bool RouteAppCommand(UINT id, int code, void* extra, HandlerProbe* probe) = 0;
    // WM_DDE_INITIATE, WM_DDE_EXECUTE, WM_DDE_TERMINATE, WM_DROPFILES, the
    // main frame enabled again (WM_ENABLE) and MSG_RUN_SHELL_REQUESTS.
    virtual LRESULT HandleShellMessage(CFrameWnd* frame, UINT message, WPARAM wParam,
                                       LPARAM lParam) = 0;
    // A printer's own setup changed its settings (WM_DEVMODECHANGE).
    virtual void PrinterSettingsChanged(const char* device) = 0;
};
