/*
 * Keeps the structure given to the platform together with the storage it points into, so one
 * object carries both the input and the answer.
 */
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
    bool m_bOpenFileDialog;
    char m_szFileName[MAX_PATH] = {};
    char m_szFileTitle[64] = {};
    // These are members because m_ofn stores bare pointers to their text.
    std::string m_strFilter;
    std::string m_strDefaultExtension;
};
