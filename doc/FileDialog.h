#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

#include "ui/CommonDialog.h"

// The platform's Open and Save As dialogs.
class CFileDialog : public CCommonDialog
{
    DECLARE_CLASS_INFO()

public:
    CFileDialog(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
                const char* filter, CWnd* parent);

    OPENFILENAMEA m_ofn = {};

    INT_PTR DoModal() override;

private:
    static UINT_PTR CALLBACK HookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GuardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // Sees the dialog's own OK command before the platform handles it.
    void GuardOk(HWND dialog);
    // The full path OK would take from the name box and the current folder.
    std::string ChosenPath(HWND dialog) const;

    WNDPROC m_platformProc = nullptr;
    bool m_bOpenFileDialog;
    char m_szFileName[MAX_PATH] = {};
    char m_szFileTitle[64] = {};
    // These are members because m_ofn stores bare pointers to their text.
    std::string m_strFilter;
    std::string m_strDefaultExtension;
};
