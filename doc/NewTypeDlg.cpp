/*
 * Fills a list box with the names of the templates and stores each template's pointer as the item
 * data of its line. OnOK turns the selected line back into m_pChosenTemplate, for a button, a
 * double click or the automatic choice alike. When there is nothing to choose between, the dialog
 * ends itself during initialisation.
 */
#include "doc/NewTypeDlg.h"

#include "doc/DocTemplate.h"
#include "res/Resource.h"

DEFINE_CLASS_INFO(CNewTypeDlg, CDialog)
DEFINE_DISPATCH_TABLE(CNewTypeDlg, CDialog,
                      OnNotification<&CNewTypeDlg::OnListDoubleClick>(LBN_DBLCLK,
                                                                      CTL_NEW_TYPE_LIST))

CNewTypeDlg::CNewTypeDlg(const std::vector<CDocTemplate*>& templates)
    : CDialog(DLG_NEW_TYPE), m_templateList(templates)
{
}

bool CNewTypeDlg::OnInitDialog()
{
    HWND list = GetDlgItem(m_hWnd, CTL_NEW_TYPE_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (CDocTemplate* docTemplate : m_templateList)
    {
        std::string name = docTemplate->FieldText(FieldNewTypeName);
        if (name.empty())
            continue;
        LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // Both LB_ERR and LB_ERRSPACE are negative.
        if (index < 0)
        {
            EndDialog(-1);
            return false;
        }
        // The index comes from the list box because a sorted one may insert the name anywhere.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(docTemplate));
    }
    // Templates without a name were skipped, so the list is counted, not m_templateList: three
    // templates, two of them nameless, give 1.
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count == 0)
        EndDialog(-1);
    else if (count == 1)
    {
        // OnOK reads the selection, so it has to be set first.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        OnOK();
    }
    else
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    return true;
}

void CNewTypeDlg::OnOK()
{
    HWND list = GetDlgItem(m_hWnd, CTL_NEW_TYPE_LIST);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // Without a selection the dialog still closes, with a null choice.
    m_pChosenTemplate =
        index == LB_ERR
            ? nullptr
            : reinterpret_cast<CDocTemplate*>(SendMessageA(list, LB_GETITEMDATA, index, 0));
    CDialog::OnOK();
}
