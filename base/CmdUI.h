#pragma once

#include <windows.h>

class CCmdTarget;
class CWnd;

// Carries one update request to one item: a menu item, a bar item or a control.
class CCmdUI
{
public:
    virtual ~CCmdUI() = default;

    UINT m_nCommandID = 0;
    UINT m_nItemIndex = 0;
    HMENU m_pItemMenu = nullptr;
    HMENU m_pItemPopup = nullptr;
    CWnd* m_pItemWindow = nullptr;
    bool m_bEnableTouched = false;
    bool m_bPassOn = false;
    UINT m_nItemCount = 0;
    HMENU m_pOwnerMenu = nullptr;

    virtual void SetEnabled(bool on = true);
    virtual void SetChecked(int state = 1);
    virtual void SetRadioMark(bool on = true);
    virtual void SetItemText(const char* text);

    void PassOnUpdate() { m_bPassOn = true; }
    bool UpdateThrough(CCmdTarget* target, bool autoDisable);

private:
    bool IsNestedPopupItem() const { return m_pItemMenu && m_pItemPopup; }
};

// Asks whether one command may run now, before it is executed.
class CTestCmdUI : public CCmdUI
{
public:
    bool m_bAllowed = true;

    void SetEnabled(bool on = true) override;
    void SetChecked(int) override {}
    void SetRadioMark(bool) override {}
    void SetItemText(const char*) override {}
};
