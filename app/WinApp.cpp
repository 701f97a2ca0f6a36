/*
 * Carries a program from its entry point through start-up, the message loop and shutdown, and
 * answers what windows and documents ask of the application object. RunApplication sets up the
 * platform, calls InitInstance, then either enters the loop or shuts down at once, and undoes the
 * platform setup last. A start-up command can finish the program's work without a loop; the
 * request in effect, held in m_pShellRequest, tells printing and shutdown how to behave. Document
 * work is passed to the document manager, which may be absent. Settings go to a profile file until
 * UseRegistryKey names a registry key, so that call belongs before the first read.
 */
#include "app/WinApp.h"

#include "app/CommandLineInfo.h"
#include "base/MessageFormat.h"
#include "base/Platform.h"
#include "app/RegistryKey.h"
#include "app/ShellIntegration.h"
#include "doc/DocManager.h"
#include "doc/RecoveryStore.h"
#include "file/SaveRecord.h"
#include "base/Exception.h"
#include "file/PathRules.h"
#include "doc/RecentFileList.h"
#include "print/PrinterBlocks.h"
#include "print/PrinterSelection.h"
#include "res/Resource.h"
#include "base/CmdUI.h"
#include "ui/ControlBar.h"
#include "ui/FrameWnd.h"
#include "base/Handles.h"

#include <dde.h>
#include <mbctype.h>
#include <stdlib.h>

#include <mutex>
#include <new>
#include <vector>

// The recent-file ids share one handler for the whole range, but only the first id has an update
// handler, which fills the menu for the list.
DEFINE_CLASS_INFO(CWinApp, CWinThread)
DEFINE_DISPATCH_TABLE(CWinApp, CWinThread, OnCommand<&CWinApp::OnCmdAppExit>(CMD_APP_EXIT),
                      OnCommandHandled<&CWinApp::OnCmdOpenRecent>(CMD_FILE_MRU_FIRST,
                                                                  CMD_FILE_MRU_LAST),
                      OnUpdate<&CWinApp::OnUpdateRecentFileMenu>(CMD_FILE_MRU_FIRST))

CWinApp* CWinApp::s_pApp = nullptr;

namespace
{
constexpr const char* SECTION_RECENT_FILES = "Recent File List";
constexpr const char* RECENT_ENTRY_FORMAT = "File%d";
constexpr int RECENT_MAX_DISPLAY = 30;
constexpr const char* ENTRY_PREVIEW_PAGES = "PreviewPages";
constexpr UINT MESSAGE_BOX_ICON_MASK = 0xF0;
constexpr UINT MESSAGE_BOX_BUTTON_MASK = 0x0F;
constexpr DWORD HELP_CONTEXT_BASE = 0x30000;
constexpr UINT SYSTEM_MODAL_EXCLAMATION = MB_SYSTEMMODAL | MB_ICONEXCLAMATION;
constexpr WPARAM EXIT_PRINTED = 0;
constexpr WPARAM EXIT_NOT_PRINTED = 1;
constexpr REGSAM SETTINGS_ACCESS = KEY_READ | KEY_WRITE;

std::mutex g_waitCursorLock;

// A small block given up when an allocation fails, so that the failure can
// still be reported; the idle pass takes it again.
char* g_memoryReserve = nullptr;

// Installed as the new handler, which operator new calls again after each failed attempt. The
// first failure frees the reserve and the allocation is retried; if it fails again, the reserve is
// gone and bad_alloc ends the retries.
void GiveUpMemoryReserve()
{
    if (!g_memoryReserve)
        throw std::bad_alloc();
    delete[] g_memoryReserve;
    g_memoryReserve = nullptr;
}

// Opens the key or creates it when missing, so looking up a setting can leave new, empty keys
// behind. The caller owns the returned handle; null means failure.
HKEY CreateSubKey(HKEY parent, const char* name)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, SETTINGS_ACCESS, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The buttons that get the exclamation icon when the caller gave none.
bool WantsDefaultIcon(UINT type)
{
    // MB_YESNO | MB_ICONQUESTION is 0x24: masked with 0xF0 it gives 0x20, so the caller's icon
    // stays. Plain MB_YESNO is 0x04, which has no icon bits and is one of the cases below.
    if (type & MESSAGE_BOX_ICON_MASK)
        return false;
    switch (type & MESSAGE_BOX_BUTTON_MASK)
    {
    case MB_OK:
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return true;
    default:
        return false;
    }
}

// For "C:\Apps\Edit.exe" withoutExtension becomes "C:\Apps\Edit" and baseName "Edit". The
// extension is cut first, so the base name is taken from the shortened path.
void SplitModuleName(const char* path, std::string& baseName, std::string& withoutExtension)
{
    std::string full = path;
    size_t dot = full.rfind('.');
    withoutExtension = dot == std::string::npos ? full : full.substr(0, dot);
    size_t slash = withoutExtension.find_last_of("\\/:");
    baseName = slash == std::string::npos ? withoutExtension : withoutExtension.substr(slash + 1);
}
} // namespace

// Makes this object the current application and the current thread object, which RunApplication
// relies on: the object must exist before the entry point's work starts.
CWinApp::CWinApp()
{
    s_pApp = this;
    SetCurrent(this);
    // Lets the C runtime's multibyte functions follow the system's ANSI code page, matching the
    // ANSI Windows calls used here.
    _setmbcp(_MB_CP_ANSI);
}

// Releases the printer blocks and the two atoms this object still holds. The current pointers are
// cleared only if they belong to this object, so a second one that took over stays current.
CWinApp::~CWinApp()
{
    FreeGlobalBlock(m_hDevMode);
    FreeGlobalBlock(m_hDevNames);
    if (m_atomAppName)
        GlobalDeleteAtom(m_atomAppName);
    if (m_atomTopic)
        GlobalDeleteAtom(m_atomTopic);
    if (s_pApp == this)
    {
        s_pApp = nullptr;
        SetCurrent(nullptr);
    }
}

// Fills only the names that are still empty, so values set before PlatformInit survive. It needs
// m_hInstance for the module path. With the module "C:\Apps\Edit.exe" the help file is
// "C:\Apps\Edit.HLP" and the profile file "Edit.INI", which has no folder and so lands in the
// Windows directory.
void CWinApp::SetNames()
{
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(m_hInstance, module, MAX_PATH);
    std::string baseName, withoutExtension;
    SplitModuleName(module, baseName, withoutExtension);
    if (m_pszExeName.empty())
        m_pszExeName = baseName;
    if (m_pszAppName.empty())
    {
        // The title comes from the resources; the module's base name stands in when that string is
        // missing or empty.
        m_pszAppName = LoadResourceString(STR_APP_TITLE);
        if (m_pszAppName.empty())
            m_pszAppName = baseName;
    }
    if (m_pszHelpFilePath.empty())
        m_pszHelpFilePath = withoutExtension + ".HLP";
    if (m_pszProfileName.empty())
        m_pszProfileName = baseName + ".INI";
}

void CWinApp::PlatformInit(HINSTANCE instance, HINSTANCE prev, const char* cmdLine, int cmdShow)
{
    // The current error mode can be read here only by setting one, hence the inner call with 0;
    // the outer call puts the old flags back together with the two new ones.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_hInstance = instance;
    m_hPrevInstance = prev;
    m_lpCmdLine = cmdLine ? cmdLine : "";
    m_nCmdShow = cmdShow;
    ReadPlatformFlags();
    SetNames();
    InstallMessageFilter();
    CWnd::InstallCreationHook();
    // The handler goes in before the reserve is taken. With no reserve yet, a failure there makes
    // the handler throw, which the nothrow allocation turns into a null pointer.
    std::set_new_handler(GiveUpMemoryReserve);
    RestoreMemoryReserve();
}

// Does nothing while the reserve is still held, so it can be called on each idle round. A failed
// attempt leaves null and is tried again later.
void CWinApp::RestoreMemoryReserve()
{
    if (!g_memoryReserve)
        g_memoryReserve = new (std::nothrow) char[static_cast<size_t>(m_nReserveSize)];
}

bool CWinApp::PrepareApplication()
{
    return true;
}

// Runs after the loop or the early shutdown has ended; it takes back the message filter and
// creation hook that PlatformInit installed, once the window classes and the tooltip window are
// gone.
void CWinApp::PlatformTerm()
{
    CWnd::UnregisterOwnClasses();
    CControlBar::DestroyToolTipWindow();
    RemoveMessageFilter();
    CWnd::RemoveCreationHook();
}

// Needs a constructed application object. Run calls ShutdownInstance itself when the loop ends, so
// only the branch without a loop has to call it; either way it runs before PlatformTerm.
int RunApplication(HINSTANCE instance, HINSTANCE prev, const char* cmdLine, int cmdShow)
{
    CWinApp* app = CWinApp::Current();
    app->PlatformInit(instance, prev, cmdLine, cmdShow);
    int exitCode;
    if (app->PrepareApplication() && app->InitInstance())
        exitCode = app->Run();
    else
    {
        // InitInstance may have created the window before it returned false, as a print start
        // does.
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindowObject();
        exitCode = app->ShutdownInstance();
    }
    app->PlatformTerm();
    return exitCode;
}

// ---- start-up command ----

void CWinApp::ParseStartupArguments(CCommandLineInfo& info)
{
    // Index 0 is the program's own name. The argument "/p" is passed on as "p" with the flag set,
    // "a.txt" unchanged with the flag clear; the last argument is marked so that the parser knows
    // nothing follows.
    for (int i = 1; i < __argc; ++i)
    {
        const char* arg = __argv[i];
        bool isFlag = arg[0] == '-' || arg[0] == '/';
        info.ParseArgument(isFlag ? arg + 1 : arg, isFlag, i == __argc - 1);
    }
}

// The result tells whether the program should go on to its message loop. False is also the normal
// end of a print or unregister start, not only a failure.
bool CWinApp::RunStartupCommand(CCommandLineInfo& info)
{
    switch (info.m_nStartupCommand)
    {
    case StartupCommand::StartNew:
        // The application's own handler for the new command gets the first chance; the document
        // manager steps in only when nothing took it.
        if (!DispatchOwn(CMD_FILE_NEW, CODE_COMMAND, nullptr, nullptr) && m_pDocumentManager)
            m_pDocumentManager->OnCmdFileNew();
        return m_pMainWnd != nullptr;
    case StartupCommand::StartOpen:
        return OpenDocumentByPath(info.m_strFile.c_str()) != nullptr;
    case StartupCommand::StartPrint:
    case StartupCommand::StartPrintTo:
        // Set before the document is opened, because a frame that takes its show command then
        // stays hidden.
        m_nCmdShow = SW_HIDE;
        OpenDocumentByPath(info.m_strFile.c_str());
        {
            // While the command runs, MakeShellPrinterContext and NoteShellPrintDone find the
            // request through m_pShellRequest. SendMessage returns only after the command is
            // handled, so m_bPrinted can be read right after this block.
            ValueForBlock<CCommandLineInfo*> inEffect(m_pShellRequest, &info);
            SendMessageA(m_pMainWnd->m_hWnd, WM_COMMAND, CMD_FILE_PRINT_DIRECT, 0);
        }
        // The program ends without a loop: the exit code is carried as after WM_QUIT.
        m_msgCur.wParam = info.m_bPrinted ? EXIT_PRINTED : EXIT_NOT_PRINTED;
        return false;
    case StartupCommand::StartDde:
        // The wanted show state is put aside and the start stays hidden, because the request
        // itself arrives later as a DDE message.
        m_nPendingShow = m_nCmdShow;
        m_nCmdShow = SW_HIDE;
        return true;
    case StartupCommand::StartUnregister:
        return RunUnregisterStart(info);
    }
    return true;
}

// Takes the registrations, settings and working folders away, then leaves an unregister request in
// m_pShellRequest. ShutdownInstance looks for that request; without it, the settings just removed
// would be written back on the way out.
bool CWinApp::RunUnregisterStart(CCommandLineInfo& info)
{
    if (m_pDocumentManager)
        ShellIntegration::UnregisterFileTypes(m_pDocumentManager->m_templateList);
    // The result is kept for the message, which comes only after the folders have been dealt with
    // too.
    bool removed = RemoveSettings();
    if (!SaveRecord::Folder().empty())
        RemoveDirectoryA(SaveRecord::Folder().c_str()); // only when no save is in progress
    CRecoveryStore::RemoveFolder(m_pszAppName);
    // An embedding start gets no message box.
    if (!info.m_bEmbedding)
        MessageBoxById(removed ? STR_UNREGISTER_DONE : STR_UNREGISTER_INCOMPLETE);
    if (!m_pShellRequest)
    {
        // A copy owned by the application, since info belongs to the caller and may be gone by the
        // time ShutdownInstance runs.
        m_pUnregisterRequest = std::make_unique<CCommandLineInfo>();
        m_pUnregisterRequest->m_nStartupCommand = StartupCommand::StartUnregister;
        m_pShellRequest = m_pUnregisterRequest.get();
    }
    return false;
}

// ---- documents ----

CDocument* CWinApp::OpenDocumentByPath(const char* path)
{
    return m_pDocumentManager ? m_pDocumentManager->OpenDocumentByPath(path) : nullptr;
}

void CWinApp::NoteRecentFile(const char* path)
{
    if (m_pRecentFiles)
        m_pRecentFiles->AddPath(path); // which makes it canonical
}

// True means that the caller may go on. Without a document manager there are no documents to ask
// about.
bool CWinApp::PromptSaveAll()
{
    return !m_pDocumentManager || m_pDocumentManager->PromptSaveAll();
}

void CWinApp::CloseAll()
{
    if (m_pDocumentManager)
        m_pDocumentManager->CloseAll();
}

void CWinApp::AddTemplate(CDocTemplate* docTemplate)
{
    // The manager is created with the first template, so a program that adds none keeps a null
    // pointer, which the other document methods test for.
    if (!m_pDocumentManager)
        m_pDocumentManager = std::make_unique<CDocManager>();
    m_pDocumentManager->AddTemplate(docTemplate);
}

bool CWinApp::PromptForFileName(char* name, UINT titleId, DWORD flags, bool open,
                                CDocTemplate* docTemplate)
{
    return m_pDocumentManager &&
           m_pDocumentManager->PromptForFileName(name, titleId, flags, open, docTemplate);
}

// Hands out the start's show command once; later calls get -1, so only the first taker is shown
// the way the start asked for.
int CWinApp::TakeShowCommand()
{
    return std::exchange(m_nCmdShow, -1);
}

void CWinApp::MainWindowDestroyed()
{
    // The 0 becomes the wParam of WM_QUIT, which ends the loop and serves as exit code.
    PostQuitMessage(0);
    m_pMainWnd = nullptr;
}

// Does the shutdown work at once, as Windows may end the process after the session message has
// been answered and the loop may never see a quit. The documents are closed first, then settings
// are saved and recovery files removed.
void CWinApp::SessionEnding()
{
    SetUserInControl(true);
    CloseAll();
    ShutdownInstance();
}

bool CWinApp::RouteAppCommand(UINT id, int code, void* extra, HandlerProbe* probe)
{
    return RouteCommand(id, code, extra, probe);
}

LRESULT CWinApp::HandleShellMessage(CFrameWnd* frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DDE_INITIATE:
        return ShellIntegration::HandleDdeInitiate(frame, wParam, lParam);
    case WM_DDE_EXECUTE:
        return ShellIntegration::HandleDdeExecute(frame, wParam, lParam);
    case WM_DDE_TERMINATE:
        return ShellIntegration::HandleDdeTerminate(frame, wParam, lParam);
    case WM_ENABLE:
        ShellIntegration::HandleWindowEnabled(frame);
        return 0;
    case MSG_RUN_SHELL_REQUESTS:
        return ShellIntegration::HandleShellRequestTurn(frame, wParam, lParam);
    // Whatever is not listed above is taken as dropped files, so the caller must pass on only the
    // messages meant for this method.
    default:
        return ShellIntegration::HandleDroppedFiles(frame, wParam, lParam);
    }
}

void CWinApp::PrinterSettingsChanged(const char* device)
{
    CPrinterSelection(*this).PrinterSettingsChanged(device);
}

// True means that a "print to" request decides the printer and dc has been assigned; the caller
// still has to look at dc. On false dc is untouched and the usual printer choice applies.
bool CWinApp::MakeShellPrinterContext(HDC& dc)
{
    if (!m_pShellRequest || m_pShellRequest->m_nStartupCommand != StartupCommand::StartPrintTo)
        return false;
    dc = CreatePrintToContext(*m_pShellRequest);
    return true;
}

void CWinApp::NoteShellPrintDone()
{
    if (m_pShellRequest)
        m_pShellRequest->m_bPrinted = true;
}

void CWinApp::HideMainWindow()
{
    if (!m_pMainWnd || !m_pMainWnd->m_hWnd)
        return;
    HWND main = m_pMainWnd->m_hWnd;
    ShowWindow(main, SW_HIDE);
    // Popups owned by the window are separate top-level windows, so they are hidden as well.
    ShowOwnedPopups(main, FALSE);
    SetWindowPos(main, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- message boxes and wait cursor ----

int CWinApp::ShowMessageBox(const char* text, UINT type, UINT helpId)
{
    CWnd* main = GetMainWindow();
    HWND top = main ? main->m_hWnd : nullptr;
    // A message box needs a top-level owner, so this climbs out of child windows first.
    while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    HWND topAncestor = top;
    // For a top-level popup GetParent gives its owner, so this goes on along the owners to the
    // outermost window.
    for (HWND up = top ? GetParent(top) : nullptr; up; up = GetParent(up))
        topAncestor = up;
    HWND owner = top ? GetLastActivePopup(top) : nullptr;
    // MessageBoxA disables only its owner. When a popup is the owner, the outermost window would
    // still take input, so it is disabled separately; null stands for nothing extra to disable.
    DisabledWindow disabled(topAncestor != owner ? topAncestor : nullptr);

    CWnd* ownerTop = CWnd::FromHandlePermanent(topAncestor);
    CFrameWnd* ownerFrame = ownerTop ? ownerTop->AsFrameWnd() : nullptr;
    // The help context lives in the frame that owns the box, or in the application when there is
    // none. A helpId of 0x10 gives 0x30010 while the box is up; 0 leaves the present context in
    // force.
    DWORD& context = ownerFrame ? ownerFrame->m_dwPromptContext : m_dwPromptContext;
    ValueForBlock<DWORD> helpContext(context, helpId ? HELP_CONTEXT_BASE + helpId : context);

    if (WantsDefaultIcon(type))
        type |= MB_ICONEXCLAMATION;
    return MessageBoxA(owner, text, m_pszAppName.c_str(), type);
}

// A code of 1 begins a wait, -1 ends one and 0 sets the cursor again without changing the count.
// For two nested waits the count goes 1, 2, 1, 0: the hourglass stays until the last end, which
// puts back the cursor saved at the first begin.
void CWinApp::ChangeWaitCursor(int code)
{
    std::lock_guard<std::mutex> lock(g_waitCursorLock);
    m_nWaitCursorCount += code;
    if (m_nWaitCursorCount <= 0)
    {
        // An end without a begin must not leave a negative count, or the next begin would not
        // reach 1 and would show no wait cursor.
        m_nWaitCursorCount = 0;
        SetCursor(m_hcurWaitCursorRestore);
        return;
    }
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // Only the outermost begin saves the cursor; a nested one would save the hourglass itself.
    if (code == 1 && m_nWaitCursorCount == 1)
        m_hcurWaitCursorRestore = previous;
}

// ---- exceptions and the modal filter ----

LRESULT CWinApp::HandleWindowProcException(CException* e, const MSG& msg)
{
    // The result -1 for WM_CREATE makes Windows give up creating the window.
    if (msg.message == WM_CREATE)
        return -1;
    if (msg.message == WM_PAINT)
    {
        // Without this the area would stay invalid and Windows would send WM_PAINT again and
        // again, each time with the same failure.
        ValidateRect(msg.hwnd, nullptr);
        return 0;
    }
    UINT fallback = STR_INTERNAL_ERROR;
    // A WM_COMMAND with lParam 0 comes from a menu or an accelerator rather than a control, so the
    // text can speak of a failed command.
    if (msg.message == WM_COMMAND && msg.lParam == 0)
        fallback = STR_COMMAND_FAILED;
    if (e->IsKindOf(&CMemoryException::classInfo))
        e->ReportSelf(SYSTEM_MODAL_EXCLAMATION, fallback);
    else if (!e->IsKindOf(&CUserException::classInfo))
        e->ReportSelf(MB_ICONSTOP, fallback);
    return msg.message == WM_COMMAND ? 1 : 0;
}

// Posts the help command when F1 is pressed alone inside a dialog box. True makes the dialog's
// loop drop the key; in the other cases the dialog handles the message itself.
bool CWinApp::FilterModalMessage(int code, MSG* msg)
{
    constexpr unsigned CONTEXT_HELP_KEY_VERSION = 0x0333;
    if (code != MSGF_DIALOGBOX || !msg || msg->message != WM_KEYDOWN || msg->wParam != VK_F1)
        return false;
    bool modifiers =
        GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    // Bit 30 of lParam says that the key was already down, so holding F1 asks for help only once.
    bool repeat = (msg->lParam & 0x40000000) != 0;
    if (modifiers || repeat || Platform().version >= CONTEXT_HELP_KEY_VERSION || !m_pMainWnd)
        return false;
    // Posted, not sent, so that the filter hook returns before help starts.
    PostMessageA(m_pMainWnd->m_hWnd, WM_COMMAND, CMD_HELP, 0);
    return true;
}

CWnd* CWinApp::GetMainWindow()
{
    return CWinThread::GetMainWindow();
}

// An idle period takes two rounds. Count 0 updates the windows and documents and asks for more;
// count 1 releases temporary objects, takes the memory reserve again and ends the idling. The base
// class's result is ignored, as it would stop after the first round.
bool CWinApp::DoIdleWork(LONG count)
{
    if (count <= 0)
    {
        CWinThread::DoIdleWork(count);
        if (m_pDocumentManager)
            m_pDocumentManager->IdleDocuments();
        if (m_pRecoveryStore && m_pDocumentManager)
            m_pRecoveryStore->OnIdle(*m_pDocumentManager);
        return true;
    }
    if (count == 1)
    {
        CWinThread::DoIdleWork(count);
        if (!m_bLockTemporaryObjects)
            RestoreMemoryReserve();
    }
    return false;
}

// Saves the settings unless this is an unregister start, removes this run's recovery files and
// returns the exit code left in m_msgCur.
int CWinApp::ShutdownInstance()
{
    bool unregistering =
        m_pShellRequest && m_pShellRequest->m_nStartupCommand == StartupCommand::StartUnregister;
    if (!unregistering)
        SaveStandardSettings();
    if (m_pRecoveryStore)
        m_pRecoveryStore->RemoveOwnFiles();
    return CWinThread::ShutdownInstance();
}

// ---- shell requests ----

bool CWinApp::ExecuteShellCommand(const char* command)
{
    return m_pDocumentManager && ShellIntegration::ExecuteShellCommand(command);
}

void CWinApp::ShowHelp(DWORD, UINT) {}

// Needs m_pszExeName, so it comes after PlatformInit. Global atoms are counted and the destructor
// gives back one reference for each, so one call per object is the rule.
void CWinApp::EnableShellRequests()
{
    m_atomAppName = GlobalAddAtomA(m_pszExeName.c_str());
    m_atomTopic = GlobalAddAtomA("system");
}

void CWinApp::RegisterFileTypes(bool full)
{
    if (m_pDocumentManager)
        ShellIntegration::RegisterFileTypes(m_pDocumentManager->m_templateList, full);
}

// ---- settings ----

void CWinApp::UseRegistryKey(const char* key)
{
    m_pszSettingsKey = key;
    m_pszProfileName = m_pszAppName;
}

// Walks down from HKEY_CURRENT_USER and creates the two lower levels when missing. The caller owns
// the returned handle; null means that some level could not be opened.
HKEY CWinApp::OpenAppKey() const
{
    RegistryKey software;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, SETTINGS_ACCESS, software.Receive()) !=
        ERROR_SUCCESS)
        return nullptr;
    RegistryKey company(CreateSubKey(software.Get(), m_pszSettingsKey.c_str()));
    if (!company.Get())
        return nullptr;
    return CreateSubKey(company.Get(), m_pszProfileName.c_str());
}

HKEY CWinApp::OpenSectionKey(const char* section) const
{
    RegistryKey app(OpenAppKey());
    return app.Get() ? CreateSubKey(app.Get(), section) : nullptr;
}

int CWinApp::ReadSettingInt(const char* section, const char* entry, int defaultValue)
{
    if (m_pszSettingsKey.empty())
        return static_cast<int>(
            GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName.c_str()));
    RegistryKey key(OpenSectionKey(section));
    if (!key.Get())
        return defaultValue;
    DWORD value = 0, type = 0, size = sizeof(value);
    // Only a REG_DWORD of four bytes counts; other data, or a missing value, reads as the default.
    // A written -1 is stored as 0xFFFFFFFF and becomes -1 again in the cast below.
    if (RegQueryValueExA(key.Get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return defaultValue;
    return static_cast<int>(value);
}

std::string CWinApp::ReadSettingString(const char* section, const char* entry,
                                       const char* defaultValue)
{
    // With a profile file the key stays null and ReadSettingText does not look at it.
    RegistryKey key(m_pszSettingsKey.empty() ? nullptr : OpenSectionKey(section));
    return ReadSettingText(key.Get(), section, entry, defaultValue ? defaultValue : "");
}

std::vector<std::string> CWinApp::ReadSettingStrings(const char* section,
                                                     const std::vector<std::string>& entries)
{
    RegistryKey key(m_pszSettingsKey.empty() ? nullptr : OpenSectionKey(section));
    std::vector<std::string> texts;
    for (const std::string& entry : entries)
        texts.push_back(ReadSettingText(key.Get(), section, entry.c_str(), ""));
    return texts;
}

// From the profile file, or from the section's key (none: fallback).
std::string CWinApp::ReadSettingText(HKEY sectionKey, const char* section, const char* entry,
                                     const std::string& fallback) const
{
    if (m_pszSettingsKey.empty())
    {
        constexpr DWORD PROFILE_BUFFER = 4096;
        // Holds 4095 characters and the closing zero; a longer text is cut off there.
        std::vector<char> buffer(PROFILE_BUFFER);
        GetPrivateProfileStringA(section, entry, fallback.c_str(), buffer.data(), PROFILE_BUFFER,
                                 m_pszProfileName.c_str());
        return buffer.data();
    }
    if (!sectionKey)
        return fallback;
    DWORD type = 0, size = 0;
    // The first query asks only for type and size, so that the buffer can be made to fit.
    if (RegQueryValueExA(sectionKey, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return fallback;
    // A stored "abc" with its zero has size 4 and gets 5 bytes. The second query is told 4, so the
    // last byte stays zero.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(sectionKey, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return fallback;
    // Values need not end in a zero: the extra byte above terminates them.
    return std::string(buffer.data());
}

bool CWinApp::WriteSettingInt(const char* section, const char* entry, int value)
{
    if (m_pszSettingsKey.empty())
    {
        // The longest text, "-2147483648", takes 11 characters and a zero.
        char text[16];
        wsprintfA(text, "%d", value);
        return WritePrivateProfileStringA(section, entry, text, m_pszProfileName.c_str()) != 0;
    }
    RegistryKey key(OpenSectionKey(section));
    if (!key.Get())
        return false;
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExA(key.Get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                          sizeof(data)) == ERROR_SUCCESS;
}

// Follows the profile function's convention in the registry too: a null entry removes the section,
// a null value removes the entry.
bool CWinApp::WriteSettingString(const char* section, const char* entry, const char* value)
{
    if (m_pszSettingsKey.empty())
        return WritePrivateProfileStringA(section, entry, value, m_pszProfileName.c_str()) != 0;
    if (!entry)
    {
        RegistryKey app(OpenAppKey());
        // RegDeleteKeyA removes a key only when it has no subkeys, which holds for sections as
        // these methods write them.
        return app.Get() && RegDeleteKeyA(app.Get(), section) == ERROR_SUCCESS;
    }
    RegistryKey key(OpenSectionKey(section));
    if (!key.Get())
        return false;
    if (!value)
        return RegDeleteValueA(key.Get(), entry) == ERROR_SUCCESS;
    return RegSetValueExA(key.Get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
}

// A capacity of 0 creates no list, which leaves the recent-file menu disabled. The names and the
// choice of registry or profile file must be settled before this call.
void CWinApp::LoadStandardSettings(UINT recentCapacity)
{
    if (recentCapacity)
    {
        m_pRecentFiles =
            std::make_unique<CRecentFileList>(0, SECTION_RECENT_FILES, RECENT_ENTRY_FORMAT,
                                              static_cast<int>(recentCapacity), RECENT_MAX_DISPLAY);
        m_pRecentFiles->LoadFromSettings();
    }
    m_nNumPreviewPages = ReadSettingInt(SECTION_SETTINGS, ENTRY_PREVIEW_PAGES, 0);
}

void CWinApp::SaveStandardSettings()
{
    if (m_pRecentFiles)
        m_pRecentFiles->SaveToSettings();
    // Zero is what reading gives for a missing entry, so it is not written.
    if (m_nNumPreviewPages != 0)
        WriteSettingInt(SECTION_SETTINGS, ENTRY_PREVIEW_PAGES, m_nNumPreviewPages);
}

// Documents are told first, while the settings still exist. True means that the application's key
// can no longer be opened, or that the settings are not in the registry.
bool CWinApp::RemoveSettings()
{
    if (m_pDocumentManager)
        m_pDocumentManager->NotifyUnregister();
    if (m_pszSettingsKey.empty())
        return true;
    std::string settingsPath = "Software\\" + m_pszSettingsKey;
    std::string appPath = settingsPath + "\\" + m_pszProfileName;
    DeleteKeyTree(HKEY_CURRENT_USER, appPath.c_str());
    {
        RegistryKey settings;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, settingsPath.c_str(), 0, SETTINGS_ACCESS,
                          settings.Receive()) == ERROR_SUCCESS)
        {
            // The key named by m_pszSettingsKey may hold other programs' settings, so it goes only
            // when no subkey is left. Its handle is closed before the deletion.
            bool empty = HasNoSubkeys(settings.Get());
            settings.Close();
            if (empty)
                DeleteKeyTree(HKEY_CURRENT_USER, settingsPath.c_str());
        }
    }
    RegistryKey check;
    return RegOpenKeyExA(HKEY_CURRENT_USER, appPath.c_str(), 0, KEY_READ, check.Receive()) !=
           ERROR_SUCCESS;
}

// ---- commands ----

void CWinApp::OnCmdAppExit()
{
    // Goes through the window's own WM_CLOSE handling, which can still refuse to close.
    if (m_pMainWnd)
        SendMessageA(m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}

bool CWinApp::OnCmdOpenRecent(UINT id)
{
    if (!m_pRecentFiles)
        return true;
    // The first id plus 2 gives index 2. An id below the range turns negative in the cast and is
    // caught by the check.
    int index = static_cast<int>(id - CMD_FILE_MRU_FIRST);
    if (index < 0 || index >= m_pRecentFiles->m_nCapacity ||
        m_pRecentFiles->m_arrPaths[index].empty())
        return true;
    // Opening reorders the list, so work on a copy of the entry.
    std::string path = m_pRecentFiles->m_arrPaths[index];
    // The entry goes only if opening failed and it still stands at the same place; after a
    // reordering the index could mean another file.
    if (!OpenDocumentByPath(path.c_str()) && m_pRecentFiles->m_arrPaths[index] == path)
        m_pRecentFiles->RemoveAt(index);
    return true;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (m_pRecentFiles)
        m_pRecentFiles->FillMenu(ui);
    else
        ui->SetEnabled(false);
}
