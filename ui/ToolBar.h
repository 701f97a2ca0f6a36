#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "ui/ControlBar.h"
#include "base/Handles.h"

// A row of command buttons over the platform's toolbar control, built from a
// toolbar resource and a bitmap that follows the system colours.
class CToolBar : public CControlBar
{
    DECLARE_CLASS_INFO()
    DECLARE_DISPATCH_TABLE()

public:
    CToolBar();
    ~CToolBar() override;

    OwnedBitmap m_hbmImageWell;
    HINSTANCE m_hInstImageWell = nullptr;
    HRSRC m_hRsrcImageWell = nullptr;
    SIZE m_sizeImage;
    SIZE m_sizeButton;
    bool m_bDelayedLayout = true;

    bool Create(CFrameWnd* parent, DWORD style, UINT id);
    bool LoadToolbarResource(UINT id);
    bool SetButtonIds(const UINT* ids, int count);
    void SetButtonSizes(SIZE button, SIZE image);
    bool LoadImageWell(UINT id);
    bool SetImageWell(HBITMAP bitmap);

    UINT ItemId(int index) const;
    UINT ButtonStyle(int index) const;
    void PutButtonStyle(int index, UINT style);
    void ButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void PutButtonInfo(int index, UINT id, UINT style, int image);

    int HitTestButton(POINT point, TOOLINFOA* tool) const override;
    SIZE PreferredSize(bool stretch, bool horizontal) override;
    void UpdateItems(CFrameWnd* target, bool autoDisable) override;

    // Rows after wrapping buttons into width; writes the wrap states into buttons.
    int WrapButtons(std::vector<TBBUTTON>& buttons, int width) const;
    SIZE MeasureButtons(const std::vector<TBBUTTON>& buttons) const;

protected:
    void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;

    LRESULT OnNcCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);

private:
    bool ReadButton(int index, TBBUTTON& button) const;
    std::vector<TBBUTTON> ReadButtons() const;
    // Replaces the button at index when the record differs; repaints only what changed.
    void WriteButton(int index, const TBBUTTON& button);
    bool InstallImageWell(HBITMAP bitmap);
    int WrapWidth(bool horizontal) const;
    void CommitLayout();
};

// The bitmap resource with the button colours of the bitmap replaced by the
// current system colours (monochrome: white, except black). Null on failure.
HBITMAP LoadMappedBitmap(HINSTANCE module, HRSRC resource, bool monochrome);
