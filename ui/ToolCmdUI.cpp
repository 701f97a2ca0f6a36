/*
 * Turns a command handler's answer into a new style word for one button: it reads the word,
 * changes its bits and writes it back to the bar that UpdateItems put in m_pItemWindow.
 */
#include "ui/ToolCmdUI.h"

#include "ui/BarConstants.h"
#include "ui/ToolBar.h"

namespace
{
CToolBar* BarOf(const CCmdUI& ui)
{
    return static_cast<CToolBar*>(ui.m_pItemWindow);
}
} // namespace

void CToolCmdUI::SetEnabled(bool on)
{
    m_bEnableTouched = true;
    CToolBar* bar = BarOf(*this);
    int index = static_cast<int>(m_nItemIndex);
    UINT style = bar->ButtonStyle(index) & ~BUTTON_DISABLED;
    if (!on)
        style = (style & ~BUTTON_PRESSED) | BUTTON_DISABLED;
    bar->PutButtonStyle(index, style);
}

void CToolCmdUI::SetChecked(int state)
{
    CToolBar* bar = BarOf(*this);
    int index = static_cast<int>(m_nItemIndex);
    // A state other than 1 or 2 clears both marks; the checkbox style is added in any case.
    UINT style = bar->ButtonStyle(index) & ~(BUTTON_CHECKED | BUTTON_INDETERMINATE);
    if (state == 1)
        style |= BUTTON_CHECKED;
    else if (state == 2)
        style |= BUTTON_INDETERMINATE;
    bar->PutButtonStyle(index, style | BUTTON_CHECKBOX);
}

void CToolCmdUI::SetRadioMark(bool on)
{
    SetChecked(on ? 1 : 0);
}
