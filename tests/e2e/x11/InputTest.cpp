/*
 * Sends synthetic pointer and keyboard input through the desktop and checks what the server makes
 * of it. Clicks and keys are read back as X events on the client's window, while cursor position
 * and held buttons are polled. Tests that press something first put the pointer over their window
 * or the focus into it, since input goes to whatever is there at that moment. Button state and
 * pointer mapping belong to the server and outlast a test, so they are returned to normal before
 * it ends.
 */
#include <X11/keysym.h>

#include "DesktopFixture.h"
#include "platform/x11/PointerScale.h"

namespace {

using InputTest = X11DesktopTest;

TEST_F(InputTest, ClickArrivesAtTheWindowWhereTheCursorWasPut) {
    TestWindow w(client(), {.wmName = "clickable",
                            .place = {600, 400, 900, 700},
                            .eventMask = StructureNotifyMask | ButtonPressMask | ButtonReleaseMask});
    const Rect r = w.ClientRect();
    ASSERT_TRUE(desktop().Activate(w.wid()));
    ASSERT_TRUE(client().WaitUntil([&] {
        return desktop().TopLevelAt({r.left + 17, r.top + 23}) == w.wid();
    }));

    // X numbers the left button 1 and the right one 3. The number also shifts the target, so the
    // clicks land at x = 18 and x = 20 in the window and the second cannot pass on the position of
    // the first.
    for (auto [button, number] : {std::pair{MouseButton::Left, 1u}, {MouseButton::Right, 3u}}) {
        const Point target{r.left + 17 + static_cast<int>(number), r.top + 23};
        desktop().SetCursorPos(target);
        // The press happens wherever the pointer is, so the move has to be complete before the
        // button goes down.
        ASSERT_TRUE(client().WaitUntil([&] { return desktop().CursorPos() == target; }));
        desktop().SendButton(button, true);
        desktop().SendButton(button, false);
        XEvent press{}, release{};
        ASSERT_TRUE(client().WaitForEvent(w.id(), ButtonPress, press));
        ASSERT_TRUE(client().WaitForEvent(w.id(), ButtonRelease, release));
        EXPECT_EQ(press.xbutton.button, number);
        EXPECT_EQ(press.xbutton.x, 17 + static_cast<int>(number));
        EXPECT_EQ(press.xbutton.y, 23);
        EXPECT_EQ(release.xbutton.button, number);
    }
}

TEST_F(InputTest, KeysArriveAtTheForegroundWindow) {
    TestWindow w(client(), {.wmName = "typed into",
                            .place = {600, 400, 900, 700},
                            .eventMask = StructureNotifyMask | KeyPressMask | KeyReleaseMask});
    ASSERT_TRUE(desktop().Activate(w.wid()));
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().Foreground() == w.wid(); }));
    // The focus follows the activation a moment later.
    ASSERT_TRUE(client().WaitUntil([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(client().display(), &focus, &revert);
        return focus == w.id();
    }));
    desktop().SetCursorPos({750, 550});
    for (auto [key, sym] : {std::pair{Key::Control, XK_Control_L}, {Key::Digit0, XK_0}}) {
        desktop().SendKey(key, true);
        desktop().SendKey(key, false);
        XEvent press{}, release{};
        ASSERT_TRUE(client().WaitForEvent(w.id(), KeyPress, press));
        ASSERT_TRUE(client().WaitForEvent(w.id(), KeyRelease, release));
        // Key events carry a keycode and no symbol, so the expected symbol is translated through
        // the client's keyboard mapping.
        EXPECT_EQ(press.xkey.keycode, XKeysymToKeycode(client().display(), sym));
        EXPECT_EQ(release.xkey.keycode, press.xkey.keycode);
    }
}

TEST_F(InputTest, NormalisedMoveLandsOnTheExactPixel) {
    const Size s = desktop().ScreenSize();
    // The corners and their direct neighbours are where a rounding error in the scaling would show
    // first, as a pointer one pixel off or stuck at the edge.
    const Point pixels[] = {{0, 0},
                            {s.width - 1, s.height - 1},
                            {960, 540},
                            {1, 1},
                            {s.width - 2, s.height - 2},
                            {0, s.height - 1},
                            {s.width - 1, 0},
                            {1234, 567}};
    for (const Point p : pixels) {
        desktop().MovePointerNormalised(NormalisePixel(p.x, s.width), NormalisePixel(p.y, s.height));
        EXPECT_TRUE(client().WaitUntil([&] { return desktop().CursorPos() == p; }))
            << "asked " << p << ", cursor at " << desktop().CursorPos();
    }
}

// Restores the pointer mapping whatever the test does to it.
class SwappedButtons {
public:
    // The mapping is read once, and both Swap and the destructor work from this copy. The display
    // must stay open for as long as this object lives.
    explicit SwappedButtons(Display* d) : d_(d) { count_ = XGetPointerMapping(d_, saved_, sizeof saved_); }
    ~SwappedButtons() {
        XSetPointerMapping(d_, saved_, count_);
        XSync(d_, False);
    }
    // The server refuses with MappingBusy while a button whose number would change is held down.
    // That is why the test waits for the left button's release before it calls this.
    bool Swap() {
        unsigned char map[sizeof saved_];
        std::copy(saved_, saved_ + count_, map);
        // Entry i holds the logical number of physical button i + 1, so exchanging entries 0 and 2
        // turns 1, 2, 3 into 3, 2, 1.
        std::swap(map[0], map[2]);
        return XSetPointerMapping(d_, map, count_) == MappingSuccess;
    }

private:
    Display* d_;
    unsigned char saved_[32] = {};
    int count_ = 0;
};

TEST_F(InputTest, PrimaryButtonHeldFollowsTheUsersPrimaryButtonSwappedOrNot) {
    // Over a window of ours, so that no press reaches the manager's root menu.
    TestWindow w(client(), {.wmName = "pressed on", .place = {600, 400, 900, 700}});
    const Rect r = w.ClientRect();
    desktop().SetCursorPos({r.left + 50, r.top + 50});
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().TopLevelAt(desktop().CursorPos()) == w.wid(); }));

    EXPECT_FALSE(desktop().ButtonsSwapped());
    EXPECT_FALSE(desktop().PrimaryButtonHeld());
    desktop().SendButton(MouseButton::Left, true);
    EXPECT_TRUE(client().WaitUntil([&] { return desktop().PrimaryButtonHeld(); }));
    desktop().SendButton(MouseButton::Left, false);
    EXPECT_TRUE(client().WaitUntil([&] { return !desktop().PrimaryButtonHeld(); }));

    SwappedButtons mapping(client().display());
    ASSERT_TRUE(mapping.Swap());
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().ButtonsSwapped(); }));
    // A left-handed user's primary button is the physical right one.
    desktop().SendButton(MouseButton::Right, true);
    EXPECT_TRUE(client().WaitUntil([&] { return desktop().PrimaryButtonHeld(); }));
    desktop().SendButton(MouseButton::Right, false);
    // Waiting for the release also matters for the cleanup: the mapping is restored at the end of
    // the scope, which the server would refuse with the button still down.
    EXPECT_TRUE(client().WaitUntil([&] { return !desktop().PrimaryButtonHeld(); }));
}

// The server keeps a synthesised press after its client has gone: a desktop closed between a
// press and its release lets go of the button, or every program would see it held.
TEST_F(InputTest, ADesktopClosedWithAButtonPressedLetsItGo) {
    TestWindow w(client(), {.wmName = "pressed on", .place = {600, 400, 900, 700}});
    const Rect r = w.ClientRect();
    desktop().SetCursorPos({r.left + 50, r.top + 50});
    ASSERT_TRUE(client().WaitUntil([&] { return desktop().TopLevelAt(desktop().CursorPos()) == w.wid(); }));
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right}) {
        std::string error;
        // A second desktop beside the shared one, because closing the shared one would break the
        // tests that follow.
        std::unique_ptr<X11Desktop> other = X11Desktop::Open(error);
        ASSERT_NE(other, nullptr) << error;
        other->SendButton(button, true);
        const unsigned mask = button == MouseButton::Left ? Button1Mask : Button3Mask;
        // The button state is asked for over the client's connection, which is still there after
        // the other desktop has closed. Seeing the press first proves that the release below has
        // something to undo.
        ASSERT_TRUE(client().WaitUntil([&] { return (client().PointerButtons() & mask) != 0; }));
        other.reset();
        EXPECT_TRUE(client().WaitUntil([&] { return (client().PointerButtons() & mask) == 0; }))
            << "button " << (button == MouseButton::Left ? 1 : 3) << " is still held";
    }
}

}  // namespace
