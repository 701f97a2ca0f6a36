#include "doc/FileDialog.h"

#include "base/Platform.h"
#include "base/AppServices.h"
#include "doc/DocConstants.h"
#include "doc/DocManager.h"
#include "base/UiConstants.h"
#include "file/PathRules.h"

DEFINE_CLASS_INFO(CFileDialog, CCommonDialog)

namespace
{
UINT g_helpMessage = RegisterWindowMessageA(HELPMSGSTRINGA);
constexpr const char* GUARD_PROPERTY = "Quillpad.FileDialog";

std::string TextOf(HWND window)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Empty where the dialog shows no folder of the file system.
std::string FolderOf(HWND dialog)
{
    char folder[PATH_BUFFER] = "";
    LRESULT length =
        SendMessageA(dialog, CDM_GETFOLDERPATH, PATH_BUFFER, reinterpret_cast<LPARAM>(folder));
    return length > 0 && length <= PATH_BUFFER ? folder : "";
}

// One name in double quotes loses them, as the dialog takes it.
std::string Unquoted(const std::string& name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return name;
}

bool HasExtension(const std::string& path)
{
    return path.find('.', FileNameOffset(path)) != std::string::npos;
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
    m_ofn.lpfnHook = HookProc;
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
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    ModalOwnerScope ownerDisabled(m_ofn.hwndOwner);
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

// Help requests become CMD_HELP for the dialog; everything else is the platform's.
UINT_PTR CALLBACK CFileDialog::HookProc(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message == g_helpMessage)
        SendMessageA(GetParent(hook), WM_COMMAND, CMD_HELP, 0);
    else if (message == WM_INITDIALOG &&
             (reinterpret_cast<OPENFILENAMEA*>(lParam)->Flags & OFN_EXPLORER))
        reinterpret_cast<CFileDialog*>(reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData)
            ->GuardOk(GetParent(hook));
    return 0;
}

void CFileDialog::GuardOk(HWND dialog)
{
    if (!SetPropA(dialog, GUARD_PROPERTY, this))
        return;
    m_platformProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GuardProc)));
}

// The platform's dialog fails on a full path longer than it takes (under Wine
// it crashes from 264 characters on, before any notification): such an OK is
// refused here with the message every other route gives, and the dialog stays.
LRESULT CALLBACK CFileDialog::GuardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<CFileDialog*>(GetPropA(dialog, GUARD_PROPERTY));
    WNDPROC platform = self->m_platformProc;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        std::string path = self->ChosenPath(dialog);
        if (path.size() > static_cast<size_t>(PATH_MAX_CHARS))
        {
            CDocManager::ReportPathProblem(path, PathProblem::TooLong);
            return 0;
        }
    }
    else if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
        RemovePropA(dialog, GUARD_PROPERTY);
    }
    return CallWindowProcA(platform, dialog, message, wParam, lParam);
}

std::string CFileDialog::ChosenPath(HWND dialog) const
{
    std::string name = Unquoted(TextOf(GetDlgItem(dialog, FILE_DIALOG_NAME_BOX)));
    std::string path = JoinPath(FolderOf(dialog), name);
    // The dialog adds the default extension to a name without one that names no file.
    bool named = path.size() <= static_cast<size_t>(PATH_MAX_CHARS) &&
                 GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!named && !m_strDefaultExtension.empty() && !HasExtension(path))
        path += "." + m_strDefaultExtension;
    return path;
}
