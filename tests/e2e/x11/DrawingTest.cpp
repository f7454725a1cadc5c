// What the X server tells of drawing on the screen (DAMAGE): only what lands in the
// rectangle asked about counts, and only since the last question.
#include <functional>

#include "DesktopFixture.h"

namespace {

// Draws a small square into the window and waits until the server has done it.
void DrawInto(XClient& client, Window w, int x, int y) {
    Display* d = client.display();
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetForeground(d, gc, 0x123456);
    XFillRectangle(d, w, gc, x, y, 6, 6);
    XFreeGC(d, gc);
    XSync(d, False);
}

TEST_F(X11DesktopTest, DamageTellsWhetherAnythingWasDrawnInTheRectangleAsked) {
    ASSERT_TRUE(desktop().WatchesDrawing()) << "Xvfb offers DAMAGE";
    TestWindow game(client(), {.wmName = "drawn on", .place = {300, 200, 500, 350}});
    TestWindow far(client(), {.wmName = "far away", .place = {1300, 700, 1400, 800}});
    Rect area;
    ASSERT_TRUE(desktop().OuterRect(game.wid(), area));
    // Until the window manager has finished drawing the frames.
    ASSERT_TRUE(client().WaitUntil(
        [&] { return desktop().ChangeSinceLastAsked(area, nullptr) == ScreenChange::Untouched; }));

    const Rect elsewhere{area.left, area.top, area.right + 1, area.bottom};
    std::unique_ptr<TestWindow> cover;
    struct Step {
        const char* what;
        std::function<void()> draw;
        Rect asked;
        ScreenChange answer;
    };
    const Step steps[] = {
        {"nothing", [] {}, area, ScreenChange::Untouched},
        {"a square in the window", [&] { DrawInto(client(), game.id(), 20, 30); }, area, ScreenChange::Drawn},
        {"nothing since", [] {}, area, ScreenChange::Untouched},
        {"a square in another window", [&] { DrawInto(client(), far.id(), 20, 30); }, area,
         ScreenChange::Untouched},
        {"another rectangle", [] {}, elsewhere, ScreenChange::Drawn},
        {"that one again", [] {}, elsewhere, ScreenChange::Untouched},
        {"a square in the window, for that rectangle", [&] { DrawInto(client(), game.id(), 150, 100); },
         elsewhere, ScreenChange::Drawn},
        {"a window shown over a corner",
         [&] {
             cover = std::make_unique<TestWindow>(
                 client(), WindowSpec{.wmName = "cover", .place = {450, 300, 600, 450}});
         },
         elsewhere, ScreenChange::Drawn},
    };
    for (const Step& step : steps) {
        step.draw();
        EXPECT_EQ(desktop().ChangeSinceLastAsked(step.asked, nullptr), step.answer) << step.what;
    }
}

// Two readers of the same rectangle: what one is told takes nothing from the other's answer,
// and one that goes leaves the other's record as it was.
TEST_F(X11DesktopTest, EachAskerIsToldWhatWasDrawnSinceItsOwnQuestion) {
    ASSERT_TRUE(desktop().WatchesDrawing()) << "Xvfb offers DAMAGE";
    TestWindow game(client(), {.wmName = "drawn on", .place = {300, 200, 500, 350}});
    Rect area;
    ASSERT_TRUE(desktop().OuterRect(game.wid(), area));
    const int first = 0, second = 0;
    ASSERT_TRUE(client().WaitUntil([&] {
        const bool one = desktop().ChangeSinceLastAsked(area, &first) == ScreenChange::Untouched;
        const bool two = desktop().ChangeSinceLastAsked(area, &second) == ScreenChange::Untouched;
        return one && two;
    }));
    DrawInto(client(), game.id(), 20, 30);
    EXPECT_EQ(desktop().ChangeSinceLastAsked(area, &first), ScreenChange::Drawn);
    EXPECT_EQ(desktop().ChangeSinceLastAsked(area, &first), ScreenChange::Untouched);
    EXPECT_EQ(desktop().ChangeSinceLastAsked(area, &second), ScreenChange::Drawn) << "told the first only";
    EXPECT_EQ(desktop().ChangeSinceLastAsked(area, &second), ScreenChange::Untouched);

    desktop().ForgetAsker(&first);
    DrawInto(client(), game.id(), 60, 30);
    EXPECT_EQ(desktop().ChangeSinceLastAsked(area, &second), ScreenChange::Drawn);
    EXPECT_EQ(desktop().ChangeSinceLastAsked(area, &first), ScreenChange::Drawn)
        << "a new asker knows nothing";
}

// Where the screen cannot be read, a window's own pixels are read: what is drawn into the window
// (into a child of it too) counts, what is drawn into another does not, and each asker hears it.
TEST_F(X11DesktopTest, AWindowsOwnDrawingIsToldToEachAskerOfThatWindow) {
    ASSERT_TRUE(desktop().WatchesDrawing()) << "Xvfb offers DAMAGE";
    TestWindow game(client(), {.wmName = "drawn on", .place = {300, 200, 500, 350}});
    TestWindow inside(client(), {.wmName = "child", .place = {10, 10, 60, 60}, .parent = game.id()});
    TestWindow far(client(), {.wmName = "far away", .place = {1300, 700, 1400, 800}});
    const int first = 0, second = 0;
    EXPECT_EQ(desktop().WindowChangeSinceLastAsked(game.wid(), &first), ScreenChange::Drawn)
        << "a first question: nothing was watched before";
    ASSERT_TRUE(client().WaitUntil(
        [&] { return desktop().WindowChangeSinceLastAsked(game.wid(), &first) == ScreenChange::Untouched; }));
    struct Step {
        const char* what;
        std::function<void()> draw;
        ScreenChange answer;
    };
    const Step steps[] = {
        {"nothing", [] {}, ScreenChange::Untouched},
        {"a square in the window", [&] { DrawInto(client(), game.id(), 150, 100); }, ScreenChange::Drawn},
        {"nothing since", [] {}, ScreenChange::Untouched},
        {"a square in another window", [&] { DrawInto(client(), far.id(), 20, 30); },
         ScreenChange::Untouched},
        {"a square in its child", [&] { DrawInto(client(), inside.id(), 5, 5); }, ScreenChange::Drawn},
    };
    for (const Step& step : steps) {
        step.draw();
        EXPECT_EQ(desktop().WindowChangeSinceLastAsked(game.wid(), &first), step.answer) << step.what;
    }
    EXPECT_EQ(desktop().WindowChangeSinceLastAsked(game.wid(), &second), ScreenChange::Drawn)
        << "another asker starts anew";
    EXPECT_EQ(desktop().WindowChangeSinceLastAsked(far.wid(), &first), ScreenChange::Drawn)
        << "another window starts anew";
    EXPECT_TRUE(client().WaitUntil(
        [&] { return desktop().WindowChangeSinceLastAsked(far.wid(), &first) == ScreenChange::Untouched; }));
    desktop().ForgetAsker(&first);
    EXPECT_EQ(desktop().WindowChangeSinceLastAsked(far.wid(), &first), ScreenChange::Drawn)
        << "a forgotten asker knows nothing";
    EXPECT_EQ(desktop().WindowChangeSinceLastAsked(0x7ffffff, &second), ScreenChange::Drawn)
        << "a window that is not there";
}

}  // namespace
