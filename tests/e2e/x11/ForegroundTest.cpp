/*
 * Checks activation, resizing and hit-testing of top-level windows under a running window manager.
 * Requests go out through the desktop, and because the manager carries them out in its own time,
 * the outcome is polled with WaitUntil instead of being read at once. Refusals, such as activating
 * the root, are checked from the return value alone.
 */
#include "DesktopFixture.h"

namespace {

using ForegroundTest = X11DesktopTest;

TEST_F(ForegroundTest, ActivateMakesTheWindowTheForegroundOne) {
    TestWindow a(client(), {.wmName = "first", .place = {100, 100, 500, 400}});
    TestWindow b(client(), {.wmName = "second", .place = {700, 100, 1100, 400}});
    for (const TestWindow* w : {&a, &b, &a}) {
        ASSERT_TRUE(desktop().Activate(w->wid()));
        EXPECT_TRUE(client().WaitUntil([&] { return desktop().Foreground() == w->wid(); }))
            << "foreground is " << desktop().Foreground();
    }
    EXPECT_FALSE(desktop().Activate(desktop().Root()));
}

TEST_F(ForegroundTest, ResizeKeepsTheTopLeftCornerOfTheOuterRectangle) {
    TestWindow w(client(), {.wmName = "resizable", .place = {300, 250, 700, 550}});
    Rect before;
    ASSERT_TRUE(desktop().OuterRect(w.wid(), before));
    // Each wanted rectangle starts from the corner read before the first resize, so a window that
    // drifts by a pixel per step fails here.
    for (auto [width, height] : {std::pair{640, 480}, {451, 401}, {520, 300}}) {
        ASSERT_TRUE(desktop().ResizeKeepingPosition(w.wid(), width, height));
        const Rect wanted{before.left, before.top, before.left + width, before.top + height};
        Rect now;
        EXPECT_TRUE(client().WaitUntil([&] { return desktop().OuterRect(w.wid(), now) && now == wanted; }))
            << now << " instead of " << wanted;
    }
    EXPECT_FALSE(desktop().ResizeKeepingPosition(w.wid(), 0, 300));
}

TEST_F(ForegroundTest, TopLevelAtFindsTheFrontmostWindowOrTheRoot) {
    TestWindow back(client(), {.wmName = "back", .place = {200, 200, 600, 500}});
    TestWindow front(client(), {.wmName = "front", .place = {400, 300, 800, 600}});
    Rect b, f;
    ASSERT_TRUE(desktop().OuterRect(back.wid(), b));
    ASSERT_TRUE(desktop().OuterRect(front.wid(), f));
    // Ten pixels inside front's corner, a spot that back covers too, so the answer depends on the
    // stacking order.
    const Point overlap{f.left + 10, f.top + 10};
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().TopLevelAt(overlap) == front.wid(); }));
    EXPECT_EQ(desktop().TopLevelAt({b.left, b.top}), back.wid());
    // Left and top belong to a rectangle, right and bottom do not: f.right - 1 still hits front,
    // f.right is past it.
    EXPECT_EQ(desktop().TopLevelAt({b.left - 1, b.top}), desktop().Root());
    EXPECT_EQ(desktop().TopLevelAt({f.right - 1, f.bottom - 1}), front.wid());
    EXPECT_EQ(desktop().TopLevelAt({f.right, f.bottom}), desktop().Root());
    EXPECT_EQ(desktop().TopLevelAt({1900, 1060}), desktop().Root());

    ASSERT_TRUE(desktop().Activate(back.wid()));
    EXPECT_TRUE(client().WaitUntil([&] { return desktop().TopLevelAt(overlap) == back.wid(); }));
}

}  // namespace
