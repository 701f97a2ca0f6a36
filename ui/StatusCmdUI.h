#pragma once

#include "base/CmdUI.h"

// Update requests for status-bar panes: enabling shows or blanks the pane's
// text, checking draws it raised.
class CStatusCmdUI : public CCmdUI
{
public:
    void SetEnabled(bool on = true) override;
    void SetChecked(int state = 1) override;
    void SetRadioMark(bool on = true) override;
    void SetItemText(const char* text) override;
};
