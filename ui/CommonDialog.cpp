/*
 * Picks the owner window for common dialogs, and keeps an owner disabled for the lifetime of a
 * scope object.
 */
#include "ui/CommonDialog.h"

DEFINE_CLASS_INFO(CCommonDialog, CDialog)

HWND CCommonDialog::ModalOwner() const
{
    return m_pParentWnd ? m_pParentWnd->m_hWnd : FindModalOwner(nullptr);
}

ModalOwnerScope::ModalOwnerScope(HWND owner)
    : m_owner(owner), m_focus(GetFocus()), m_reenable(owner && IsWindowEnabled(owner))
{
    // An owner that was already disabled is not enabled at the end.
    if (m_reenable)
        EnableWindow(m_owner, FALSE);
}

ModalOwnerScope::~ModalOwnerScope()
{
    // Enabled before the focus returns, because a disabled window can't take it.
    if (m_reenable)
        EnableWindow(m_owner, TRUE);
    if (m_focus && IsWindow(m_focus))
        SetFocus(m_focus);
}
