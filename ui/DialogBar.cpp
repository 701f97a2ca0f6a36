/*
 * Builds a control bar whose child controls come from a dialog template. Create makes the modeless
 * dialog window, attaches it to this object, notes its size and only then gives it an id and style
 * and hands it to the frame. The layout later asks PreferredSize, which answers from that noted
 * size, and UpdateItems refreshes the controls against the frame's command handlers.
 */
#include "ui/DialogBar.h"

#include "base/AppServices.h"
#include "ui/BarConstants.h"
#include "ui/FrameWnd.h"

DEFINE_CLASS_INFO(CDialogBar, CControlBar)
DEFINE_DISPATCH_TABLE(CDialogBar, CControlBar)

// The controls fill the bar: no margins inside the border strips.
CDialogBar::CDialogBar()
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

bool CDialogBar::Create(CFrameWnd* frame, UINT templateId, DWORD barStyle, UINT id)
{
    if (!frame || !frame->m_hWnd)
        return false;
    m_pOwner = frame;
    AttachToNextWindow();
    HWND hWnd = CreateDialogParamA(CAppServices::ResourceHandle(), MAKEINTRESOURCEA(templateId),
                                   frame->m_hWnd, DialogProc, 0);
    CancelAttachToNextWindow();
    // A window that exists but did not get attached to this object counts as a failure too.
    if (!hWnd || hWnd != m_hWnd)
        return false;
    RECT rect;
    // Measured before the frame can lay the bar out, while the window still has the size the
    // template gave it.
    GetWindowRect(m_hWnd, &rect);
    m_sizeDefault = {rect.right - rect.left, rect.bottom - rect.top};
    SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id));
    SetBarStyle(barStyle);
    AttachToFrame(frame);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return true;
}

SIZE CDialogBar::PreferredSize(bool stretch, bool horizontal)
{
    RECT inside = {0, 0, 0, 0};
    CalcInsideRect(inside, horizontal);
    // The rectangle starts empty, so what CalcInsideRect takes off shows up negative: left 2 and
    // right -2 add 4 to the width.
    SIZE size = {m_sizeDefault.cx + inside.left - inside.right,
                 m_sizeDefault.cy + inside.top - inside.bottom};
    if (stretch)
        (horizontal ? size.cx : size.cy) = BAR_STRETCH_LENGTH;
    return size;
}

void CDialogBar::UpdateItems(CFrameWnd* target, bool autoDisable)
{
    UpdateChildControls(target, autoDisable);
}

// The bar never takes the focus when it opens; everything else goes through the tables.
INT_PTR CALLBACK CDialogBar::DialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}
