/*
 * Checks that the scale is the Xft.dpi value divided by 96, read from resource text with one entry
 * per line, and that unusable input falls back to 1.0.
 */
#include <gtest/gtest.h>

#include "platform/x11/DesktopResources.h"

namespace {

TEST(DesktopResources, XftDpiOverNinetySix) {
    struct Case {
        const char* resources;
        double scale;
    };
    // A repeated key takes its last value, so 120 then 144 gives 1.5. The key must match exactly:
    // a leading !, a longer name or a wildcard does not count.
    const Case cases[] = {
        {"Xft.dpi:\t144\n", 1.5},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0},
        {"Xft.dpi: 120", 1.25},
        {"Xft.dpi:\t110\n", 110.0 / 96.0},
        {"Xft.dpi:\t96\n", 1.0},
        {"Xft.dpi:\t120\nXft.dpi:\t144\n", 1.5},
        {"", 1.0},
        {"Xft.dpi:\tlarge\n", 1.0},
        {"Xft.dpi:\t0\n", 1.0},
        {"Xft.dpi:\t-96\n", 1.0},
        {"!Xft.dpi:\t144\nXft.dpix:\t144\n", 1.0},
        {"*.dpi:\t144\n", 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ScaleOfResources(c.resources), c.scale) << c.resources;
}

}  // namespace
