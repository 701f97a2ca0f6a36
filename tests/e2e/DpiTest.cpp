// The main window at 96, 120, 144 and 192 DPI, as a user with a large screen sees
// it: toolbar buttons around the images drawn for that DPI, bars whose margins grow
// in the same ratio, and text in the system font the platform scales. Each case
// runs in a prefix whose screen has its DPI.

#include "E2eFixture.h"

#include <commctrl.h>

namespace e2e
{
namespace
{

// The toolbar is its buttons, two margins of 3 pixels at 96 DPI and a 2-pixel
// etched line; the status bar is its font's height and margins that grow alike.
struct DpiCase
{
    int dpi;
    SIZE button;
    int toolbarHeight;
    int statusBarHeight;
};

const DpiCase kCases[] = {
    {96, {23, 22}, 22 + 3 + 3 + 2, 18},
    {120, {28, 27}, 27 + 3 + 3 + 2, 21},
    {144, {34, 33}, 33 + 4 + 4 + 2, 25},
    {192, {46, 44}, 44 + 6 + 6 + 2, 31},
};

void PrintTo(const DpiCase& c, std::ostream* out)
{
    *out << c.dpi << " DPI";
}

int screenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The height of the platform's System font at the screen's DPI: the view sets no
// font of its own.
int systemFontHeight()
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

int windowHeight(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

// Distance between the tops of the first two lines of an edit control's text.
int lineHeightOf(HWND edit)
{
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x\r\ny"));
    const LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT second = SendMessageA(edit, EM_POSFROMCHAR, 3, 0);
    return static_cast<short>(HIWORD(second)) - static_cast<short>(HIWORD(first));
}

class AtDpiTest : public QuillpadTest, public ::testing::WithParamInterface<DpiCase>
{
};

TEST_P(AtDpiTest, ToolbarButtonsBarsAndTextAreInProportion)
{
    const DpiCase& c = GetParam();
    ASSERT_EQ(screenDpi(), c.dpi) << "the prefix's LogPixels";
    app.start();
    app.waitUntil("the toolbar laid out",
                  [&] { return app.toolbarButtonRect(CMD_FILE_NEW).right > 0; });

    const RECT button = app.toolbarButtonRect(CMD_FILE_NEW);
    EXPECT_EQ(button.right - button.left, c.button.cx);
    EXPECT_EQ(button.bottom - button.top, c.button.cy);
    const LRESULT size = SendMessageA(app.toolbar(), TB_GETBUTTONSIZE, 0, 0);
    EXPECT_EQ(LOWORD(size), c.button.cx);
    EXPECT_EQ(HIWORD(size), c.button.cy);
    EXPECT_EQ(windowHeight(app.toolbar()), c.toolbarHeight);
    EXPECT_EQ(windowHeight(app.statusBar()), c.statusBarHeight);
    EXPECT_EQ(lineHeightOf(app.inputWindow()), systemFontHeight());
}

INSTANTIATE_TEST_SUITE_P(AtEachDpi, AtDpiTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DpiCase>& info)
                         { return "Dpi" + std::to_string(info.param.dpi); });

} // namespace
} // namespace e2e
