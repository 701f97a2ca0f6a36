#pragma once

#include "ui/Dialog.h"

class CView;

// The modeless "Printing ... on the ..." box that offers Cancel during a job.
class CPrintingDialog : public CDialog
{
    DECLARE_CLASS_INFO()

public:
    explicit CPrintingDialog(CView* parent);

    // Process-wide: cleared by every new box, set by Cancel, read by the abort callback.
    static bool m_bPrintCancelled;

    void SetItemText(int id, const char* text);

    bool OnInitDialog() override;
    bool PreTranslateMessage(MSG* msg) override;

protected:
    void OnCancel() override;

private:
    static INT_PTR CALLBACK ModelessProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
