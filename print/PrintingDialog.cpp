#include "print/PrintingDialog.h"

#include "base/AppServices.h"
#include "res/Resource.h"
#include "doc/View.h"

DEFINE_CLASS_INFO(CPrintingDialog, CDialog)

bool CPrintingDialog::m_bPrintCancelled = false;

CPrintingDialog::CPrintingDialog(CView* parent) : CDialog(DLG_PRINTING, parent)
{
    AttachToNextWindow();
    CreateDialogParamA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(DLG_PRINTING),
                       parent ? parent->m_hWnd : nullptr, ModelessProc, 0);
    CancelAttachToNextWindow();
    m_bPrintCancelled = false;
}

void CPrintingDialog::SetItemText(int id, const char* text)
{
    if (m_hWnd)
        SetDlgItemTextA(m_hWnd, id, text);
}

bool CPrintingDialog::OnInitDialog()
{
    SetWindowTextA(m_hWnd, CAppServices::Current()->AppName().c_str());
    CenterOverOwner();
    return true;
}

// Keys (Esc, Enter, Tab) work in the box although the job pumps the messages.
bool CPrintingDialog::PreTranslateMessage(MSG* msg)
{
    return m_hWnd && IsDialogMessageA(m_hWnd, msg);
}

void CPrintingDialog::OnCancel()
{
    m_bPrintCancelled = true;
    CDialog::OnCancel();
}

INT_PTR CALLBACK CPrintingDialog::ModelessProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // The window was attached to its object during creation, so WM_INITDIALOG already finds it
    // here.
    CWnd* wnd = FromHandlePermanent(hWnd);
    return wnd && wnd->IsKindOf(&CPrintingDialog::classInfo)
               ? static_cast<CPrintingDialog*>(wnd)->OnInitDialog()
               : TRUE;
}
