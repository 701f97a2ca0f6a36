#pragma once

#include <windows.h>

#include <commdlg.h>

#include "ui/CommonDialog.h"
#include "text/TextConstants.h"

// The platform's modeless Find or Replace dialog. It reports every button to
// its owner with the registered find-replace message; the object lives on the
// heap and deletes itself after its window is destroyed.
class CFindReplaceDialog : public CCommonDialog
{
    DECLARE_CLASS_INFO()

public:
    CFindReplaceDialog();

    FINDREPLACEA m_fr = {};
    char m_szFindText[FIND_TEXT_BUFFER] = {};
    char m_szReplaceText[FIND_TEXT_BUFFER] = {};

    // Opens the dialog over owner (the main window when none); texts longer
    // than the boxes are cut. Null when the platform gives no window.
    static CFindReplaceDialog* Open(bool findOnly, const char* findText, const char* replaceText,
                                    DWORD flags, CWnd* owner);

    void PostNcDestroy() override;

protected:
    // The platform's own dialog procedure answers its buttons.
    void OnOK() override { Default(); }
    void OnCancel() override { Default(); }

private:
    bool Create(bool findOnly, const char* findText, const char* replaceText, DWORD flags,
                CWnd* owner);
    bool m_bAutoDelete = false;
};
