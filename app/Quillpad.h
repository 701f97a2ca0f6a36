#pragma once

#include "app/WinApp.h"

#include <string>
#include <vector>

class CMainFrame;

// The Quillpad application: one MDI window of plain-text documents.
class CQuillpadApp : public CWinApp
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    bool InitInstance() override;

protected:
    void OnCmdAppAbout();
    void OnCmdFileNew();
    void OnCmdFileOpen();
    void OnPrintSetupCommand();

private:
    void KeepToolbarPlace(CMainFrame& frame);
    // Keeps modified documents aside from now on and offers what a crash left.
    std::vector<std::string> FinishInterruptedSaves();
    void ReportCompletedSaves(const std::vector<std::string>& paths);
    void StartRecoveryStore(const CCommandLineInfo& info);
};
