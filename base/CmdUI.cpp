#define OEMRESOURCE
#include "base/CmdUI.h"

#include "base/CmdTarget.h"
#include "base/Wnd.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int RADIO_DOT_ROWS = 5;
constexpr BYTE RADIO_DOT_PATTERN[RADIO_DOT_ROWS] = {0x06, 0x0F, 0x0F, 0x0F, 0x06};
constexpr int RADIO_MAX_SIDE = 32;

// Monochrome check image with a dot, made once per process.
HBITMAP RadioDotBitmap()
{
    static HBITMAP s_bitmap = []
    {
        int cx = std::min(GetSystemMetrics(SM_CXMENUCHECK), RADIO_MAX_SIDE);
        int cy = std::min(GetSystemMetrics(SM_CYMENUCHECK), RADIO_MAX_SIDE);
        int stride = ((cx + 15) / 16) * 2;
        BYTE bits[RADIO_MAX_SIDE * 4];
        memset(bits, 0xFF, sizeof(bits));
        int top = (cy - 6) / 2;
        int left = (cx - 4) / 2;
        for (int row = 0; row < RADIO_DOT_ROWS; ++row)
            for (int col = 0; col < 4; ++col)
                if (RADIO_DOT_PATTERN[row] & (0x8 >> col))
                {
                    int x = left + col, y = top + row;
                    if (x >= 0 && x < cx && y >= 0 && y < cy)
                        bits[y * stride + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
                }
        HBITMAP bitmap = CreateBitmap(cx, cy, 1, 1, bits);
        return bitmap ? bitmap : LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_MNARROW));
    }();
    return s_bitmap;
}
} // namespace

void CCmdUI::SetEnabled(bool on)
{
    m_bEnableTouched = true;
    if (m_pItemMenu)
    {
        if (!IsNestedPopupItem())
            EnableMenuItem(m_pItemMenu, m_nItemIndex,
                           MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        return;
    }
    if (!m_pItemWindow)
        return;
    HWND control = m_pItemWindow->GetSafeHwnd();
    if (!on && GetFocus() == control)
        SendMessageA(GetParent(control), WM_NEXTDLGCTL, 0, FALSE);
    EnableWindow(control, on);
}

void CCmdUI::SetChecked(int state)
{
    if (m_pItemMenu)
    {
        if (!IsNestedPopupItem())
            CheckMenuItem(m_pItemMenu, m_nItemIndex,
                          MF_BYPOSITION | (state ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    if (!m_pItemWindow)
        return;
    HWND control = m_pItemWindow->GetSafeHwnd();
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
        SendMessageA(control, BM_SETCHECK, state, 0);
}

void CCmdUI::SetRadioMark(bool on)
{
    SetChecked(on ? 1 : 0);
    if (m_pItemMenu && !IsNestedPopupItem())
        SetMenuItemBitmaps(m_pItemMenu, m_nItemIndex, MF_BYPOSITION, nullptr, RadioDotBitmap());
}

void CCmdUI::SetItemText(const char* text)
{
    if (m_pItemMenu)
    {
        if (IsNestedPopupItem())
            return;
        UINT state = GetMenuState(m_pItemMenu, m_nItemIndex, MF_BYPOSITION);
        state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
        ModifyMenuA(m_pItemMenu, m_nItemIndex, MF_BYPOSITION | MF_STRING | state, m_nCommandID,
                    text);
        return;
    }
    if (m_pItemWindow)
        m_pItemWindow->SetTextIfChanged(text);
}

bool CCmdUI::UpdateThrough(CCmdTarget* target, bool autoDisable)
{
    if (m_nCommandID == 0 || LOWORD(m_nCommandID) == 0xFFFF)
        return true;
    m_bEnableTouched = false;
    bool handled = target->RouteCommand(m_nCommandID, CODE_UPDATE_UI, this, nullptr);
    if (autoDisable && !m_bEnableTouched)
    {
        HandlerProbe probe;
        SetEnabled(target->RouteCommand(m_nCommandID, CODE_COMMAND, nullptr, &probe));
    }
    return handled;
}

void CTestCmdUI::SetEnabled(bool on)
{
    m_bEnableTouched = true;
    m_bAllowed = on;
}
