/*
 * Works out bar sizes from the screen's vertical DPI, which ScreenBarMetrics reads on its first
 * call and keeps in one shared object. Scale and HighDpiToolbar then answer from that stored
 * number alone.
 */
#include "ui/BarMetrics.h"

#include "res/Resource.h"
#include "ui/BarConstants.h"

namespace
{
struct ToolbarStrip
{
    int dpi;
    UINT bitmapId;
    int imageWidth; // images are one pixel less high than wide
};

// Must run from the largest DPI to the smallest, because HighDpiToolbar takes the first strip that
// fits: 168 DPI fails 192, passes 144 and gets the 24-pixel images.
constexpr ToolbarStrip HIGH_DPI_STRIPS[] = {
    {192, BMP_TOOLBAR_32, 32},
    {144, BMP_TOOLBAR_24, 24},
    {120, BMP_TOOLBAR_20, 20},
};

int ReadScreenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : BAR_DESIGN_DPI;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : BAR_DESIGN_DPI;
}
} // namespace

CBarMetrics::CBarMetrics(int dpi) : m_dpi(dpi) {}

int CBarMetrics::Scale(int pixels) const
{
    if (m_dpi <= BAR_DESIGN_DPI)
        return pixels;
    return pixels * m_dpi / BAR_DESIGN_DPI;
}

std::optional<ToolbarArt> CBarMetrics::HighDpiToolbar() const
{
    for (const ToolbarStrip& strip : HIGH_DPI_STRIPS)
        if (m_dpi >= strip.dpi)
        {
            SIZE image = {strip.imageWidth, strip.imageWidth - 1};
            SIZE button = {Scale(TOOLBAR_DEFAULT_BUTTON.cx), Scale(TOOLBAR_DEFAULT_BUTTON.cy)};
            return ToolbarArt{strip.bitmapId, image, button};
        }
    return std::nullopt;
}

const CBarMetrics& ScreenBarMetrics()
{
    static const CBarMetrics metrics(ReadScreenDpi());
    return metrics;
}
