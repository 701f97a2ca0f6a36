/*
 * Keeps one tooltip window per thread, wrapped in a thread_local object that can be attached to
 * one window after another. ForOwner makes the window on demand and replaces it when another owner
 * asks; Current reports it without making one. The tool and relay calls send straight to m_hWnd,
 * so they need one of these two to have returned non-null.
 */
#include "ui/ToolTipCtrl.h"

DEFINE_CLASS_INFO(CToolTipCtrl, CWnd)

CToolTipCtrl& CToolTipCtrl::ThreadInstance()
{
    thread_local CToolTipCtrl t_tip;
    return t_tip;
}

CToolTipCtrl* CToolTipCtrl::Current()
{
    CToolTipCtrl& tip = ThreadInstance();
    return tip.m_hWnd ? &tip : nullptr;
}

CToolTipCtrl* CToolTipCtrl::ForOwner(HWND owner)
{
    CToolTipCtrl& tip = ThreadInstance();
    if (tip.m_hWnd && GetWindow(tip.m_hWnd, GW_OWNER) != owner)
        DestroyCurrent();
    // DestroyWindow returns after the last message has cleared m_hWnd, so this test then makes a
    // new window.
    if (!tip.m_hWnd && !tip.Create(owner))
        return nullptr;
    return &tip;
}

void CToolTipCtrl::DestroyCurrent()
{
    if (CToolTipCtrl* tip = Current())
        DestroyWindow(tip->m_hWnd); // the window's last message detaches the object
}

bool CToolTipCtrl::Create(HWND owner)
{
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    if (!CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr) ||
        !m_hWnd)
        return false;
    Activate(false);
    return true;
}

void CToolTipCtrl::Activate(bool on)
{
    SendMessageA(m_hWnd, TTM_ACTIVATE, on, 0);
}

bool CToolTipCtrl::HasTool(const TOOLINFOA& tool)
{
    // The control writes into the struct it is given, so the caller's tool is copied.
    TOOLINFOA probe = tool;
    return SendMessageA(m_hWnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&probe)) != 0;
}

bool CToolTipCtrl::AddTool(const TOOLINFOA& tool)
{
    return SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

void CToolTipCtrl::DeleteTool(const TOOLINFOA& tool)
{
    SendMessageA(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CToolTipCtrl::RelayEvent(const MSG& msg)
{
    SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void CToolTipCtrl::BringToTop()
{
    SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
}
