#pragma once

#include <windows.h>

#include <commdlg.h>

#include <optional>

#include "print/PrinterBlocks.h"

class CPrintDialog;
class CPrintServices;

// The one printer selection of the process: which printer, driver and port to
// print on and that printer's device settings, in the application's m_hDevMode
// and m_hDevNames. It starts empty, is filled from the system's default printer
// the first time a printer is needed, and keeps what the user chooses in the
// print dialogs. Nothing of it is saved.
class CPrinterSelection
{
public:
    CPrinterSelection(HGLOBAL& devMode, HGLOBAL& devNames);
    explicit CPrinterSelection(CPrintServices& app);
    virtual ~CPrinterSelection() = default;

    // Fills an empty selection (or any, when forced) from the system's default
    // printer. A selection taken from the default follows the default when that
    // became another printer; a printer the user chose is never replaced.
    void RefreshPrinterSelection(bool forceDefaults);
    // The kept printer into the record, without a dialog; false when none is known.
    bool LoadPrinterDefaults(PRINTDLGA& record);
    // Shows the dialog on the kept printer and keeps the record's blocks afterwards,
    // after OK and Cancel alike. IDOK, IDCANCEL, or IDCANCEL after a platform failure.
    INT_PTR RunPrintDialog(CPrintDialog& dialog);
    // File > Print Setup...: the setup dialog on the kept printer.
    void RunPrintSetup();
    // The settings of a printer changed (WM_DEVMODECHANGE): when it is the kept
    // printer, its device mode is read again from the driver.
    void PrinterSettingsChanged(const char* deviceName);

protected:
    struct PrinterBlocks
    {
        HGLOBAL devMode;
        HGLOBAL devNames;
    };

    // Fresh blocks for the system's default printer; both null without a printer.
    virtual PrinterBlocks QueryDefaultPrinter();

private:
    void FollowDefaultPrinter(const std::optional<DeviceNames>& kept);
    void ReplaceBlocks(PrinterBlocks blocks);

    HGLOBAL& m_hDevMode;
    HGLOBAL& m_hDevNames;
};
