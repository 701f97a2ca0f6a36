#pragma once

#include <windows.h>

#include <commdlg.h>

#include <memory>
#include <string>

#include "ui/CommonDialog.h"

// The platform's Print and Print Setup dialogs, run on one print-dialog record.
// The device-mode and device-names blocks put into the record are borrowed: the
// application's printer selection owns them.
class CPrintDialog : public CCommonDialog
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

private:
    PRINTDLGA m_pdOwn = {};

public:
    CPrintDialog(bool setupOnly, DWORD flags, CWnd* parent = nullptr);

    // The record the dialog runs on: its own one, or for the setup dialog nested in
    // a print dialog the record of that print dialog.
    PRINTDLGA& m_pd;
    // The platform's extended error of the last run: 0 after OK and after a real Cancel.
    DWORD m_dwExtendedError = 0;

    // Fresh blocks for the system's default printer into the record, showing nothing.
    BOOL QueryDefaults();
    // IDOK, or IDCANCEL after Cancel or a failure (m_dwExtendedError tells which).
    INT_PTR DoModal() override;

    // Names from the record's device-names block; empty without one.
    std::string DeviceName() const;
    std::string DriverName() const;
    std::string PortName() const;

    // A context for the record's printer, also put into the record; null on failure.
    HDC MakePrinterDC();

protected:
    // A setup dialog that runs on the record of the print dialog that opens it.
    explicit CPrintDialog(PRINTDLGA& sharedRecord);
    virtual std::unique_ptr<CPrintDialog> CreateSetupDialog();

    // The platform's dialog procedure ends the dialog itself.
    void OnOK() override { Default(); }
    void OnCancel() override { Default(); }

private:
    void OnCmdSetup();
};
