#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CException;
class CWnd;

// What every layer asks of the application: its module, its main window,
// message boxes, the wait cursor and the report of an exception that escaped
// a window. The application object implements it; lower layers see only this.
class CAppServices
{
public:
    CAppServices(const CAppServices&) = delete;
    CAppServices& operator=(const CAppServices&) = delete;

    static CAppServices* Current() { return s_pCurrent; }
    // The module resources are loaded from: the application's, else the program's.
    static HINSTANCE ResourceHandle();

    virtual HINSTANCE InstanceHandle() const = 0;
    // The program's main window, null before it exists and after it is gone.
    virtual CWnd* MainWindow() const = 0;
    // The window a box or dialog belongs to: the active one, else the main window.
    virtual CWnd* GetMainWindow() = 0;
    virtual int ShowMessageBox(const char* text, UINT type, UINT helpId) = 0;
    int MessageBoxById(UINT id, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
    int MessageBoxText(const char* text, UINT type = MB_OK, UINT helpId = 0);
    // 1 shows the hourglass, -1 takes one back, 0 shows it again as it is.
    virtual void ChangeWaitCursor(int code) = 0;
    virtual LRESULT HandleWindowProcException(CException* e, const MSG& msg) = 0;
    // The name boxes and dialogs carry in their captions.
    virtual const std::string& AppName() const = 0;
    // The program's settings: the texts of several entries of one section
    // (empty when missing), and one entry written (a null entry: the section goes).
    virtual std::vector<std::string>
    ReadSettingStrings(const char* section, const std::vector<std::string>& entries) = 0;
    virtual bool WriteSettingString(const char* section, const char* entry, const char* value) = 0;

protected:
    CAppServices() = default;
    virtual ~CAppServices() = default;
    // The implementer installs itself once built and takes itself out before
    // its members go, so that nothing asks a half-destroyed application.
    static void SetCurrent(CAppServices* services) { s_pCurrent = services; }

private:
    static CAppServices* s_pCurrent;
};
