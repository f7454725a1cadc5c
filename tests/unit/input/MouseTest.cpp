/*
 * Checks the mouse functions on a simulated desktop, which logs pointer and button events with
 * their times, and whose window reports the clicks that reach it. A click is expected as four
 * events: move to the target, press, release, and move back to where the user had the cursor. Time
 * comes from the simulated loop, so the gaps between events can be checked to the millisecond. The
 * random parts come from std::rand: a test seeds it, draws the numbers it expects, then seeds it
 * again with the same value before the call. That works only while the functions draw in the same
 * order.
 */
#include <cstdlib>
#include <utility>

#include "InputFixture.h"
#include "input/Mouse.h"

namespace {

TEST_F(InputTest, MoveMouseToNormalisesTheScreen) {
    struct Case {
        Point pixel;
        std::int32_t nx, ny;
    };
    // The expected values are pixel * 65535 / (size - 1), cut to a whole number: 960 * 65535 /
    // 1919 is 32784.6 and gives 32784. The last pixel thus lands exactly on 65535.
    const Case cases[] = {{{0, 0}, 0, 0}, {{1919, 1079}, 65535, 65535}, {{960, 540}, 32784, 32797}};
    for (const Case& c : cases) {
        desk.ClearEvents();
        EXPECT_EQ(MoveMouseTo(desk, c.pixel.x, c.pixel.y), 1u);
        ASSERT_EQ(desk.Events().size(), 1u);
        const auto& e = desk.Events()[0];
        EXPECT_EQ(e.kind, Kind::Move);
        EXPECT_EQ(e.nx, c.nx);
        EXPECT_EQ(e.ny, c.ny);
        EXPECT_EQ(desk.CursorPos(), c.pixel);
    }
}

// With one pixel across, size - 1 is 0 and cannot be divided by, so the axis has to send 0.
TEST(MoveMouseTo, OnePixelAxisSendsZero) {
    SimEventLoop loop;
    SimDesktop desk(loop, {1, 1080});
    MoveMouseTo(desk, 0, 1079);
    ASSERT_EQ(desk.Events().size(), 1u);
    EXPECT_EQ(desk.Events()[0].nx, 0);
    EXPECT_EQ(desk.Events()[0].ny, 65535);
}

TEST_F(InputTest, WindowToScreenAddsTheWindowCorner) {
    Point p{5, 7};
    EXPECT_TRUE(WindowToScreen(desk, window, AsShown, p));
    EXPECT_EQ(p, (Point{105, 207}));
    desk.RemoveWindow(window);
    EXPECT_FALSE(WindowToScreen(desk, window, AsShown, p));
    // A failed conversion leaves the point as it was.
    EXPECT_EQ(p, (Point{105, 207}));
}

TEST_F(InputTest, ClickAtMovesPressesHoldsReleasesAndPutsTheCursorBack) {
    std::srand(7);
    // The first draw sets the extra settle time, 0 to 7 ms on top of the 50 between move and
    // press.
    const int settle = std::rand() % 8;
    std::srand(7);
    const std::uint64_t start = loop.Elapsed();

    EXPECT_TRUE(ClickAt(desk, loop, window, AsShown, 30, 40, 100, 20));

    const auto& ev = desk.Events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, Kind::Move);
    EXPECT_EQ(ev[0].screen, (Point{130, 240}));
    EXPECT_EQ(ev[0].time, start);
    EXPECT_EQ(ev[1].kind, Kind::ButtonDown);
    EXPECT_EQ(ev[1].button, MouseButton::Left);
    EXPECT_EQ(ev[1].time - ev[0].time, 50u + settle);
    EXPECT_EQ(ev[2].kind, Kind::ButtonUp);
    EXPECT_EQ(ev[2].screen, (Point{130, 240}));
    // Held about 100 ms from just before the press, checked every 5 ms.
    EXPECT_GE(ev[2].time - ev[1].time, 100u);
    EXPECT_LT(ev[2].time - ev[1].time, 105u);
    EXPECT_EQ(ev[3].kind, Kind::Move);
    EXPECT_EQ(ev[3].time - ev[2].time, 20u);
    EXPECT_EQ(desk.CursorPos(), UserSpot);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].at, (Point{30, 40}));
    EXPECT_FALSE(desk.PrimaryButtonHeld());
}

TEST_F(InputTest, ShortHoldLastsTheSettleOfThePress) {
    std::srand(3);
    // Throws away the first draw, which goes to the settle before the press; the second decides
    // how long the press lasts.
    std::rand();
    const int pressSleep = std::rand() % 8;
    std::srand(3);
    EXPECT_TRUE(ClickAt(desk, loop, window, AsShown, 1, 1, 0, 0));
    const auto b = Buttons();
    ASSERT_EQ(b.size(), 2u);
    // Even with a hold of 0 the button stays down for 8 to 15 ms.
    EXPECT_EQ(b[1].time - b[0].time, 8u + pressSleep);
}

// The user's hand moves the cursor 40 ms into the hold.
TEST_F(InputTest, ClickAtGivesUpAtOnceWhenTheUserMovesAway) {
    struct Case {
        Point offset;
        bool kept;
    };
    // Each axis is judged alone: 5 pixels off is tolerated, even on both axes at once, and 6 on
    // either one counts as moving away.
    const Case cases[] = {{{6, 0}, false}, {{0, -6}, false}, {{-6, 6}, false},
                          {{5, 5}, true},  {{-5, 0}, true},  {{0, -5}, true}};
    for (const Case& c : cases) {
        desk.ClearEvents();
        const std::uint64_t start = loop.Elapsed();
        // The press comes 50 to 57 ms after the start, so a move at 97 ms falls 40 to 47 ms into
        // the hold, well before its 100 ms are over.
        const std::uint64_t moveAt = 57 + 40;  // after the press, whatever the random settle
        loop.Schedule(moveAt, [&] { desk.UserMovePointer({130 + c.offset.x, 240 + c.offset.y}); });

        EXPECT_EQ(ClickAt(desk, loop, window, AsShown, 30, 40, 100, 20), c.kept)
            << c.offset.x << "," << c.offset.y;

        const auto b = Buttons();
        ASSERT_EQ(b.size(), 2u);
        const std::uint64_t held = b[1].time - b[0].time;
        if (c.kept) {
            EXPECT_GE(held, 100u);
        } else {
            EXPECT_GE(b[1].time, start + moveAt);
            // The hold is checked every 5 ms, so the release may trail the user's move by that
            // much.
            EXPECT_LE(b[1].time, start + moveAt + 5);
            EXPECT_LT(held, 100u);
        }
        // The cursor goes back to its place from before the click, even if the user has moved it
        // in the meantime.
        EXPECT_EQ(desk.CursorPos(), UserSpot);
    }
}

TEST_F(InputTest, SwappedButtonsClickWithTheRightButton) {
    desk.SetButtonsSwapped(true);
    EXPECT_TRUE(ClickAt(desk, loop, window, AsShown, 10, 10, 100, 20));
    EXPECT_TRUE(ClickInRect(desk, loop, window, AsShown, 10, 10, 20, 20, 20, 0));
    const auto b = Buttons();
    ASSERT_EQ(b.size(), 4u);
    for (const auto& e : b) EXPECT_EQ(e.button, MouseButton::Right);
}

TEST_F(InputTest, GoneWindowIsNotClicked) {
    // A refused click must return false and leave no event at all, not even a pointer move.
    const auto refused = [&](auto click) {
        desk.ClearEvents();
        EXPECT_FALSE(click());
        EXPECT_TRUE(desk.Events().empty());
    };
    // Gone between the existence check and reading its rectangle.
    desk.VanishAfterCalls(window, 1);
    refused([&] { return ClickAt(desk, loop, window, AsShown, 1, 1, 100, 20); });
    SimDesktop::WindowSpec spec;
    spec.outer = {0, 0, 50, 50};
    // The first window is already gone by now, so ClickInRect needs one of its own to lose in the
    // middle of the call.
    const WindowId second = desk.AddWindow(spec);
    desk.VanishAfterCalls(second, 1);
    refused([&] { return ClickInRect(desk, loop, second, AsShown, 0, 0, 10, 10, 20, 0); });
    refused([&] { return ClickAt(desk, loop, window, AsShown, 1, 1, 100, 20); });
    refused([&] { return ClickInRect(desk, loop, window, AsShown, 0, 0, 10, 10, 20, 0); });
}

TEST_F(InputTest, ClickInRectSequenceAndTiming) {
    std::srand(11);
    std::rand();
    // The first two draws choose x and y, even in a rectangle of one pixel; the third sets the
    // length of the press.
    std::rand();
    const int pressSleep = std::rand() % 8;
    std::srand(11);
    // The last two arguments are the wait after the release, 20, and the wait between move and
    // press, 30.
    EXPECT_TRUE(ClickInRect(desk, loop, window, AsShown, 10, 20, 11, 21, 20, 30));
    const auto& ev = desk.Events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[1].kind, Kind::ButtonDown);
    EXPECT_EQ(ev[1].time - ev[0].time, 30u);
    EXPECT_EQ(ev[2].time - ev[1].time, 8u + pressSleep);
    EXPECT_EQ(ev[3].time - ev[2].time, 20u);
    EXPECT_EQ(desk.CursorPos(), UserSpot);
}

TEST_F(InputTest, ClickInRectOfOnePixelAlwaysClicksIt) {
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(ClickInRect(desk, loop, window, AsShown, 10, 20, 11, 21, 0, 0));
    ASSERT_EQ(clicks.size(), 20u);
    // Right and bottom are exclusive, so 10 to 11 leaves only column 10.
    for (const Click& c : clicks) EXPECT_EQ(c.at, (Point{10, 20}));
}

TEST_F(InputTest, ClickInRectOfNoWidthOrHeightClicksItsCorner) {
    EXPECT_TRUE(ClickInRect(desk, loop, window, AsShown, 10, 20, 10, 20, 0, 0));
    // Here right and bottom lie before left and top, which counts as no size and gives the corner.
    EXPECT_TRUE(ClickInRect(desk, loop, window, AsShown, 10, 20, 5, 5, 0, 0));
    // Only the width is missing, so x is fixed at 10 while y may vary and is not checked.
    EXPECT_TRUE(ClickInRect(desk, loop, window, AsShown, 10, 20, 10, 60, 0, 0));
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].at, (Point{10, 20}));
    EXPECT_EQ(clicks[1].at, (Point{10, 20}));
    EXPECT_EQ(clicks[2].at.x, 10);
}

TEST_F(InputTest, ClickInRectDrawsXFirstAndNeverTheLastColumnOrRow) {
    std::srand(99);
    const int rx = std::rand();
    const int ry = std::rand();
    std::srand(99);
    ClickInRect(desk, loop, window, AsShown, 3, 4, 3 + 7, 4 + 11, 0, 0);
    ASSERT_EQ(clicks.size(), 1u);
    // The offset is the draw modulo the size, so with a width of 7 it runs from 0 to 6.
    EXPECT_EQ(clicks[0].at, (Point{3 + rx % 7, 4 + ry % 11}));

    bool seen[4][3] = {};
    for (int i = 0; i < 400; ++i) ClickInRect(desk, loop, window, AsShown, 0, 0, 4, 3, 0, 0);
    // Starts at 1 because clicks[0] came from the 7x11 rectangle above.
    for (std::size_t i = 1; i < clicks.size(); ++i) {
        const Point p = clicks[i].at;
        ASSERT_TRUE(p.x >= 0 && p.x < 4 && p.y >= 0 && p.y < 3) << p.x << "," << p.y;
        seen[p.x][p.y] = true;
    }
    for (auto& column : seen) {
        for (bool s : column) EXPECT_TRUE(s);
    }
}

class Ticker : public TimerOwner {
public:
    void OnTimer(int) override { ++ticks; }
    int ticks = 0;
};

TEST_F(InputTest, WaitPumpingOfZeroDispatchesNothing) {
    Ticker t;
    loop.SetTimer(&t, 1, 1);
    loop.Sleep(10);
    // The timer has been due since the first millisecond, so a single pump would fire it; a wait
    // of 0 must not pump.
    WaitPumping(loop, 0);
    EXPECT_EQ(loop.PumpCount(), 0u);
    EXPECT_EQ(t.ticks, 0);
    EXPECT_EQ(loop.Elapsed(), 10u);
}

TEST_F(InputTest, WaitPumpingFiresTimersAcrossTheTickWrap) {
    Ticker t;
    loop.SetTimer(&t, 1, 30);
    WaitPumping(loop, 100);  // starts 40 ms below the wrap
    // The timer is due at 30, 60 and 90 ms. The tick count wraps soon after 40, so the last two
    // depend on time differences that survive the wrap.
    EXPECT_EQ(t.ticks, 3);
    EXPECT_GE(loop.Elapsed(), 100u);
    EXPECT_LE(loop.Elapsed(), 101u);
}

TEST_F(InputTest, PrimaryButtonDownFollowsThePrimaryButton) {
    EXPECT_FALSE(desk.PrimaryButtonHeld());
    desk.UserHoldPrimary(true);
    EXPECT_TRUE(desk.PrimaryButtonHeld());
    desk.UserHoldPrimary(false);
    desk.SetButtonsSwapped(true);
    // With the buttons swapped, the right one is the primary and has to be reported as held.
    desk.SendButton(MouseButton::Right, true);
    EXPECT_TRUE(desk.PrimaryButtonHeld());
}

TEST_F(InputTest, PointInWindowIsInclusive) {
    // The window is 800x600 and its far edges count as inside, so 800 and 600 pass, unlike the
    // exclusive right and bottom of ClickInRect.
    const std::pair<Point, bool> cases[] = {{{0, 0}, true},    {{800, 600}, true}, {{801, 0}, false},
                                            {{0, 601}, false}, {{-1, 0}, false},   {{0, -1}, false}};
    for (const auto& [p, inside] : cases)
        EXPECT_EQ(PointInWindow(desk, window, AsShown, p.x, p.y), inside) << p.x << "," << p.y;
    desk.RemoveWindow(window);
    EXPECT_FALSE(PointInWindow(desk, window, AsShown, 0, 0));
}

TEST(Geometry, PointDistanceAndSamePoint) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0f);
    EXPECT_EQ(PointDistance(10, 10, 10, 10), 0.0f);
    EXPECT_EQ(PointDistance(-3, 0, 0, -4), 5.0f);
    // The difference of 4000000000 does not fit in 32 bits, so it must be taken in a wider type or
    // in floating point.
    EXPECT_FLOAT_EQ(PointDistance(-2000000000, 0, 2000000000, 0), 4e9f);  // no overflow
    EXPECT_TRUE(SamePoint(1, 2, 1, 2));
    EXPECT_FALSE(SamePoint(1, 2, 2, 1));
}

}  // namespace

// A game window that reaches past the screen's bottom-right corner (1920 × 1080).
class OffScreenInputTest : public InputTest {
protected:
    // Only the window's top-left 120x80 pixels are on the screen. Both windows add to the same
    // click list, and the events logged so far are cleared so that a test can expect none.
    void SetUp() override {
        InputTest::SetUp();
        SimDesktop::WindowSpec spec;
        spec.title = "Game";
        spec.className = "Browser";
        spec.outer = {1800, 1000, 2600, 1600};
        edgeWindow = desk.AddWindow(spec);
        desk.SetClickHandler(edgeWindow, [this](Point p, MouseButton b) { clicks.push_back({p, b}); });
        desk.ClearEvents();
    }
    WindowId edgeWindow = NoWindow;
};

TEST_F(OffScreenInputTest, ClickInRectPicksItsPointInThePartOnTheScreen) {
    // Window rectangle x 100..140, y 60..100 is screen 1900..1940, 1060..1100: on it 1900..1919, 1060..1079.
    int onLastColumn = 0, onLastRow = 0;
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(ClickInRect(desk, loop, edgeWindow, AsShown, 100, 60, 140, 100, 0, 0));
    ASSERT_EQ(clicks.size(), 300u);
    for (const auto& c : clicks) {
        EXPECT_GE(c.at.x, 100);
        EXPECT_LE(c.at.x, 119);
        EXPECT_GE(c.at.y, 60);
        EXPECT_LE(c.at.y, 79);
        // Twenty columns are on the screen, so each should get about 15 of the 300 clicks. Drawing
        // from all 40 and clamping would put more than half on the last one.
        onLastColumn += c.at.x == 119;
        onLastRow += c.at.y == 79;
    }
    // Points off the screen would have piled up on its edge.
    EXPECT_LT(onLastColumn, 30);
    EXPECT_LT(onLastRow, 30);
}

TEST_F(OffScreenInputTest, NothingIsClickedWhereNoPartIsOnTheScreen) {
    // Window x 120 is screen 1800 + 120 = 1920, one past the last column, and y 80 is 1000 + 80 =
    // 1080, one past the last row.
    EXPECT_FALSE(ClickInRect(desk, loop, edgeWindow, AsShown, 120, 10, 200, 40, 0,
                             0));  // screen x 1920 and right of it
    EXPECT_FALSE(
        ClickInRect(desk, loop, edgeWindow, AsShown, 10, 80, 40, 120, 0, 0));  // screen y 1080 and below it
    EXPECT_FALSE(ClickAt(desk, loop, edgeWindow, AsShown, 120, 10, 100, 20));
    EXPECT_FALSE(ClickAt(desk, loop, edgeWindow, AsShown, 10, 80, 100, 20));
    EXPECT_TRUE(desk.Events().empty()) << "not even a move";
    EXPECT_TRUE(clicks.empty());

    // One pixel further in on both axes, screen (1919, 1079), must be clicked again, which fixes
    // the limit from the other side.
    EXPECT_TRUE(ClickAt(desk, loop, edgeWindow, AsShown, 119, 79, 100, 20)) << "the screen's last pixel";
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].at, (Point{119, 79}));
}
