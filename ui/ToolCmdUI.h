#pragma once

#include "base/CmdUI.h"

// Update requests for toolbar buttons.
class CToolCmdUI : public CCmdUI
{
public:
    void SetEnabled(bool on = true) override;
    void SetChecked(int state = 1) override;
    void SetRadioMark(bool on = true) override;
    void SetItemText(const char*) override {}
};
