/*
 * Translates command update requests into pane styles and texts on the status bar. m_pItemWindow
 * must point to a CStatusBar, as CStatusBar::UpdateItems arranges, because BarOf casts it.
 */
#include "ui/StatusCmdUI.h"

#include "ui/BarConstants.h"
#include "ui/StatusBar.h"

namespace
{
CStatusBar* BarOf(const CCmdUI& ui)
{
    return static_cast<CStatusBar*>(ui.m_pItemWindow);
}
} // namespace

void CStatusCmdUI::SetEnabled(bool on)
{
    m_bEnableTouched = true;
    CStatusBar* bar = BarOf(*this);
    int index = static_cast<int>(m_nItemIndex);
    // Changes one bit and keeps the rest. PutPaneStyle ignores an equal style, so repeated updates
    // cause no redraw.
    UINT style = bar->PaneStyle(index) & ~PANE_DISABLED;
    bar->PutPaneStyle(index, on ? style : style | PANE_DISABLED);
}

void CStatusCmdUI::SetChecked(int state)
{
    CStatusBar* bar = BarOf(*this);
    int index = static_cast<int>(m_nItemIndex);
    UINT style = bar->PaneStyle(index) & ~PANE_POPOUT;
    bar->PutPaneStyle(index, state ? style | PANE_POPOUT : style);
}

void CStatusCmdUI::SetRadioMark(bool on)
{
    SetChecked(on ? 1 : 0);
}

void CStatusCmdUI::SetItemText(const char* text)
{
    BarOf(*this)->PutPaneText(static_cast<int>(m_nItemIndex), text, true);
}
