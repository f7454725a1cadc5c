/*
 * Pins down how the simulated desktop behaves: how windows compose into pixels, what captures and
 * change tracking answer, and which window receives pointer, button and key input. The fixture
 * holds an event loop, which serves as the clock, and a 200 by 100 desktop; the pointer mapping
 * tests build desktops of other sizes. A new top-level window lands in front and takes the
 * foreground, so the order of the Add calls sets up the stacking. Window rectangles exclude their
 * right and bottom edges.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/SimDesktop.h"

namespace {

using Kind = SimDesktop::Event::Kind;

class SimDesktopTest : public ::testing::Test {
protected:
    SimEventLoop loop;
    SimDesktop desk{loop, {200, 100}};

    // Fills the window exactly, right - left by bottom - top. A child's rectangle is given in
    // screen coordinates too, not relative to its parent.
    WindowId Add(Rect outer, std::uint32_t fill, WindowId parent = NoWindow, const char* title = "") {
        SimDesktop::WindowSpec spec;
        spec.title = title;
        spec.className = "Cls";
        spec.outer = outer;
        spec.parent = parent;
        const WindowId w = desk.AddWindow(spec);
        desk.SetContents(w, Bitmap(outer.right - outer.left, outer.bottom - outer.top, fill));
        return w;
    }
};

TEST_F(SimDesktopTest, ComposesWindowsInZOrderWithChildrenOverParents) {
    desk.SetWallpaper(0x111111);
    const WindowId back = Add({10, 10, 60, 60}, 0xAA0000);
    const WindowId front = Add({40, 40, 90, 90}, 0x00AA00);
    const WindowId child = Add({50, 50, 120, 70}, 0x0000AA, back);  // clipped to its parent at x = 60
    const WindowId minimised = Add({0, 0, 200, 100}, 0xFFFFFF);
    desk.SetMinimised(minimised, true);
    // The painter receives a bitmap filled with the default window pixel, not the fill given to
    // Add. Its coordinates start at the window's corner, so the pixel set at (0, 0) appears on the
    // screen at {40, 40}.
    desk.SetPainter(front, [](Bitmap& b) {
        EXPECT_EQ(b.At(1, 1), SimDesktop::DefaultWindowPixel);
        std::fill(b.pixels.begin(), b.pixels.end(), 0x00AA00);
        b.Set(0, 0, 0x123456);
    });

    struct Probe {
        Point p;
        std::uint32_t pixel;
    };
    // {55, 55} lies in all three visible windows and shows the front one. {95, 55} would belong to
    // the child if it were not clipped to its parent, and shows wallpaper. The minimised window
    // covers the whole screen but adds nothing.
    const Probe before[] = {{{5, 5}, 0x111111},   {{10, 10}, 0xAA0000}, {{45, 45}, 0x00AA00},
                            {{40, 40}, 0x123456}, {{55, 55}, 0x00AA00}, {{70, 60}, 0x00AA00},
                            {{95, 55}, 0x111111}, {{59, 39}, 0xAA0000}};
    Bitmap screen = desk.Screen();
    for (const Probe& pr : before) EXPECT_EQ(screen.At(pr.p.x, pr.p.y), pr.pixel) << pr.p.x << "," << pr.p.y;

    desk.RaiseToFront(back);  // its child comes along
    screen = desk.Screen();
    EXPECT_EQ(screen.At(55, 55), 0x0000AAu);
    EXPECT_EQ(screen.At(45, 45), 0xAA0000u);
    // Still the front window, although the child's own rectangle reaches to x = 120: clipping at x
    // = 60 holds after the raise too.
    EXPECT_EQ(screen.At(65, 55), 0x00AA00u);

    desk.MoveWindow(back, {110, 10, 160, 60});  // the child moves with it
    Rect r;
    ASSERT_TRUE(desk.OuterRect(child, r));
    // The parent moved by 100 to the right and so did the child. The outer rectangle is reported
    // unclipped, even past the screen edge at 200.
    EXPECT_EQ(r, (Rect{150, 50, 220, 70}));
    desk.SetVisible(back, false);
    EXPECT_FALSE(desk.IsVisible(child));
    EXPECT_EQ(desk.Screen().At(155, 55), 0x111111u);
}

TEST_F(SimDesktopTest, UncoveredPartOfAWindowShowsTheDefaultPixel) {
    const WindowId w = Add({0, 0, 20, 20}, 0x445566);
    // The contents stay 20 wide, so columns 20 to 29 have nothing to show.
    desk.ResizeKeepingPosition(w, 30, 20);
    const Bitmap shot = desk.Capture(0, 0, 30, 20);
    EXPECT_EQ(shot.At(19, 5), 0x445566u);
    EXPECT_EQ(shot.At(25, 5), SimDesktop::DefaultWindowPixel);
}

TEST_F(SimDesktopTest, CaptureOffTheScreenIsBlack) {
    desk.SetWallpaper(0x222222);
    Add({190, 90, 200, 100}, 0x00FF00);
    // The screen ends at 200 by 100, so column 15 and row 15 of the shot are the first outside it
    // (185 + 15 = 200). The shot keeps the requested size all the same.
    const Bitmap shot = desk.Capture(185, 85, 30, 20);
    ASSERT_EQ(shot.width, 30);
    ASSERT_EQ(shot.height, 20);
    EXPECT_EQ(shot.At(0, 0), 0x222222u);
    EXPECT_EQ(shot.At(5, 5), 0x00FF00u);
    EXPECT_EQ(shot.At(14, 14), 0x00FF00u);
    EXPECT_EQ(shot.At(15, 14), 0u);
    EXPECT_EQ(shot.At(14, 15), 0u);
    EXPECT_EQ(desk.Capture(-50, -50, 10, 10).pixels, PixelBlock(100, 0));
    EXPECT_TRUE(desk.Capture(0, 0, 0, 5).IsNull());
    // The request with no width yields a null bitmap but is counted as well.
    EXPECT_EQ(desk.CaptureCount(), 3u);
}

TEST_F(SimDesktopTest, CaptureIntoReusesItsBlockAndKeepsNothingOfTheLastPicture) {
    desk.SetWallpaper(0x222222);
    Add({0, 0, 30, 30}, 0x0000CC);  // behind the next one
    const WindowId cover = Add({0, 0, 200, 100}, 0xAA0000);
    Add({50, 20, 80, 40}, 0x00BB00);  // in front of it
    Bitmap shot;
    ASSERT_TRUE(desk.CaptureInto(shot, 0, 0, 200, 100));
    // Remembered to show that a later, smaller capture writes into the same memory instead of
    // allocating again.
    const std::uint32_t* block = shot.pixels.data();
    EXPECT_EQ(shot.At(5, 5), 0xAA0000u);
    EXPECT_EQ(shot.At(50, 20), 0x00BB00u);
    EXPECT_EQ(shot.At(79, 39), 0x00BB00u);
    EXPECT_EQ(shot.At(80, 39), 0xAA0000u);

    // Only the first 10 by 10 pixels are on the screen. The rest must be cleared to black, or the
    // red of the previous picture would remain in the reused block.
    ASSERT_TRUE(desk.CaptureInto(shot, 190, 90, 30, 20));
    EXPECT_EQ(shot.pixels.data(), block);
    ASSERT_EQ(shot.width, 30);
    ASSERT_EQ(shot.height, 20);
    EXPECT_EQ(shot.At(9, 9), 0xAA0000u);
    EXPECT_EQ(shot.At(10, 9), 0u);
    EXPECT_EQ(shot.At(9, 10), 0u);
    EXPECT_EQ(shot.At(29, 19), 0u);

    desk.SetVisible(cover, false);
    // Shot column 4 is screen column 29, the last of the blue window; column 5 is wallpaper, and
    // column 25 is screen column 50, where the green window starts.
    ASSERT_TRUE(desk.CaptureInto(shot, 25, 15, 30, 10));
    EXPECT_EQ(shot.At(4, 5), 0x0000CCu);
    EXPECT_EQ(shot.At(5, 5), 0x222222u);
    EXPECT_EQ(shot.At(25, 5), 0x00BB00u);

    // A failed capture empties the bitmap, so a caller cannot go on reading the previous picture.
    EXPECT_FALSE(desk.CaptureInto(shot, 0, 0, 0, 5));
    EXPECT_TRUE(shot.IsNull());
    EXPECT_EQ(desk.CaptureCount(), 4u);
}

TEST_F(SimDesktopTest, TrackingDrawingTellsWhetherARectangleShowsOtherPixels) {
    desk.SetWallpaper(0x222222);
    const WindowId w = Add({10, 10, 60, 40}, 0x0000CC);
    const Rect area{0, 0, 100, 50};
    EXPECT_EQ(desk.ChangeSinceLastAsked(area, nullptr), ScreenChange::Unknown);
    desk.TrackDrawing(true);
    struct Step {
        const char* what;
        std::function<void()> change;
        Rect asked;
        ScreenChange answer;
    };
    // The order matters, since each answer is relative to the question before it. The first
    // question, or one about another rectangle, answers Drawn because there is nothing to compare
    // with, even if the pixels are equal. Setting identical contents or adding a window outside
    // the rectangle answers Untouched.
    const Step steps[] = {
        {"first", [] {}, area, ScreenChange::Drawn},
        {"nothing", [] {}, area, ScreenChange::Untouched},
        {"a window outside",
         [&] {
             Add({150, 60, 200, 90}, 0xAA0000);
         },
         area, ScreenChange::Untouched},
        {"the same pixels again", [&] { desk.SetContents(w, Bitmap(50, 30, 0x0000CC)); }, area,
         ScreenChange::Untouched},
        {"one pixel", [&] { desk.SetContents(w, Bitmap(1, 1, 0x0000CD)); }, area, ScreenChange::Drawn},
        {"another rectangle", [] {}, {0, 0, 100, 51}, ScreenChange::Drawn},
        {"that one again", [] {}, {0, 0, 100, 51}, ScreenChange::Untouched},
        {"wallpaper only", [] {}, {150, 0, 160, 10}, ScreenChange::Drawn},
        {"the same pixels elsewhere", [] {}, {160, 0, 170, 10}, ScreenChange::Drawn},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(desk.ChangeSinceLastAsked(step.asked, nullptr), step.answer) << step.what;
    }
    // Asking about changes does not count as a capture.
    EXPECT_EQ(desk.CaptureCount(), 0u);
    desk.TrackDrawing(false);
    EXPECT_EQ(desk.ChangeSinceLastAsked(area, nullptr), ScreenChange::Unknown);
}

TEST(SimDesktopPointer, NormalisedMoveIsTheExactInverseForEveryPixel) {
    SimEventLoop loop;
    SimDesktop desk(loop, {1920, 1080});
    for (std::int32_t x = 0; x < 1920; ++x) {
        // Cutting off the fraction gives a value at or just below the pixel's exact position, so
        // the desktop has to round up to get back. For x = 1, 34.15 becomes 34, and 34 * 1919 /
        // 65535 is about 0.996, which must land on 1.
        const auto nx = static_cast<std::int32_t>(65535.0 / 1919 * x);
        // Wraps after 1079, so the 1920 columns also cover every row.
        const std::int32_t y = x % 1080;
        const auto ny = static_cast<std::int32_t>(65535.0 / 1079 * y);
        desk.MovePointerNormalised(nx, ny);
        ASSERT_EQ(desk.CursorPos(), (Point{x, y})) << nx << "," << ny;
    }
    desk.MovePointerNormalised(33, 61);  // between pixels 0 and 1 on both axes: the next pixel
    // Tells rounding up from rounding to nearest: 61 * 1079 / 65535 is about 1.004, and the
    // expected row is 2.
    EXPECT_EQ(desk.CursorPos(), (Point{1, 2}));
    // Values outside 0 to 65535 are clamped to the first and last pixel.
    desk.MovePointerNormalised(-5, 70000);
    EXPECT_EQ(desk.CursorPos(), (Point{0, 1079}));
}

// The scale between pixels and normalised values divides by size - 1, which is 0 here; pixel 0 is
// the only possible answer.
TEST(SimDesktopPointer, OnePixelAxisDoesNotDivideByZero) {
    SimEventLoop loop;
    SimDesktop desk(loop, {1, 1});
    desk.MovePointerNormalised(65535, 65535);
    EXPECT_EQ(desk.CursorPos(), (Point{0, 0}));
}

TEST_F(SimDesktopTest, EveryEventIsLoggedWithTimeAndTarget) {
    const WindowId w = Add({0, 0, 100, 100}, 0);
    loop.Advance(7);
    desk.SetCursorPos({10, 10});
    // Sleep and Advance move the same clock, so the next event is stamped 7 + 3 = 10.
    loop.Sleep(3);
    desk.MovePointerNormalised(65535, 65535);
    desk.SendKey(Key::Control, true);
    desk.SendKey(Key::Control, false);

    const auto& ev = desk.Events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, Kind::SetCursor);
    EXPECT_EQ(ev[0].time, 7u);
    EXPECT_EQ(ev[0].target, w);
    EXPECT_EQ(ev[1].kind, Kind::Move);
    EXPECT_EQ(ev[1].time, 10u);
    EXPECT_EQ(ev[1].screen, (Point{199, 99}));
    // The pointer is now at {199, 99}, outside the only window, so the event goes to the root.
    EXPECT_EQ(ev[1].target, desk.Root());
    EXPECT_EQ(ev[2].kind, Kind::KeyDown);
    EXPECT_EQ(ev[2].target, w);  // keys go to the foreground window
    EXPECT_EQ(desk.EventsOf(Kind::KeyUp).size(), 1u);
    desk.ClearEvents();
    EXPECT_TRUE(desk.Events().empty());
}

TEST_F(SimDesktopTest, ClicksReachTheWindowUnderThePointerInWindowCoordinates) {
    const WindowId back = Add({0, 0, 100, 100}, 0);
    const WindowId front = Add({50, 20, 150, 80}, 0);
    struct Click {
        WindowId w;
        Point p;
        MouseButton b;
    };
    std::vector<Click> clicks;
    desk.SetClickHandler(back, [&](Point p, MouseButton b) { clicks.push_back({back, p, b}); });
    desk.SetClickHandler(front, [&](Point p, MouseButton b) { clicks.push_back({front, p, b}); });
    // Press and release happen at the same point, which makes a full click on whichever window is
    // in front there.
    const auto click = [&](Point at, MouseButton b) {
        desk.SetCursorPos(at);
        desk.SendButton(b, true);
        desk.SendButton(b, false);
    };

    click({60, 30}, MouseButton::Left);   // the overlap: the front window
    click({10, 90}, MouseButton::Right);  // only the back one; it comes to the front
    click({60, 30}, MouseButton::Left);   // now the back one is in front
    // {120, 30} lies only in the front window and {20, 30} only in the back one.
    desk.SetCursorPos({120, 30});         // pressed on one window, released on another: no click
    desk.SendButton(MouseButton::Left, true);
    desk.SetCursorPos({20, 30});
    desk.SendButton(MouseButton::Left, false);

    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].w, front);
    // {60, 30} on the screen minus the front window's corner {50, 20}.
    EXPECT_EQ(clicks[0].p, (Point{10, 10}));
    EXPECT_EQ(clicks[1].w, back);
    EXPECT_EQ(clicks[1].p, (Point{10, 90}));
    EXPECT_EQ(clicks[1].b, MouseButton::Right);
    EXPECT_EQ(clicks[2].w, back);
    EXPECT_EQ(clicks[2].p, (Point{60, 30}));
    EXPECT_EQ(desk.EventsOf(Kind::ButtonDown)[0].target, front);
}

TEST_F(SimDesktopTest, KeysReachTheForegroundWindowOnly) {
    const WindowId back = Add({0, 0, 100, 100}, 0);
    const WindowId front = Add({50, 20, 150, 80}, 0);
    std::vector<std::pair<WindowId, Key>> downs;
    // The handler is told of releases too; only presses are kept, so letting go of Control adds no
    // entry.
    desk.SetKeyHandler(back, [&](Key k, bool down) {
        if (down) downs.emplace_back(back, k);
    });
    desk.SetKeyHandler(front, [&](Key k, bool down) {
        if (down) downs.emplace_back(front, k);
    });
    desk.SendKey(Key::Control, true);
    desk.SendKey(Key::Control, false);
    desk.Activate(back);
    desk.SendKey(Key::Digit0, true);
    const std::vector<std::pair<WindowId, Key>> expected = {{front, Key::Control}, {back, Key::Digit0}};
    EXPECT_EQ(downs, expected);
}

TEST_F(SimDesktopTest, PrimaryButtonHeldByTheUserOrAnUnreleasedSynthesisedPress) {
    EXPECT_FALSE(desk.PrimaryButtonHeld());
    desk.UserHoldPrimary(true);
    EXPECT_TRUE(desk.PrimaryButtonHeld());
    desk.UserHoldPrimary(false);
    desk.SendButton(MouseButton::Left, true);
    EXPECT_TRUE(desk.PrimaryButtonHeld());
    desk.SendButton(MouseButton::Left, false);
    EXPECT_FALSE(desk.PrimaryButtonHeld());

    // After the swap the right button is the primary one: a synthesised left press no longer
    // counts, a right press does.
    desk.SetButtonsSwapped(true);
    EXPECT_TRUE(desk.ButtonsSwapped());
    desk.SendButton(MouseButton::Left, true);
    EXPECT_FALSE(desk.PrimaryButtonHeld());
    desk.SendButton(MouseButton::Right, true);
    EXPECT_TRUE(desk.PrimaryButtonHeld());
}

TEST_F(SimDesktopTest, WindowVanishesAfterTheGivenNumberOfCalls) {
    const WindowId w = Add({0, 0, 10, 10}, 0, NoWindow, "Game");
    const WindowId child = Add({0, 0, 5, 5}, 0, w);
    // Two more calls that name the window succeed, here Exists and Title. The third, OuterRect,
    // finds it gone.
    desk.VanishAfterCalls(w, 2);
    EXPECT_TRUE(desk.Exists(w));
    EXPECT_EQ(desk.Title(w), "Game");
    EXPECT_EQ(desk.TopLevelWindows(), std::vector<WindowId>{w});  // naming no window: not counted
    Rect r;
    EXPECT_FALSE(desk.OuterRect(w, r));
    EXPECT_FALSE(desk.Exists(w));
    // The child goes with its parent. From here on, questions about the vanished window get empty
    // answers: no title, no parent, no foreground.
    EXPECT_FALSE(desk.Exists(child));
    EXPECT_TRUE(desk.TopLevelWindows().empty());
    EXPECT_EQ(desk.Foreground(), NoWindow);
    EXPECT_EQ(desk.Title(w), "");
    EXPECT_EQ(desk.Parent(w), NoWindow);
}

TEST_F(SimDesktopTest, ForegroundActivateAndTheTree) {
    const WindowId a = Add({0, 0, 50, 50}, 0, NoWindow, "A");
    EXPECT_EQ(desk.Foreground(), a);
    const WindowId b = Add({0, 0, 50, 50}, 0, NoWindow, "B");
    const WindowId a1 = Add({0, 0, 10, 10}, 0, a);
    const WindowId a2 = Add({0, 0, 10, 10}, 0, a);
    const WindowId a11 = Add({0, 0, 5, 5}, 0, a1);
    // Adding children does not change the foreground, although they were added after b.
    EXPECT_EQ(desk.Foreground(), b);
    EXPECT_EQ(desk.TopLevelWindows(), (std::vector<WindowId>{b, a}));
    EXPECT_EQ(desk.TopLevelAt({5, 5}), b);

    EXPECT_TRUE(desk.Activate(a11));  // the child's top-level window comes forward
    EXPECT_EQ(desk.Foreground(), a);
    EXPECT_EQ(desk.TopLevelWindows(), (std::vector<WindowId>{a, b}));
    // The root cannot be activated.
    EXPECT_FALSE(desk.Activate(desk.Root()));

    // Depth first: each window is followed by its own descendants before its next sibling, so a11
    // comes between a1 and a2.
    EXPECT_EQ(desk.Descendants(a), (std::vector<WindowId>{a1, a11, a2}));
    EXPECT_EQ(desk.Descendants(desk.Root()), (std::vector<WindowId>{a, a1, a11, a2, b}));
    EXPECT_EQ(desk.Parent(a), desk.Root());
    EXPECT_EQ(desk.Parent(a11), a1);
    EXPECT_EQ(desk.Parent(desk.Root()), NoWindow);
    EXPECT_EQ(desk.FindTopLevel("Cls", "B"), b);
    EXPECT_EQ(desk.FindTopLevel("Cls", "C"), NoWindow);

    // A minimised window gives up the foreground and is skipped when looking for the window at a
    // point; both pass to b behind it.
    desk.SetMinimised(a, true);
    EXPECT_EQ(desk.Foreground(), b);
    EXPECT_EQ(desk.TopLevelAt({5, 5}), b);
    desk.RemoveWindow(b);
    // Window a still exists but is minimised, so only the root is left at this point and nothing
    // holds the foreground.
    EXPECT_EQ(desk.TopLevelAt({5, 5}), desk.Root());
    EXPECT_EQ(desk.Foreground(), NoWindow);
}

}  // namespace
