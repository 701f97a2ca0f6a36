#pragma once

#include "base/Wnd.h"

// A dialog box built from a dialog template resource.
class CDialog : public CWnd
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr)
        : m_nIDTemplate(templateId), m_pParentWnd(parent)
    {
    }

    virtual INT_PTR DoModal();
    virtual bool OnInitDialog() { return true; }
    void EndDialog(INT_PTR result);
    bool CanAutoCenter() const override { return m_bTemplateCentrable; }

    // The owner a modal window of the program gets: the main window's last active pop-up.
    static HWND FindModalOwner(CWnd* parent);

protected:
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    void OnCmdOK() { OnOK(); }
    void OnCmdCancel() { OnCancel(); }
    void ReadTemplatePlacement();
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool m_bTemplateCentrable = false;
};
