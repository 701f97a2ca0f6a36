#include "app/Quillpad.h"

#include "app/AboutDlg.h"
#include "app/CommandLineInfo.h"
#include "app/ToolbarSettings.h"
#include "doc/DocManager.h"
#include "doc/MultiDocTemplate.h"
#include "text/QuillpadDoc.h"
#include "doc/RecoveryStore.h"
#include "file/FileException.h"
#include "file/SaveRecord.h"
#include "base/MessageFormat.h"
#include "print/PrinterSelection.h"
#include "res/Resource.h"
#include "text/QuillpadView.h"
#include "ui/ChildFrm.h"
#include "ui/MainFrm.h"

DEFINE_CLASS_INFO(CQuillpadApp, CWinApp)
DEFINE_DISPATCH_TABLE(CQuillpadApp, CWinApp, OnCommand<&CQuillpadApp::OnCmdAppAbout>(CMD_APP_ABOUT),
                      OnCommand<&CQuillpadApp::OnCmdFileNew>(CMD_FILE_NEW),
                      OnCommand<&CQuillpadApp::OnCmdFileOpen>(CMD_FILE_OPEN),
                      OnCommand<&CQuillpadApp::OnPrintSetupCommand>(CMD_FILE_PRINT_SETUP))

namespace
{
constexpr const char* SETTINGS_KEY = "Local Applications";
constexpr const char* SAVE_RECORD_FOLDER = "Saving";
constexpr UINT RECENT_FILE_COUNT = 4;
} // namespace

bool CQuillpadApp::InitInstance()
{
    const std::vector<std::string> completedSaves = FinishInterruptedSaves();
    UseRegistryKey(SETTINGS_KEY);
    LoadStandardSettings(RECENT_FILE_COUNT);
    AddTemplate(new CMultiDocTemplate(RES_TEXT_TYPE, &CQuillpadDoc::classInfo,
                                      &CChildFrame::classInfo, &CQuillpadView::classInfo));
    auto* mainFrame = new CMainFrame;
    if (!mainFrame->BuildFrame(RES_MAIN_FRAME, FRAME_DEFAULT_STYLE, nullptr, nullptr))
        return false;
    m_pMainWnd = mainFrame;
    ReportCompletedSaves(completedSaves);
    KeepToolbarPlace(*mainFrame);
    DragAcceptFiles(mainFrame->m_hWnd, TRUE);
    EnableShellRequests();
    RegisterFileTypes(true);

    CCommandLineInfo info;
    ParseStartupArguments(info);
    if (!RunStartupCommand(info))
        return false;
    ShowWindow(m_pMainWnd->m_hWnd, m_nCmdShow);
    UpdateWindow(m_pMainWnd->m_hWnd);
    StartRecoveryStore(info);
    return true;
}

// The toolbar comes back where the user left it, and is kept there as it moves.
void CQuillpadApp::KeepToolbarPlace(CMainFrame& frame)
{
    frame.RestoreToolbar(ToolbarSettings::Read(*this));
    frame.m_onToolbarChanged = [this](const ToolbarState& state)
    {
        ToolbarSettings::Write(*this, state);
    };
}

// Before anything else: a save cut short by a crash or a kill is completed
// from its copy, and the temporary files of ended processes go.
std::vector<std::string> CQuillpadApp::FinishInterruptedSaves()
{
    std::string recovery = CRecoveryStore::FolderFor(m_pszAppName);
    if (recovery.empty())
        return {};
    SaveRecord::UseFolder(recovery.substr(0, recovery.rfind('\\') + 1) + SAVE_RECORD_FOLDER);
    return SaveRecord::CompleteInterrupted();
}

// Said once the main window exists, so that the messages have their owner.
void CQuillpadApp::ReportCompletedSaves(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        std::string text = FormatPathMessage(STR_SAVE_COMPLETED, path, MESSAGE_BUFFER - 1);
        ShowMessageBox(text.c_str(), MB_ICONINFORMATION | MB_OK, STR_SAVE_COMPLETED);
    }
}

// Only the starts that run on get here (new, open, DDE): print and unregister
// starts have ended, so they never ask and never write.
void CQuillpadApp::StartRecoveryStore(const CCommandLineInfo& info)
{
    std::string folder = CRecoveryStore::FolderFor(m_pszAppName);
    // Without a folder no store is made and m_pRecoveryStore stays as it was.
    if (folder.empty())
        return;
    m_pRecoveryStore = std::make_unique<CRecoveryStore>(folder);
    // A DDE start takes OfferOnceShown instead; the other starts need the first template, which
    // exists because InitInstance added it.
    if (info.m_nStartupCommand == StartupCommand::StartDde)
        m_pRecoveryStore->OfferOnceShown();
    else
        m_pRecoveryStore->OfferLeftOvers(*m_pDocumentManager->m_templateList.front());
}

void CQuillpadApp::OnCmdAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CQuillpadApp::OnCmdFileNew()
{
    if (m_pDocumentManager)
        m_pDocumentManager->OnCmdFileNew();
}

void CQuillpadApp::OnCmdFileOpen()
{
    if (m_pDocumentManager)
        m_pDocumentManager->OnCmdFileOpen();
}

void CQuillpadApp::OnPrintSetupCommand()
{
    CPrinterSelection(*this).RunPrintSetup();
}
