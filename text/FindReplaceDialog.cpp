/*
 * Runs the platform's modeless find or replace dialog as a self-owning window object. Open builds
 * the object, Create fills the request structure and shows the dialog, and PostNcDestroy clears
 * the shared pointer to it and frees it when the window goes.
 */
#include "text/FindReplaceDialog.h"

#include "base/AppServices.h"
#include "text/FindReplaceState.h"

#include <memory>

DEFINE_CLASS_INFO(CFindReplaceDialog, CCommonDialog)

namespace
{
// Lets the platform's dialog procedure do everything, focus included.
UINT_PTR CALLBACK FindReplaceHook(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}
} // namespace

CFindReplaceDialog::CFindReplaceDialog()
{
    m_fr.lStructSize = sizeof(m_fr);
    m_fr.Flags = FR_ENABLEHOOK;
    m_fr.lpfnHook = FindReplaceHook;
    // The platform keeps these pointers and writes the user's input through them, so the object
    // must stay in place as long as its window exists.
    m_fr.lpstrFindWhat = m_szFindText;
    m_fr.wFindWhatLen = FIND_TEXT_BUFFER;
    m_fr.lpstrReplaceWith = m_szReplaceText;
    m_fr.wReplaceWithLen = FIND_TEXT_BUFFER;
}

CFindReplaceDialog* CFindReplaceDialog::Open(bool findOnly, const char* findText,
                                             const char* replaceText, DWORD flags, CWnd* owner)
{
    std::unique_ptr<CFindReplaceDialog> dialog(new CFindReplaceDialog);
    if (!dialog->Create(findOnly, findText, replaceText, flags, owner))
        return nullptr;
    // Set only after success: until then the unique_ptr owns the object, and a delete in
    // PostNcDestroy would free it twice.
    dialog->m_bAutoDelete = true;
    return dialog.release();
}

bool CFindReplaceDialog::Create(bool findOnly, const char* findText, const char* replaceText,
                                DWORD flags, CWnd* owner)
{
    CWnd* reportTo = owner ? owner : CAppServices::Current()->MainWindow();
    m_fr.Flags |= flags;
    m_fr.hwndOwner = reportTo ? reportTo->m_hWnd : nullptr;
    // Longer text is cut to FIND_TEXT_BUFFER - 1 characters plus the terminator.
    lstrcpynA(m_szFindText, findText ? findText : "", FIND_TEXT_BUFFER);
    lstrcpynA(m_szReplaceText, replaceText ? replaceText : "", FIND_TEXT_BUFFER);
    AttachToNextWindow();
    HWND hWnd = findOnly ? FindTextA(&m_fr) : ReplaceTextA(&m_fr);
    CancelAttachToNextWindow();
    return hWnd != nullptr;
}

// A dialog can also go with its owner, without a closing notification: then
// nothing may keep pointing at it.
void CFindReplaceDialog::PostNcDestroy()
{
    CFindReplaceState& state = FindReplaceState();
    // The state may already point at another dialog, which must stay registered.
    if (state.pFindReplaceDlg == this)
        state.pFindReplaceDlg = nullptr;
    if (m_bAutoDelete)
        delete this;
}
