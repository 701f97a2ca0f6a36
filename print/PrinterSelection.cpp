#include "print/PrinterSelection.h"

#include <cderr.h>
#include <winspool.h>

#include <memory>
#include <optional>
#include <string>

#include "print/PrintServices.h"
#include "base/Handles.h"
#include "print/PrintConstants.h"
#include "print/PrintDialog.h"
#include "print/PrinterBlocks.h"

namespace
{
bool SamePrinter(const DeviceNames& a, const DeviceNames& b)
{
    return a.driver == b.driver && a.device == b.device && a.port == b.port;
}

// Errors that mean the kept printer no longer fits what the platform has.
bool IsStalePrinterError(DWORD error)
{
    return error == PDERR_DNDMMISMATCH || error == PDERR_PRINTERNOTFOUND ||
           error == PDERR_DEFAULTDIFFERENT;
}

// The driver's current device mode for the printer, in a new block; null on failure.
HGLOBAL ReadDriverDeviceMode(HANDLE printer, std::string& name)
{
    // With a mode of 0 the call only returns the bytes needed, the driver's private data included.
    LONG size = DocumentPropertiesA(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size <= 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    bool filled;
    {
        CGlobalBlockLock lock(block);
        auto* mode = static_cast<DEVMODEA*>(lock.Data());
        filled = mode && DocumentPropertiesA(nullptr, printer, name.data(), mode, nullptr,
                                             DM_OUT_BUFFER) == IDOK;
    }
    if (filled)
        return block;
    FreeGlobalBlock(block);
    return nullptr;
}
} // namespace

CPrinterSelection::CPrinterSelection(HGLOBAL& devMode, HGLOBAL& devNames)
    : m_hDevMode(devMode), m_hDevNames(devNames)
{
}

CPrinterSelection::CPrinterSelection(CPrintServices& app)
    : CPrinterSelection(app.KeptDevMode(), app.KeptDevNames())
{
}

void CPrinterSelection::RefreshPrinterSelection(bool forceDefaults)
{
    if (forceDefaults || !m_hDevNames)
    {
        ReplaceBlocks(QueryDefaultPrinter());
        return;
    }
    std::optional<DeviceNames> kept = ReadDeviceNames(m_hDevNames);
    // A names block that cannot be read is treated like one taken from the default, so it gets
    // replaced below.
    if (kept && !kept->isDefault)
        return;
    FollowDefaultPrinter(kept);
}

// Settings the user made on the default printer survive as long as it stays the default.
void CPrinterSelection::FollowDefaultPrinter(const std::optional<DeviceNames>& kept)
{
    PrinterBlocks fresh = QueryDefaultPrinter();
    std::optional<DeviceNames> current = ReadDeviceNames(fresh.devNames);
    // The fresh blocks are owned here and must end up either freed or in ReplaceBlocks. If the
    // query found no printer, current is empty and the kept blocks are replaced too.
    if (kept && current && SamePrinter(*kept, *current))
    {
        FreeGlobalBlock(fresh.devMode);
        FreeGlobalBlock(fresh.devNames);
        return;
    }
    ReplaceBlocks(fresh);
}

// Takes ownership of the new blocks. They must not be the handles already kept, because those are
// freed first.
void CPrinterSelection::ReplaceBlocks(PrinterBlocks blocks)
{
    FreeGlobalBlock(m_hDevMode);
    FreeGlobalBlock(m_hDevNames);
    m_hDevMode = blocks.devMode;
    m_hDevNames = blocks.devNames;
}

CPrinterSelection::PrinterBlocks CPrinterSelection::QueryDefaultPrinter()
{
    CPrintDialog dialog(true, PRINT_SETUP_DIALOG_FLAGS);
    dialog.QueryDefaults();
    // The dialog object does not free these blocks, so they outlive it and belong to the caller.
    return {dialog.m_pd.hDevMode, dialog.m_pd.hDevNames};
}

bool CPrinterSelection::LoadPrinterDefaults(PRINTDLGA& record)
{
    RefreshPrinterSelection(m_hDevNames == nullptr);
    if (!m_hDevNames)
        return false;
    record.hDevNames = m_hDevNames;
    record.hDevMode = m_hDevMode;
    return true;
}

INT_PTR CPrinterSelection::RunPrintDialog(CPrintDialog& dialog)
{
    RefreshPrinterSelection(false);
    PRINTDLGA& record = dialog.m_pd;
    record.hDevMode = m_hDevMode;
    record.hDevNames = m_hDevNames;
    INT_PTR result = dialog.DoModal();
    // A stale printer is dropped and the dialog shown again on the default one;
    // other failures (or a stale error with nothing left to drop) end it like Cancel.
    while (result != IDOK && dialog.m_dwExtendedError != 0)
    {
        // This ends the retries: a stale error that comes back while both handles are null cannot
        // be cured by dropping them.
        bool nothingToDrop = !record.hDevNames && !record.hDevMode;
        if (!IsStalePrinterError(dialog.m_dwExtendedError) || nothingToDrop)
            return result;
        FreeGlobalBlock(record.hDevNames);
        FreeGlobalBlock(record.hDevMode);
        // Null handles make the platform start from the default printer; clearing the members as
        // well keeps the freed blocks from being used again.
        record.hDevNames = record.hDevMode = m_hDevNames = m_hDevMode = nullptr;
        result = dialog.DoModal();
    }
    // The platform may have replaced the blocks while the dialog was up, so the handles passed in
    // may no longer be valid.
    m_hDevMode = record.hDevMode;
    m_hDevNames = record.hDevNames;
    return result;
}

void CPrinterSelection::RunPrintSetup()
{
    CPrintDialog dialog(true, PRINT_SETUP_DIALOG_FLAGS);
    RunPrintDialog(dialog);
}

void CPrinterSelection::PrinterSettingsChanged(const char* deviceName)
{
    std::optional<DeviceNames> kept = ReadDeviceNames(m_hDevNames);
    if (!deviceName || !kept || kept->device != deviceName)
        return;
    std::string name = deviceName;
    HANDLE opened = nullptr;
    if (!OpenPrinterA(name.data(), &opened, nullptr))
        return;
    OwnedPrinter printer(opened);
    FreeGlobalBlock(m_hDevMode);
    m_hDevMode = ReadDriverDeviceMode(printer.get(), name);
}
