/*
 * Pins down the two ways of reading one Rect, given as left, top, right, bottom, at the edges
 * where they differ by a column or a row.
 */
#include <gtest/gtest.h>

#include "platform/Geometry.h"

// A game rectangle holds its right column and bottom row; a desktop rectangle stops short of them.
TEST(Geometry, InclusiveRectanglesHoldTheirLastColumnAndRowExclusiveOnesDoNot) {
    // Inclusive: 14 - 10 + 1 = 5 wide and 22 - 20 + 1 = 3 high. Exclusive drops the + 1, giving 4
    // and 2.
    const Rect r{10, 20, 14, 22};
    EXPECT_EQ(InclusiveWidth(r), 5);
    EXPECT_EQ(InclusiveHeight(r), 3);
    EXPECT_EQ(ExclusiveWidth(r), 4);
    EXPECT_EQ(ExclusiveHeight(r), 2);
    EXPECT_EQ(ExclusiveSize(r), (Size{4, 2}));

    const struct {
        Point p;
        bool inclusive, exclusive;
    } cases[] = {
        {{10, 20}, true, true},  {{14, 22}, true, false}, {{13, 21}, true, true},   {{14, 20}, true, false},
        {{10, 22}, true, false}, {{9, 20}, false, false}, {{15, 22}, false, false}, {{10, 23}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InclusiveContains(r, c.p), c.inclusive) << c.p.x << "," << c.p.y;
        EXPECT_EQ(ExclusiveContains(r, c.p), c.exclusive) << c.p.x << "," << c.p.y;
    }
}

TEST(Geometry, ExclusiveRectanglesMeetContainAndEmptyByTheirEdges) {
    const Rect screen{0, 0, 1920, 1080};
    // The larger left and top and the smaller right and bottom are kept. Starting at 1920 leaves
    // 1920 - 1920 = 0 columns, which is empty; starting at 1919 leaves one.
    EXPECT_EQ(Intersection(screen, Rect{1900, -5, 1950, 10}), (Rect{1900, 0, 1920, 10}));
    EXPECT_TRUE(ExclusiveEmpty(Intersection(screen, Rect{1920, 0, 2000, 10})));
    EXPECT_FALSE(ExclusiveEmpty(Intersection(screen, Rect{1919, 0, 2000, 10})));
    EXPECT_TRUE(ExclusiveContains(screen, Rect{0, 0, 1920, 1080}));
    EXPECT_FALSE(ExclusiveContains(screen, Rect{0, 0, 1921, 1080}));
    EXPECT_FALSE(ExclusiveContains(screen, Rect{-1, 0, 100, 100}));
}
