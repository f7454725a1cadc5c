// Pointer and keyboard of X11Desktop. Input is synthesised only through XTest,
// as real device events, and each event is flushed at once so that it reaches
// the server in the order and at the time it was made.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/x11/PointerScale.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Session.h"

namespace {
struct PointerState {
    Point position;
    unsigned int buttons = 0;
};

PointerState QueryPointer(const X11Session& x) {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(x.display, x.root, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {{rx, ry}, mask};
}
}  // namespace

Point X11Desktop::CursorPos() { return QueryPointer(*x_).position; }

void X11Desktop::SetCursorPos(Point screen) {
    XTestFakeMotionEvent(x_->display, x_->screen, screen.x, screen.y, CurrentTime);
    XFlush(x_->display);
}

void X11Desktop::MovePointerNormalised(std::int32_t nx, std::int32_t ny) {
    const Size s = ScreenSize();
    SetCursorPos({PixelFromNormalised(nx, s.width), PixelFromNormalised(ny, s.height)});
}

void X11Desktop::SendButton(MouseButton b, bool down) {
    // Physical buttons: the server applies the user's button mapping, so a
    // swapped mouse turns button 3 into the primary click, as the callers expect.
    const unsigned int button = b == MouseButton::Left ? 1 : 3;
    XTestFakeButtonEvent(x_->display, button, down ? True : False, CurrentTime);
    XFlush(x_->display);
    held_[b == MouseButton::Left ? 0 : 1] = down;
}

void X11Desktop::SendKey(Key k, bool down) {
    const KeySym sym = k == Key::Control ? XK_Control_L : XK_0;
    const KeyCode code = XKeysymToKeycode(x_->display, sym);
    if (code == 0) return;  // the keyboard map has no such key: nothing to press
    XTestFakeKeyEvent(x_->display, code, down ? True : False, CurrentTime);
    XFlush(x_->display);
}

// The server reports buttons after the user's mapping: whichever physical
// button the user made primary shows as button 1, swapped or not.
bool X11Desktop::PrimaryButtonHeld() { return (QueryPointer(*x_).buttons & Button1Mask) != 0; }

bool X11Desktop::ButtonsSwapped() {
    unsigned char map[32] = {};
    const int count = XGetPointerMapping(x_->display, map, static_cast<int>(sizeof map));
    return count >= 1 && map[0] == 3;
}
