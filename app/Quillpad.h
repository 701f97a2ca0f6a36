#pragma once

#include "app/WinApp.h"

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
    void FinishInterruptedSaves();
    void StartRecoveryStore(const CCommandLineInfo& info);
};
