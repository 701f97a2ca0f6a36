#include "doc/FileDialog.h"

#include "base/Platform.h"
#include "base/AppServices.h"
#include "doc/DocConstants.h"
#include "base/UiConstants.h"

DEFINE_CLASS_INFO(CFileDialog, CCommonDialog)

namespace
{
UINT g_helpMessage = RegisterWindowMessageA(HELPMSGSTRINGA);

// Help requests become CMD_HELP for the dialog; everything else is the platform's.
UINT_PTR CALLBACK FileDialogHook(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == g_helpMessage)
        SendMessageA(GetParent(hWnd), WM_COMMAND, CMD_HELP, 0);
    return 0;
}
} // namespace

CFileDialog::CFileDialog(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CCommonDialog(0, parent), m_bOpenFileDialog(open)
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = PATH_BUFFER;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = FILE_TITLE_BUFFER;
    if (fileName)
        lstrcpynA(m_szFileName, fileName, PATH_BUFFER);
    if (defaultExtension)
    {
        m_strDefaultExtension = defaultExtension;
        m_ofn.lpstrDefExt = m_strDefaultExtension.c_str();
    }
    m_ofn.Flags = flags | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = FileDialogHook;
    if (Platform().version4)
    {
        m_ofn.Flags |= OFN_EXPLORER;
        m_ofn.hInstance = CAppServices::ResourceHandle();
    }
    if (filter)
    {
        m_strFilter = filter;
        for (char& c : m_strFilter)
            if (c == '|')
                c = '\0';
        m_strFilter.push_back('\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = ModalOwner();
    ModalOwnerScope ownerDisabled(m_ofn.hwndOwner);
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}
