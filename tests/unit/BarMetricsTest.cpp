// The bars' sizes at each screen DPI: the table a user with a large screen gets.

#include <gtest/gtest.h>

#include "res/Resource.h"
#include "ui/BarMetrics.h"

TEST(BarMetrics, ToolbarTakesTheStripDrawnForTheDpiAndButtonsAroundIt)
{
    // Buttons grow with the DPI from 23 x 22 at 96 DPI, rounded down, while the image keeps the
    // size of the chosen strip. At 168 DPI the button is 40 x 38 (40.25 and 38.5 cut), yet the art
    // is still the 24 x 23 strip of 144 DPI.
    const struct
    {
        int dpi;
        UINT bitmap;
        SIZE image;
        SIZE button;
    } cases[] = {
        {120, BMP_TOOLBAR_20, {20, 19}, {28, 27}}, {144, BMP_TOOLBAR_24, {24, 23}, {34, 33}},
        {168, BMP_TOOLBAR_24, {24, 23}, {40, 38}}, {192, BMP_TOOLBAR_32, {32, 31}, {46, 44}},
        {288, BMP_TOOLBAR_32, {32, 31}, {69, 66}},
    };
    for (const auto& c : cases)
    {
        std::optional<ToolbarArt> art = CBarMetrics(c.dpi).HighDpiToolbar();
        // Stops the test on an empty optional, because the checks below dereference it.
        ASSERT_TRUE(art) << c.dpi << " DPI";
        EXPECT_EQ(art->bitmapId, c.bitmap) << c.dpi << " DPI";
        EXPECT_EQ(art->image.cx, c.image.cx) << c.dpi << " DPI";
        EXPECT_EQ(art->image.cy, c.image.cy) << c.dpi << " DPI";
        EXPECT_EQ(art->button.cx, c.button.cx) << c.dpi << " DPI";
        EXPECT_EQ(art->button.cy, c.button.cy) << c.dpi << " DPI";
    }
}

TEST(BarMetrics, BelowTheFirstHighDpiStripTheToolbarResourceKeepsItsOwnArt)
{
    // 119 is the last value below 120, where the first strip starts.
    for (int dpi : {72, 96, 119})
        EXPECT_FALSE(CBarMetrics(dpi).HighDpiToolbar()) << dpi << " DPI";
}

TEST(BarMetrics, MarginsAndGapsGrowInTheRatioOfTheDpiRoundedDownAndNeverShrink)
{
    // 3 pixels at 144 DPI are 4.5, cut to 4. At 72 DPI 6 pixels would become 4.5 but stay 6.
    const struct
    {
        int dpi;
        int pixels;
        int scaled;
    } cases[] = {{72, 6, 6},  {96, 3, 3},   {120, 3, 3}, {144, 3, 4},
                 {192, 3, 6}, {120, 8, 10}, {144, 6, 9}, {192, 8, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(CBarMetrics(c.dpi).Scale(c.pixels), c.scaled) << c.pixels << " at " << c.dpi;
}
