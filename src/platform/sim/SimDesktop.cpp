#include "platform/sim/SimDesktop.h"

#include <algorithm>

#include "platform/BitmapFill.h"

namespace {
constexpr WindowId RootWindow = 1;

// Pixel of an axis of `extent` pixels for a normalised coordinate: the smallest
// pixel p with trunc(65535.0 / (extent - 1) * p) >= n, the exact inverse of the
// mouse code's conversion. A one-pixel axis has only pixel 0.
std::int32_t PixelOf(std::int32_t n, std::int32_t extent) {
    if (extent <= 1 || n <= 0) return 0;
    const double scale = 65535.0 / (extent - 1);
    const auto norm = [scale](std::int32_t p) { return static_cast<std::int32_t>(scale * p); };
    // The division only gives a first guess, which the two loops correct. With 1920 pixels the
    // scale is about 34.15: n = 100 gives p = 2, whose value 68 is too small, so p becomes 3,
    // whose value is 102.
    std::int32_t p = std::clamp(static_cast<std::int32_t>(n / scale), 0, extent - 1);
    while (p > 0 && norm(p - 1) >= n) --p;
    while (p < extent - 1 && norm(p) < n) ++p;
    return p;
}
}  // namespace

// The loop is kept by reference and must outlive the desktop, as every logged event reads its
// clock.
SimDesktop::SimDesktop(SimEventLoop& loop, Size screen) : loop_(loop), screen_(screen) {}

SimDesktop::Window* SimDesktop::Lookup(WindowId w) {
    const auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : &it->second;
}

// Counts one call against the window. After VanishAfterCalls(w, 2) two calls still find it and the
// third removes it; the default of -1 never counts down. The pointer holds until that window is
// erased.
SimDesktop::Window* SimDesktop::Find(WindowId w) {
    Window* win = Lookup(w);
    if (!win) return nullptr;
    if (win->vanishCountdown == 0) {
        RemoveWindow(w);
        return nullptr;
    }
    if (win->vanishCountdown > 0) --win->vanishCountdown;
    return win;
}

void SimDesktop::Log(Event e) {
    // Replaces the 0 that the callers put in as time.
    e.time = loop_.Elapsed();
    events_.push_back(e);
}

std::vector<SimDesktop::Event> SimDesktop::EventsOf(Event::Kind kind) const {
    std::vector<Event> out;
    for (const Event& e : events_) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

// ---- Set-up by tests ----

WindowId SimDesktop::AddWindow(const WindowSpec& spec) {
    WindowSpec s = spec;
    // The root is stored as NoWindow, so that top-level windows have a single form for the rest of
    // the code to test.
    if (s.parent == RootWindow) s.parent = NoWindow;
    Window* parent = s.parent != NoWindow ? Lookup(s.parent) : nullptr;
    if (s.parent != NoWindow && !parent) return NoWindow;
    // Ids only go up, so the id of a removed window is not given to a later one.
    const WindowId id = nextId_++;
    windows_[id].spec = s;
    if (parent) {
        parent->children.push_back(id);
    } else {
        zOrder_.insert(zOrder_.begin(), id);
        if (s.visible && !s.minimised) foreground_ = id;
    }
    return id;
}

// The window leaves its parent's list or the z-order before it is erased. Other methods use
// windows_.at() on the ids in those lists, which would throw for one left behind.
void SimDesktop::RemoveWindow(WindowId w) {
    Window* win = Lookup(w);
    if (!win) return;
    if (win->spec.parent == NoWindow) {
        zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), w), zOrder_.end());
    } else if (Window* parent = Lookup(win->spec.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    Erase(w);
    // The focus moves only when its holder went too, either as the window itself or as part of its
    // subtree.
    if (!Lookup(foreground_)) ChooseForeground();
}

// Removes a subtree, children first. It leaves the parent's list and the z-order alone;
// RemoveWindow sees to those for the top of the subtree.
void SimDesktop::Erase(WindowId w) {
    Window* win = Lookup(w);
    if (!win) return;
    const std::vector<WindowId> children = win->children;
    for (WindowId c : children) Erase(c);
    windows_.erase(w);
}

// Like a window manager, hand the focus to the frontmost window that can take it.
void SimDesktop::ChooseForeground() {
    foreground_ = NoWindow;
    for (WindowId w : zOrder_) {
        const Window& win = windows_.at(w);
        if (win.spec.visible && !win.spec.minimised) {
            foreground_ = w;
            return;
        }
    }
}

// A window shows either a picture or a painter's work. Draw prefers the painter, so it has to be
// cleared for the picture to show.
void SimDesktop::SetContents(WindowId w, Bitmap contents) {
    if (Window* win = Lookup(w)) {
        win->contents = std::move(contents);
        win->painter = nullptr;
    }
}

void SimDesktop::SetPainter(WindowId w, Painter painter) {
    if (Window* win = Lookup(w)) {
        win->painter = std::move(painter);
        win->contents = Bitmap();
    }
}

void SimDesktop::SetClickHandler(WindowId w, ClickHandler handler) {
    if (Window* win = Lookup(w)) win->onClick = std::move(handler);
}

void SimDesktop::SetKeyHandler(WindowId w, KeyHandler handler) {
    if (Window* win = Lookup(w)) win->onKey = std::move(handler);
}

void SimDesktop::MoveWindow(WindowId w, Rect outer) {
    Window* win = Lookup(w);
    if (!win) return;
    // Children are stored in screen pixels and must be shifted along. Only the top-left corner
    // counts: from left 100 to 130 they move by 30, and a mere change of size leaves them in
    // place.
    const std::int32_t dx = outer.left - win->spec.outer.left;
    const std::int32_t dy = outer.top - win->spec.outer.top;
    win->spec.outer = outer;
    for (WindowId c : win->children) ShiftTree(c, dx, dy);
}

void SimDesktop::ShiftTree(WindowId w, std::int32_t dx, std::int32_t dy) {
    Window* win = Lookup(w);
    if (!win) return;
    Rect& r = win->spec.outer;
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    for (WindowId c : win->children) ShiftTree(c, dx, dy);
}

void SimDesktop::SetTitle(WindowId w, std::string title) {
    if (Window* win = Lookup(w)) win->spec.title = std::move(title);
}

void SimDesktop::SetVisible(WindowId w, bool visible) {
    Window* win = Lookup(w);
    if (!win) return;
    win->spec.visible = visible;
    // Hiding the foreground window passes the focus on; showing a window does not take it back.
    if (!visible && foreground_ == w) ChooseForeground();
}

void SimDesktop::SetMinimised(WindowId w, bool minimised) {
    Window* win = Lookup(w);
    if (!win) return;
    win->spec.minimised = minimised;
    if (minimised && foreground_ == w) ChooseForeground();
}

// The front is the start of the z-order but the end of a list of siblings. The focus stays where
// it is.
void SimDesktop::RaiseToFront(WindowId w) {
    Window* win = Lookup(w);
    if (!win) return;
    if (win->spec.parent == NoWindow) {
        RaiseTopLevel(w);
        return;
    }
    auto& siblings = windows_.at(win->spec.parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    siblings.push_back(w);
}

void SimDesktop::RaiseTopLevel(WindowId top) {
    const auto it = std::find(zOrder_.begin(), zOrder_.end(), top);
    // Keeps the order of the others: raising C in A, B, C gives C, A, B. An id that is not in the
    // z-order changes nothing.
    if (it != zOrder_.end()) std::rotate(zOrder_.begin(), it, it + 1);
}

WindowId SimDesktop::TopLevelOf(WindowId w) {
    const Window* win = Lookup(w);
    while (win && win->spec.parent != NoWindow) {
        w = win->spec.parent;
        win = Lookup(w);
    }
    return win ? w : NoWindow;
}

void SimDesktop::VanishAfterCalls(WindowId w, int calls) {
    // A negative count becomes 0, since a negative countdown would mean that the window never
    // vanishes.
    if (Window* win = Lookup(w)) win->vanishCountdown = std::max(calls, 0);
}

void SimDesktop::SetWallpaper(std::uint32_t pixel) { wallpaper_ = pixel; }

void SimDesktop::SetButtonsSwapped(bool swapped) { swapped_ = swapped; }

void SimDesktop::UserMovePointer(Point screen) { cursor_ = ClampToScreen(screen); }

void SimDesktop::UserHoldPrimary(bool held) { userPrimary_ = held; }

Point SimDesktop::ClampToScreen(Point p) const {
    // The inner max keeps the upper bound from falling below 0 on an empty screen, where clamp
    // would be undefined.
    return {std::clamp(p.x, 0, std::max(screen_.width - 1, 0)),
            std::clamp(p.y, 0, std::max(screen_.height - 1, 0))};
}

// ---- The screen ----

Bitmap SimDesktop::Screen() {
    // Composed directly, so this view is not counted as a capture and shows the windows even while
    // the screen is set unreadable.
    Bitmap out;
    ComposeInto(out, 0, 0, screen_.width, screen_.height);
    return out;
}

Bitmap SimDesktop::Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Bitmap out;
    CaptureInto(out, x, y, width, height);
    return out;
}

bool SimDesktop::CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
    // Counts the attempt, even one with an empty size.
    ++captures_;
    if (!screenReadable_) {
        // As XWayland answers a copy of its screen: all black, and no error.
        if (width <= 0 || height <= 0) {
            out = Bitmap();
            return false;
        }
        out = Bitmap(width, height);
        return true;
    }
    return ComposeInto(out, x, y, width, height);
}

bool SimDesktop::CastScreen(std::string& restoreToken, std::string& reason) {
    if (!cast_.offered) return false;
    cast_.asked.push_back(restoreToken);
    if (!cast_.failure.empty()) {
        reason = cast_.failure;
        return false;
    }
    cast_.running = true;
    cast_.ended.clear();
    screenReadable_ = true;
    restoreToken = cast_.nextToken;
    return true;
}

bool SimDesktop::ScreenCastEnded(std::string& reason) {
    if (cast_.running || cast_.ended.empty()) return false;
    reason = cast_.ended;
    return true;
}

void SimDesktop::EndScreenCast(const std::string& reason) {
    cast_.running = false;
    cast_.ended = reason;
    screenReadable_ = false;
}

bool SimDesktop::CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height) {
    if (screenReadable_) return Desktop::CaptureWindowInto(out, w, x, y, width, height);
    // Counts as a call naming the window, so this may be the one that finds it gone.
    const Window* win = Find(w);
    if (!win || width <= 0 || height <= 0) {
        out = Bitmap();
        return false;
    }
    ++captures_;
    const Rect outer = win->spec.outer;
    out = Bitmap(width, height);
    const Point origin{outer.left + x, outer.top + y};
    // Draws just this window and its children, so windows in front of it leave no trace. With the
    // window's left at 100 and x = 10, screen column 110 lands in column 0 of the picture.
    Draw(w, {origin.x, origin.y, origin.x + width, origin.y + height}, out, origin);
    return true;
}

void SimDesktop::TrackDrawing(bool on) {
    trackDrawing_ = on;
    asked_.clear();
    askedWindows_.clear();
}

ScreenChange SimDesktop::ChangeSinceLastAsked(const Rect& area, const void* asker) {
    if (!trackDrawing_) return ScreenChange::Unknown;
    Bitmap now;
    // Composes without going through CaptureInto, which would raise the capture count. Painters do
    // run.
    ComposeInto(now, area.left, area.top, ExclusiveWidth(area), ExclusiveHeight(area));
    auto& [askedArea, askedPixels] = asked_[asker];
    // A first question finds an empty entry and a different rectangle has nothing to be compared
    // with, so both count as drawn.
    const bool same = area == askedArea && !askedPixels.IsNull() && now.pixels == askedPixels.pixels;
    askedArea = area;
    askedPixels = std::move(now);
    return same ? ScreenChange::Untouched : ScreenChange::Drawn;
}

ScreenChange SimDesktop::WindowChangeSinceLastAsked(WindowId w, const void* asker) {
    if (!trackDrawing_) return ScreenChange::Unknown;
    Bitmap now;
    if (const Window* win = Find(w)) {
        const Rect outer = win->spec.outer;
        now = Bitmap(ExclusiveWidth(outer), ExclusiveHeight(outer));
        Draw(w, outer, now, {outer.left, outer.top});
    }
    auto& [askedWindow, askedPixels] = askedWindows_[asker];
    const bool same = w == askedWindow && !now.IsNull() && !askedPixels.IsNull() &&
                      now.width == askedPixels.width && now.pixels == askedPixels.pixels;
    askedWindow = w;
    askedPixels = std::move(now);
    return same ? ScreenChange::Untouched : ScreenChange::Drawn;
}

void SimDesktop::ForgetAsker(const void* asker) {
    asked_.erase(asker);
    askedWindows_.erase(asker);
}

bool SimDesktop::ComposeInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
    if (width <= 0 || height <= 0) {
        out = Bitmap();
        return false;
    }
    out.SetSize(width, height);
    out.bitsPerPixel = 32;
    const Rect area{x, y, x + width, y + height};
    const Rect visible = Intersection(area, {0, 0, screen_.width, screen_.height});
    // The same part in the picture's own coordinates: for x = -10 and width 50, screen columns 0
    // to 40 become columns 10 to 50.
    const Rect onScreen = ExclusiveEmpty(visible) ? Rect{}
                                                  : Rect{visible.left - x, visible.top - y, visible.right - x,
                                                         visible.bottom - y};
    FillOutside(out, onScreen, 0);
    // An area wholly off the screen is still a successful read.
    if (ExclusiveEmpty(visible)) return true;
    // Windows wholly behind one that covers the area cannot show, nor can the wallpaper;
    // painters are still asked, as every read of the screen asks them.
    std::size_t covering = zOrder_.size();
    // Stops at the frontmost window that covers the whole visible part. If none does, covering
    // stays at the size of the z-order and every window is drawn.
    for (std::size_t i = 0; i < zOrder_.size() && covering == zOrder_.size(); ++i) {
        const Window* win = Lookup(zOrder_[i]);
        if (win && win->spec.visible && !win->spec.minimised && ExclusiveContains(win->spec.outer, visible))
            covering = i;
    }
    if (covering == zOrder_.size()) FillRect(out, onScreen, wallpaper_);
    // The ids are gathered before anything is drawn, because a painter may change the z-order.
    // Draw skips an id that has gone by then.
    std::vector<WindowId> backToFront;
    for (std::size_t i = zOrder_.size(); i-- > 0;) {
        const Window* win = Lookup(zOrder_[i]);
        if (i <= covering || (win && win->painter)) backToFront.push_back(zOrder_[i]);
    }
    for (WindowId w : backToFront) Draw(w, visible, out, {x, y});
    return true;
}

void SimDesktop::Draw(WindowId w, Rect clip, Bitmap& out, Point origin) {
    Window* win = Lookup(w);
    if (!win || !win->spec.visible || win->spec.minimised) return;
    const Rect outer = win->spec.outer;
    const Rect r = Intersection(outer, clip);
    if (ExclusiveEmpty(r)) return;
    Bitmap painted;
    if (win->painter) {
        painted = Bitmap(ExclusiveWidth(outer), ExclusiveHeight(outer), DefaultWindowPixel);
        const Painter painter = win->painter;
        painter(painted);
        win = Lookup(w);
        if (!win) return;
    }
    const Bitmap& src = win->painter ? painted : win->contents;
    // Row spans: the part the contents cover is copied, the rest is the default pixel.
    for (std::int32_t sy = r.top; sy < r.bottom; ++sy) {
        std::uint32_t* dst = out.Row(sy - origin.y) + (r.left - origin.x);
        const std::int32_t cy = sy - outer.top;
        const std::int32_t cx0 = r.left - outer.left;
        const std::int32_t span = ExclusiveWidth(r);
        std::int32_t covered = 0;
        if (cy >= 0 && cy < src.height && cx0 < src.width) covered = std::min(span, src.width - cx0);
        if (covered > 0) std::copy_n(src.Row(cy) + cx0, covered, dst);
        // Filled from a copy: bound to std::fill's reference, the class constant would be kept as data.
        const std::uint32_t pixel = DefaultWindowPixel;
        std::fill(dst + std::max(covered, 0), dst + span, pixel);
    }
    const std::vector<WindowId> children = win->children;
    for (WindowId c : children) Draw(c, r, out, origin);
}

// ---- Desktop: windows ----

std::vector<WindowId> SimDesktop::TopLevelWindows() { return zOrder_; }

bool SimDesktop::Exists(WindowId w) { return w == RootWindow || Find(w) != nullptr; }

WindowId SimDesktop::Root() { return RootWindow; }

std::string SimDesktop::Title(WindowId w) {
    const Window* win = Find(w);
    return win ? win->spec.title : std::string();
}

std::string SimDesktop::ClassName(WindowId w) {
    const Window* win = Find(w);
    return win ? win->spec.className : std::string();
}

std::string SimDesktop::InstanceName(WindowId w) {
    const Window* win = Find(w);
    return win ? win->spec.instanceName : std::string();
}

bool SimDesktop::OuterRect(WindowId w, Rect& out) {
    if (w == RootWindow) {
        out = {0, 0, screen_.width, screen_.height};
        return true;
    }
    const Window* win = Find(w);
    if (!win) return false;
    out = win->spec.outer;
    return true;
}

bool SimDesktop::IsVisible(WindowId w) {
    if (w == RootWindow) return true;
    const Window* win = Find(w);
    // Shown only when every ancestor is shown too.
    while (win) {
        if (!win->spec.visible) return false;
        if (win->spec.parent == NoWindow) return true;
        // Ancestors are looked up without counting, so one question costs only the named window a
        // call. Being minimised plays no part here.
        win = Lookup(win->spec.parent);
    }
    return false;
}

bool SimDesktop::IsMinimised(WindowId w) {
    const Window* win = w == RootWindow ? nullptr : Find(w);
    return win && win->spec.minimised;
}

std::vector<WindowId> SimDesktop::Descendants(WindowId w) {
    std::vector<WindowId> roots;
    if (w == RootWindow) {
        roots = zOrder_;
    } else if (const Window* win = Find(w)) {
        roots = win->children;
    }
    std::vector<WindowId> out;
    // Lists each window before its own children. The lambda receives itself as an argument in
    // order to recurse.
    const auto walk = [this, &out](auto&& self, WindowId id) -> void {
        out.push_back(id);
        for (WindowId c : windows_.at(id).children) self(self, c);
    };
    for (WindowId id : roots) walk(walk, id);
    return out;
}

WindowId SimDesktop::Parent(WindowId w) {
    if (w == RootWindow) return NoWindow;
    const Window* win = Find(w);
    if (!win) return NoWindow;
    // Top-level windows are stored with NoWindow as parent but report the root to callers.
    return win->spec.parent == NoWindow ? RootWindow : win->spec.parent;
}

WindowId SimDesktop::FindTopLevel(const std::string& className, const std::string& title) {
    // Searched front first, so of several matches the frontmost wins, hidden and minimised ones
    // included. No vanish countdown is touched.
    for (WindowId w : zOrder_) {
        const WindowSpec& s = windows_.at(w).spec;
        if (s.className == className && s.title == title) return w;
    }
    return NoWindow;
}

bool SimDesktop::SetWindowClass(WindowId w, const std::string& instanceName, const std::string& className) {
    const auto it = windows_.find(w);
    if (it == windows_.end()) return false;
    it->second.spec.instanceName = instanceName;
    it->second.spec.className = className;
    return true;
}

// Answers the frontmost shown window at the point, never a child; where there is none, the root.
WindowId SimDesktop::TopLevelAt(Point screen) {
    for (WindowId w : zOrder_) {
        const WindowSpec& s = windows_.at(w).spec;
        if (s.visible && !s.minimised && ExclusiveContains(s.outer, screen)) return w;
    }
    return RootWindow;
}

WindowId SimDesktop::Foreground() { return Lookup(foreground_) ? foreground_ : NoWindow; }

bool SimDesktop::Activate(WindowId w) {
    if (w == RootWindow || !Find(w)) return false;
    // The focus goes to the top-level window even when a child is named. A hidden or minimised
    // window stays so.
    const WindowId top = TopLevelOf(w);
    foreground_ = top;
    RaiseTopLevel(top);
    return true;
}

bool SimDesktop::ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) {
    Window* win = w == RootWindow ? nullptr : Find(w);
    if (!win) return false;
    Rect& r = win->spec.outer;
    // Negative sizes become 0. Children keep their places, as the top-left corner does not move.
    r.right = r.left + std::max(width, 0);
    r.bottom = r.top + std::max(height, 0);
    return true;
}

Size SimDesktop::ScreenSize() { return screen_; }

// ---- Desktop: pointer and keyboard ----

Point SimDesktop::CursorPos() { return cursor_; }

void SimDesktop::SetCursorPos(Point screen) {
    cursor_ = ClampToScreen(screen);
    Log({.kind = Event::Kind::SetCursor, .time = 0, .screen = cursor_, .target = TopLevelAt(cursor_)});
}

void SimDesktop::MovePointerNormalised(std::int32_t nx, std::int32_t ny) {
    // Units outside the range end on the edge pixels. The event keeps the units as sent beside the
    // pixel reached.
    cursor_ = {PixelOf(nx, screen_.width), PixelOf(ny, screen_.height)};
    Log({.kind = Event::Kind::Move,
         .time = 0,
         .screen = cursor_,
         .nx = nx,
         .ny = ny,
         .target = TopLevelAt(cursor_)});
}

void SimDesktop::SendButton(MouseButton b, bool down) {
    // Taken before the press raises anything, so the log names the window that was under the
    // pointer at that moment.
    const WindowId target = TopLevelAt(cursor_);
    Log({.kind = down ? Event::Kind::ButtonDown : Event::Kind::ButtonUp,
         .time = 0,
         .screen = cursor_,
         .button = b,
         .target = target});
    // The left button has a slot of its own; any other button uses the second.
    Press& press = PressOf(b);
    if (down) {
        press = {true, target};
        if (target != RootWindow) {
            foreground_ = target;
            RaiseTopLevel(target);
        }
        return;
    }
    // The press is cleared before the handler runs, so a handler that asks sees the button up and
    // can send a new press.
    const Press released = press;
    press = {};
    // Pressing over one window and releasing over another is no click, nor is a release without a
    // press.
    if (!released.down || released.target != target || target == RootWindow) return;
    const Window* win = Lookup(target);
    if (!win || !win->onClick) return;
    // A copy, because the handler may replace itself or remove its window. The point is worked out
    // before the call: cursor (150, 90) over a window at (100, 50) gives (50, 40).
    const ClickHandler handler = win->onClick;
    handler({cursor_.x - win->spec.outer.left, cursor_.y - win->spec.outer.top}, b);
}

void SimDesktop::SendKey(Key k, bool down) {
    // Keys follow the focus, not the pointer; with no foreground window the event is only logged.
    const WindowId target = Foreground();
    Log({.kind = down ? Event::Kind::KeyDown : Event::Kind::KeyUp,
         .time = 0,
         .screen = cursor_,
         .key = k,
         .target = target});
    const Window* win = Lookup(target);
    if (!win || !win->onKey) return;
    // Copied for the same reason as the click handler.
    const KeyHandler handler = win->onKey;
    handler(k, down);
}

// True for the user's own hold or for a sent press. With buttons swapped, a sent right press
// counts and a sent left one does not.
bool SimDesktop::PrimaryButtonHeld() { return userPrimary_ || PressOf(PrimaryButton()).down; }

bool SimDesktop::ButtonsSwapped() { return swapped_; }
