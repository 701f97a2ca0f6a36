#pragma once

#include "ui/ControlBar.h"

// A control bar made from a dialog template: a row of controls along an edge
// of a frame, whose commands go to the frame.
class CDialogBar : public CControlBar
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CDialogBar();

    // Builds the controls of templateId inside frame as child window id.
    bool Create(CFrameWnd* frame, UINT templateId, DWORD barStyle, UINT id);

    SIZE PreferredSize(bool stretch, bool horizontal) override;
    void UpdateItems(CFrameWnd* target, bool autoDisable) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    SIZE m_sizeDefault = {0, 0}; // the template's size
};
