#pragma once

#include "ui/Dialog.h"

// Base of the platform's common dialogs (Open, Save As, Print, Find, Replace).
class CCommonDialog : public CDialog
{
    DECLARE_CLASS_INFO()

public:
    using CDialog::CDialog;

protected:
    // The window the platform's dialog belongs to: the given parent, else the
    // main window's last active pop-up.
    HWND ModalOwner() const;
};

// Keeps the owner disabled while a platform dialog runs its own loop, then
// enables it again and gives the focus back to the window that had it.
class ModalOwnerScope
{
public:
    explicit ModalOwnerScope(HWND owner);
    ~ModalOwnerScope();
    ModalOwnerScope(const ModalOwnerScope&) = delete;
    ModalOwnerScope& operator=(const ModalOwnerScope&) = delete;

private:
    HWND m_owner;
    HWND m_focus;
    bool m_reenable;
};
