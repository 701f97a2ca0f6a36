#pragma once
// Sizes of the control bars at the screen's DPI. At 96 DPI they are the bars'
// fixed pixel sizes; above it the toolbar takes the images drawn for that DPI
// and every margin and gap grows in the same ratio. Dialogs and the view's
// font are the platform's to scale.

#include <windows.h>

#include <optional>

// The toolbar images drawn for one DPI and the buttons around them.
struct ToolbarArt
{
    UINT bitmapId;
    SIZE image;
    SIZE button;
};

class CBarMetrics
{
public:
    explicit CBarMetrics(int dpi);

    int Dpi() const { return m_dpi; }
    // A length given in 96-DPI pixels at this DPI, rounded down.
    int Scale(int pixels) const;
    // The strip drawn for the largest DPI not above this one; none at 96 DPI
    // and below, where the toolbar resource's own bitmap and sizes hold.
    std::optional<ToolbarArt> HighDpiToolbar() const;

private:
    int m_dpi;
};

// The screen's metrics, read once: the program is system-DPI aware, so the
// DPI cannot change while it runs.
const CBarMetrics& ScreenBarMetrics();
