/*
 * Declares the application object that joins the thread's message loop with the services that
 * frames, documents and printing ask for. Much of its state is public and shared: start-up fills
 * in names and handles, InitInstance adds templates and settings, and the overrides further down
 * read them. Objects held in unique_ptr are optional, so the methods test for null before using
 * them. RunApplication drives the sequence from PlatformInit to PlatformTerm on the one current
 * object.
 */
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ShellRequestQueue.h"
#include "app/WinThread.h"
#include "print/PrintServices.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CCommandLineInfo;
class CCmdUI;
class CRecoveryStore;

// The section of the program's own settings: the preview's page count, the toolbar's place.
inline constexpr const char* SECTION_SETTINGS = "Settings";

class CWinApp : public CWinThread, public CPrintServices
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CWinApp();
    ~CWinApp() override;

    // Null before an application object is constructed and after the current one is destroyed.
    static CWinApp* Current() { return s_pApp; }

    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    // Points into the caller's text without copying it, so that text must outlive its use; it is
    // never null after PlatformInit.
    const char* m_lpCmdLine = "";
    // Becomes -1 once TakeShowCommand has handed it out; print and DDE starts set it to SW_HIDE
    // first.
    int m_nCmdShow = SW_SHOWNORMAL;
    std::string m_pszAppName;
    std::string m_pszExeName;
    std::string m_pszHelpFilePath;
    // A file name such as "Edit.INI" while m_pszSettingsKey is empty, otherwise the name of the
    // application's key below it.
    std::string m_pszProfileName;
    // Empty means that settings live in the profile file; this one test decides the place for
    // reading and writing alike.
    std::string m_pszSettingsKey;
    std::unique_ptr<CDocManager> m_pDocumentManager;
    std::unique_ptr<CRecentFileList> m_pRecentFiles;
    // The printer choice as global memory blocks, freed by the destructor. KeptDevMode and
    // KeptDevNames give out references, so whoever replaces a block must free the old one.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // Help context of an open message box, used when no frame owns the box.
    DWORD m_dwPromptContext = 0;
    // Nesting depth of waits, kept at 0 or above; changed under a lock by ChangeWaitCursor.
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;
    CCommandLineInfo* m_pShellRequest = nullptr;            // the request in effect, not owned
    std::unique_ptr<CCommandLineInfo> m_pUnregisterRequest; // kept after an unregister start
    // The show state a DDE start was given, put aside while the window stays hidden.
    int m_nPendingShow = 0;
    CShellRequestQueue m_shellRequests; // shell commands kept while a box is up
    // Zero until EnableShellRequests adds them; the destructor deletes only atoms that are not
    // zero.
    ATOM m_atomAppName = 0;
    ATOM m_atomTopic = 0;
    int m_nNumPreviewPages = 0;
    // Size in bytes of the block given up when memory runs out; a change counts from the next time
    // the reserve is taken.
    int m_nReserveSize = 512;
    // Keeps modified documents aside for a crash; only for starts the user runs.
    std::unique_ptr<CRecoveryStore> m_pRecoveryStore;

    // Start-up and shutdown, called by the entry point.
    void PlatformInit(HINSTANCE instance, HINSTANCE prev, const char* cmdLine, int cmdShow);
    // Runs after PlatformInit and before InitInstance; returning false skips both InitInstance and
    // the loop.
    virtual bool PrepareApplication();
    void PlatformTerm();

    // Start-up command.
    void ParseStartupArguments(CCommandLineInfo& info);
    // InitInstance can return this result as it stands: false leads straight to shutdown with the
    // exit code already set.
    bool RunStartupCommand(CCommandLineInfo& info);

    // Documents.
    CDocument* OpenDocumentByPath(const char* path) override;
    // Does nothing until LoadStandardSettings has created the list.
    void NoteRecentFile(const char* path) override;
    bool PromptSaveAll() override;
    void CloseAll() override;
    void AddTemplate(CDocTemplate* docTemplate);
    bool PromptForFileName(char* name, UINT titleId, DWORD flags, bool open,
                           CDocTemplate* docTemplate) override;
    void HideMainWindow() override;
    CDocManager* DocumentManager() override { return m_pDocumentManager.get(); }
    CRecoveryStore* RecoveryStore() override { return m_pRecoveryStore.get(); }

    // Message boxes and the wait cursor.
    int ShowMessageBox(const char* text, UINT type, UINT helpId) override;
    // Calls with 1 and -1 must come in pairs, or the wait cursor stays on.
    void ChangeWaitCursor(int code) override;

    // Shell requests.
    virtual bool ExecuteShellCommand(const char* command);
    virtual void ShowHelp(DWORD data, UINT command);
    void EnableShellRequests();
    void RegisterFileTypes(bool full);

    // Settings.
    void UseRegistryKey(const char* key);
    int ReadSettingInt(const char* section, const char* entry, int defaultValue);
    std::string ReadSettingString(const char* section, const char* entry,
                                  const char* defaultValue = nullptr);
    // The texts of several entries of one section (empty when missing), read
    // with one opening of the section's key.
    std::vector<std::string> ReadSettingStrings(const char* section,
                                                const std::vector<std::string>& entries) override;
    bool WriteSettingInt(const char* section, const char* entry, int value);
    // A null value deletes the entry and a null entry deletes the whole section, so a null passed
    // by accident loses settings.
    bool WriteSettingString(const char* section, const char* entry, const char* value) override;
    void LoadStandardSettings(UINT recentCapacity);
    void SaveStandardSettings();
    bool RemoveSettings();

    // What the lower layers ask of the application.
    HINSTANCE InstanceHandle() const override { return m_hInstance; }
    CWnd* MainWindow() const override { return m_pMainWnd; }
    const std::string& AppName() const override { return m_pszAppName; }
    void AddFrame(CFrameWnd* frame) override { CWinThread::AddFrame(frame); }
    void RemoveFrame(CFrameWnd* frame) override { CWinThread::RemoveFrame(frame); }
    // Changes state in spite of looking like a getter: the second call gives -1.
    int TakeShowCommand() override;
    void MainWindowDestroyed() override;
    void SessionEnding() override;
    bool RouteAppCommand(UINT id, int code, void* extra, HandlerProbe* probe) override;
    LRESULT HandleShellMessage(CFrameWnd* frame, UINT message, WPARAM wParam,
                               LPARAM lParam) override;
    void PrinterSettingsChanged(const char* device) override;
    HGLOBAL& KeptDevMode() override { return m_hDevMode; }
    HGLOBAL& KeptDevNames() override { return m_hDevNames; }
    int PreviewPageCount() const override { return m_nNumPreviewPages; }
    void SetPreviewPageCount(int pages) override { m_nNumPreviewPages = pages; }
    bool MakeShellPrinterContext(HDC& dc) override;
    void NoteShellPrintDone() override;
    bool PumpMessage() override { return CWinThread::PumpMessage(); }
    // Meaningful once WM_QUIT has been fetched, or after a print start has stored its result
    // there; before that it is the wParam of the latest message.
    int QuitCode() const override { return static_cast<int>(m_msgCur.wParam); }
    LRESULT HandleWindowProcException(CException* e, const MSG& msg) override;
    bool FilterModalMessage(int code, MSG* msg) override;
    CWnd* GetMainWindow() override;
    int ShutdownInstance() override;
    bool DoIdleWork(LONG count) override;

protected:
    void OnCmdAppExit();
    bool OnCmdOpenRecent(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* ui);

private:
    bool RunUnregisterStart(CCommandLineInfo& info);
    void RestoreMemoryReserve();
    HKEY OpenAppKey() const;
    // Gives an open handle that the caller must close, or null; a missing section is created on
    // the way.
    HKEY OpenSectionKey(const char* section) const;
    std::string ReadSettingText(HKEY sectionKey, const char* section, const char* entry,
                                const std::string& fallback) const;
    void SetNames();

    // Set by the constructor, so the last application object constructed is the current one.
    static CWinApp* s_pApp;
};

// Entry point work shared by the program and its tests: platform start,
// InitInstance, the loop, shutdown.
int RunApplication(HINSTANCE instance, HINSTANCE prev, const char* cmdLine, int cmdShow);
