#include "print/PrintDialog.h"

#include "print/PrintConstants.h"
#include "print/PrinterBlocks.h"

DEFINE_CLASS_INFO(CPrintDialog, CCommonDialog)
DEFINE_DISPATCH_TABLE(CPrintDialog, CCommonDialog,
                      OnCommand<&CPrintDialog::OnCmdSetup>(PRINT_SETUP_BUTTON_ID))

namespace
{
// The platform does the dialog's work; TRUE for WM_INITDIALOG keeps its choice of focus.
UINT_PTR CALLBACK PrintDialogHook(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

std::string NameInBlock(HGLOBAL devNames, std::string DeviceNames::*name)
{
    std::optional<DeviceNames> names = ReadDeviceNames(devNames);
    return names ? (*names).*name : std::string();
}
} // namespace

CPrintDialog::CPrintDialog(bool setupOnly, DWORD flags, CWnd* parent)
    : CCommonDialog(0, parent), m_pd(m_pdOwn)
{
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = flags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    m_pd.lpfnPrintHook = PrintDialogHook;
    m_pd.lpfnSetupHook = PrintDialogHook;
    m_pd.Flags |= setupOnly ? PD_PRINTSETUP : PD_RETURNDC;
    m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNIC);
}

CPrintDialog::CPrintDialog(PRINTDLGA& sharedRecord) : m_pd(sharedRecord) {}

BOOL CPrintDialog::QueryDefaults()
{
    m_pd.Flags |= PD_RETURNDEFAULT;
    return PrintDlgA(&m_pd);
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = ModalOwner();
    BOOL result;
    {
        ModalOwnerScope ownerDisabled(m_pd.hwndOwner);
        // The dialog window gets this object, so that its Setup... button reaches us.
        AttachToNextWindow();
        result = PrintDlgA(&m_pd);
        CancelAttachToNextWindow();
        m_dwExtendedError = result ? 0 : CommDlgExtendedError();
    }
    return result ? result : IDCANCEL;
}

std::string CPrintDialog::DeviceName() const
{
    return NameInBlock(m_pd.hDevNames, &DeviceNames::device);
}

std::string CPrintDialog::DriverName() const
{
    return NameInBlock(m_pd.hDevNames, &DeviceNames::driver);
}

std::string CPrintDialog::PortName() const
{
    return NameInBlock(m_pd.hDevNames, &DeviceNames::port);
}

HDC CPrintDialog::MakePrinterDC()
{
    m_pd.hDC = CreateDeviceContextFromHandles(m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}

std::unique_ptr<CPrintDialog> CPrintDialog::CreateSetupDialog()
{
    return std::unique_ptr<CPrintDialog>(new CPrintDialog(m_pd));
}

// The platform opens the nested setup dialog while it handles the button; that
// window gets its own object over the same record, for as long as it is up.
void CPrintDialog::OnCmdSetup()
{
    std::unique_ptr<CPrintDialog> setup = CreateSetupDialog();
    setup->AttachToNextWindow();
    Default();
    setup->CancelAttachToNextWindow();
}
