#include "platform/wayland/WaylandDesktop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "platform/BitmapFill.h"
#include "platform/DebugLog.h"
#include "platform/wayland/ScreenCastSession.h"
#include "platform/wayland/SwayCommand.h"
#include "platform/wayland/VirtualPointer.h"

namespace {
constexpr const char* CastTitle = "Screen cast of the Wayland desktop";
constexpr const char* CastClass = "WaylandScreenCast";
constexpr const char* CastInstance = "screen-cast";
// A click's effect reaches the cast a frame or two later; a click that changes nothing
// sends no frame at all, so the wait is short.
constexpr std::chrono::milliseconds ClickEffectWait{150};
}  // namespace

WaylandDesktop::WaylandDesktop(Desktop& own, std::function<void()> whileAsked)
    : own_(own), whileAsked_(std::move(whileAsked)) {}

WaylandDesktop::~WaylandDesktop() { EndCast({}); }

bool WaylandDesktop::CastScreen(std::string& restoreToken, std::string& reason) {
    if (Casting()) {
        restoreToken = cast_->RestoreToken();
        return true;
    }
    // Not casting: any cast before has ended, and its reason stays told until one starts.
    auto cast = std::make_unique<ScreenCastSession>();
    cast->WhileWaiting(whileAsked_);
    if (!cast->Start(restoreToken, reason)) return false;
    std::unique_ptr<VirtualPointer> pointer;
    if (!cast->PointerAvailable()) {
        pointer = std::make_unique<VirtualPointer>();
        std::string why;
        if (!pointer->Open(why)) {
            reason =
                "the desktop lets no program click in its windows: its portal offers no remote "
                "desktop and the compositor no virtual pointer (" +
                why + ")";
            return false;
        }
    }
    cast_ = std::move(cast);
    pointer_ = std::move(pointer);
    const std::string unplaced = PlaceCast(cast_->StreamSize());
    if (!unplaced.empty()) {
        reason = unplaced;
        pointer_.reset();
        cast_->Stop();
        cast_.reset();
        return false;
    }
    casting_ = true;
    endReason_.clear();
    frame_ = Bitmap();
    frameNumber_ = 0;
    inputPending_ = false;
    pointerAt_ = own_.CursorPos();
    ownPointerSeen_ = pointerAt_;
    // A seat whose only pointer is the new device gets one only now, and each window learns of it
    // only then: moved at once, long before the first click, the pointer is known everywhere by then.
    if (pointer_) PointerTo(pointerAt_);
    restoreToken = cast_->RestoreToken();
    DebugLog(
        "Reading the screen through the desktop's screen cast (%s): %d x %d pixels, %s (%d, %d) of the "
        "screen, %g of them to a pixel of the X11 screen",
        pointer_ ? "clicks through the compositor's virtual pointer"
                 : "clicks through the portal's remote desktop",
        cast_->StreamSize().width, cast_->StreamSize().height, placed_ ? "at" : "taken to lie at", corner_.x,
        corner_.y, density_);
    return true;
}

void WaylandDesktop::ShowOwnWindowAt(WindowId w, Point place) {
    if (!SwaySession() || w == NoWindow || w == CastWindow) return;
    // sway places its windows in the layout's pixels.
    const double density = casting_ ? density_ : 1.0;
    const std::string command = "[id=" + std::to_string(w) + "] move absolute position " +
                                std::to_string(std::lround(place.x / density)) + " " +
                                std::to_string(std::lround(place.y / density));
    std::string why;
    if (!RunSwayCommand(command, why))
        DebugLog("Window place: sway did not move the window: %s", why.c_str());
}

bool WaylandDesktop::ScreenCastEnded(std::string& reason) {
    if (Casting() || endReason_.empty()) return false;
    reason = endReason_;
    return true;
}

bool WaylandDesktop::Casting() {
    if (!casting_) return false;
    if (!cast_->Alive()) {
        EndCast(cast_->EndReason());
        return false;
    }
    return true;
}

void WaylandDesktop::EndCast(const std::string& reason) {
    // A button this program holds is let go of while something can still let go of it.
    for (const MouseButton b : {MouseButton::Left, MouseButton::Right}) {
        bool& held = held_[b == MouseButton::Right];
        if (!held) continue;
        if (pointer_) {
            pointer_->Button(b == MouseButton::Right, false);
        } else if (cast_) {
            cast_->PointerButton(b == MouseButton::Right, false);
        }
        held = false;
    }
    if (casting_) DebugLog("The screen cast ended: %s", reason.c_str());
    casting_ = false;
    endReason_ = reason;
    pointer_.reset();
    if (cast_) cast_->Stop();
    cast_.reset();
    frame_ = Bitmap();
    asked_.clear();
}

bool WaylandDesktop::FreshFrame() {
    if (!Casting()) return false;
    if (inputPending_) {
        inputPending_ = false;
        cast_->WaitForFrameAfter(inputFrame_, ClickEffectWait);
        if (!Casting()) return false;
    }
    const std::uint64_t number = cast_->FrameCount();
    if (number != frameNumber_ || frame_.IsNull()) {
        if (!cast_->LatestFrame(frame_)) {
            frame_ = Bitmap();
            return false;
        }
        frameNumber_ = number;
        // The monitor's mode changed: where it lies is found again.
        if (Size{frame_.width, frame_.height} != placedFor_) {
            const std::string unplaced = PlaceCast({frame_.width, frame_.height});
            if (!unplaced.empty()) {
                EndCast("the screen cast ended: " + unplaced);
                return false;
            }
        }
    }
    return !frame_.IsNull();
}

std::string WaylandDesktop::PlaceCast(Size cast) {
    placedFor_ = cast;
    corner_ = {};
    density_ = 1.0;
    placed_ = false;
    if (cast.width <= 0 || cast.height <= 0) return {};
    const std::vector<Rect> monitors = own_.Monitors();
    const auto place = [&](const Rect& m) {
        density_ = static_cast<double>(cast.width) / ExclusiveWidth(m);
        corner_ = {AtDensity(m.left), AtDensity(m.top)};
        placed_ = true;
    };
    if (!pointer_) {
        // The portals that offer the remote desktop (GNOME's, KDE's) tell where the monitor lies.
        const std::optional<Point> at = cast_->LayoutPosition();
        for (const Rect& m : monitors) {
            if (at && m.left == at->x && m.top == at->y && ExclusiveWidth(m) > 0) {
                place(m);
                return {};
            }
        }
        return {};
    }
    // The wlroots portal tells every monitor's place as the layout's corner: the cast monitor is the
    // one X11 monitor of its shape (its size, or a multiple of it on a high-density monitor). With
    // two of that shape a click could land on the wrong one: nothing is clicked then.
    std::vector<Rect> shaped;
    for (const Rect& m : monitors) {
        if (ExclusiveWidth(m) <= 0 || ExclusiveHeight(m) <= 0) continue;
        const double across = static_cast<double>(cast.width) / ExclusiveWidth(m);
        const double down = static_cast<double>(cast.height) / ExclusiveHeight(m);
        if (across >= 1.0 && std::abs(across - down) <= 0.01 * across) shaped.push_back(m);
    }
    if (shaped.size() == 1) place(shaped.front());
    if (shaped.size() > 1) {
        return std::to_string(shaped.size()) + " monitors show " + std::to_string(cast.width) + " x " +
               std::to_string(cast.height) +
               " pixels, and the desktop's portal does not tell which one it "
               "casts: Zentaro would not know where its clicks land";
    }
    return {};
}

std::int32_t WaylandDesktop::AtDensity(std::int32_t layout) const {
    return static_cast<std::int32_t>(std::lround(layout * density_));
}

Rect WaylandDesktop::CastRect() const {
    return {corner_.x, corner_.y, corner_.x + frame_.width, corner_.y + frame_.height};
}

std::vector<WindowId> WaylandDesktop::TopLevelWindows() {
    std::vector<WindowId> windows = own_.TopLevelWindows();
    if (Casting()) windows.push_back(CastWindow);
    return windows;
}

bool WaylandDesktop::Exists(WindowId w) { return w == CastWindow ? Casting() : own_.Exists(w); }

std::string WaylandDesktop::Title(WindowId w) {
    if (w != CastWindow) return own_.Title(w);
    return Casting() ? CastTitle : "";
}

std::string WaylandDesktop::ClassName(WindowId w) {
    if (w != CastWindow) return own_.ClassName(w);
    return Casting() ? CastClass : "";
}

std::string WaylandDesktop::InstanceName(WindowId w) {
    if (w != CastWindow) return own_.InstanceName(w);
    return Casting() ? CastInstance : "";
}

bool WaylandDesktop::OuterRect(WindowId w, Rect& out) {
    if (w != CastWindow) return own_.OuterRect(w, out);
    if (!FreshFrame()) return false;
    out = CastRect();
    return true;
}

bool WaylandDesktop::IsVisible(WindowId w) { return w == CastWindow ? Casting() : own_.IsVisible(w); }

bool WaylandDesktop::IsMinimised(WindowId w) { return w == CastWindow ? false : own_.IsMinimised(w); }

std::vector<WindowId> WaylandDesktop::Descendants(WindowId w) {
    if (w == CastWindow) return {};
    return own_.Descendants(w);
}

WindowId WaylandDesktop::Parent(WindowId w) {
    if (w != CastWindow) return own_.Parent(w);
    return Casting() ? own_.Root() : NoWindow;
}

WindowId WaylandDesktop::FindTopLevel(const std::string& className, const std::string& title) {
    const WindowId found = own_.FindTopLevel(className, title);
    if (found == NoWindow && className == CastClass && title == CastTitle && Casting()) return CastWindow;
    return found;
}

WindowId WaylandDesktop::TopLevelAt(Point screen) {
    const WindowId w = own_.TopLevelAt(screen);
    if (w != NoWindow && w != own_.Root()) return w;
    Rect cast;
    if (OuterRect(CastWindow, cast) && ExclusiveContains(cast, screen)) return CastWindow;
    return w;
}

WindowId WaylandDesktop::Foreground() {
    const WindowId w = own_.Foreground();
    if ((w == NoWindow || w == own_.Root()) && Casting()) return CastWindow;
    return w;
}

// The pointer's events go to the window under it, whichever has the keyboard: a click reaches
// the cast window's windows without its being brought to the front first.
bool WaylandDesktop::IsForeground(WindowId w) { return w == CastWindow ? Casting() : own_.IsForeground(w); }

// No Wayland program may raise another's window; a click on it raises it.
bool WaylandDesktop::Activate(WindowId w) { return w == CastWindow ? Casting() : own_.Activate(w); }

bool WaylandDesktop::ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) {
    if (w == CastWindow) return false;
    return own_.ResizeKeepingPosition(w, width, height);
}

Bitmap WaylandDesktop::Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Bitmap out;
    CaptureInto(out, x, y, width, height);
    return out;
}

bool WaylandDesktop::CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height) {
    if (!casting_) return own_.CaptureInto(out, x, y, width, height);
    if (width <= 0 || height <= 0 || !FreshFrame()) {
        out = Bitmap();
        return false;
    }
    out.SetSize(width, height);
    // The rectangle in the frame's own coordinates.
    const std::int64_t fx = std::int64_t{x} - corner_.x;
    const std::int64_t fy = std::int64_t{y} - corner_.y;
    // The part of the frame the rectangle covers, in the picture's coordinates.
    const std::int64_t left = std::max<std::int64_t>(0, -fx);
    const std::int64_t top = std::max<std::int64_t>(0, -fy);
    const std::int64_t right = std::min<std::int64_t>(width, frame_.width - fx);
    const std::int64_t bottom = std::min<std::int64_t>(height, frame_.height - fy);
    if (left >= right || top >= bottom) {
        FillRect(out, {0, 0, width, height}, 0);
        return true;
    }
    const Rect inside{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    FillOutside(out, inside, 0);
    for (std::int32_t row = inside.top; row < inside.bottom; ++row) {
        const std::uint32_t* from = frame_.Row(static_cast<std::int32_t>(row + fy)) + (inside.left + fx);
        std::copy(from, from + (inside.right - inside.left), out.Row(row) + inside.left);
    }
    return true;
}

bool WaylandDesktop::ScreenReadable() { return Casting() || own_.ScreenReadable(); }

bool WaylandDesktop::CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y,
                                       std::int32_t width, std::int32_t height) {
    // While the screen is cast, every window is read as the screen shows it.
    if (Casting()) return Desktop::CaptureWindowInto(out, w, x, y, width, height);
    return own_.CaptureWindowInto(out, w, x, y, width, height);
}

bool WaylandDesktop::SnapshotInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) {
    if (Casting()) return CaptureInto(out, x, y, width, height);
    return own_.SnapshotInto(out, x, y, width, height);
}

// The cast sends a frame only when something was drawn: no new frame, nothing drawn.
ScreenChange WaylandDesktop::ChangeSinceLastAsked(const Rect& area, const void* asker) {
    if (!Casting()) return own_.ChangeSinceLastAsked(area, asker);
    const std::uint64_t number = cast_->FrameCount();
    const auto last = asked_.find(asker);
    const bool untouched =
        last != asked_.end() && last->second.area == area && last->second.frame == number && !inputPending_;
    asked_[asker] = {area, number};
    return untouched ? ScreenChange::Untouched : ScreenChange::Drawn;
}

ScreenChange WaylandDesktop::WindowChangeSinceLastAsked(WindowId w, const void* asker) {
    if (!Casting()) return own_.WindowChangeSinceLastAsked(w, asker);
    if (w != CastWindow) return ScreenChange::Unknown;
    Rect cast;
    if (!OuterRect(CastWindow, cast)) return ScreenChange::Unknown;
    return ChangeSinceLastAsked(cast, asker);
}

void WaylandDesktop::ForgetAsker(const void* asker) {
    asked_.erase(asker);
    own_.ForgetAsker(asker);
}

// The screen is the desktop's layout at the cast's density; where the cast cannot be placed in
// the layout, the cast monitor alone.
Size WaylandDesktop::ScreenSize() {
    if (!FreshFrame()) return own_.ScreenSize();
    if (!placed_) return {frame_.width, frame_.height};
    const Size layout = own_.ScreenSize();
    return {AtDensity(layout.width), AtDensity(layout.height)};
}

std::vector<Rect> WaylandDesktop::Monitors() {
    if (!FreshFrame()) return own_.Monitors();
    if (!placed_) return {CastRect()};
    std::vector<Rect> monitors = own_.Monitors();
    for (Rect& m : monitors)
        m = {AtDensity(m.left), AtDensity(m.top), AtDensity(m.right), AtDensity(m.bottom)};
    return monitors;
}

Point WaylandDesktop::CursorPos() {
    const Point seen = own_.CursorPos();
    if (!Casting()) return seen;
    // XWayland sees the pointer move only over X11 windows: a move there is the user's or ours.
    if (seen != ownPointerSeen_) {
        ownPointerSeen_ = seen;
        pointerAt_ = seen;
    }
    return pointerAt_;
}

void WaylandDesktop::PointerTo(Point p) {
    if (!FreshFrame()) return;
    const Size screen = ScreenSize();
    if (screen.width <= 0 || screen.height <= 0) return;
    p.x = std::clamp(p.x, 0, screen.width - 1);
    p.y = std::clamp(p.y, 0, screen.height - 1);
    bool moved = false;
    if (pointer_) {
        // The virtual pointer's extent is the whole layout.
        moved = pointer_->MoveTo(static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y),
                                 static_cast<std::uint32_t>(screen.width),
                                 static_cast<std::uint32_t>(screen.height));
    } else {
        // The portal's pointer moves within the cast monitor.
        const Rect cast = CastRect();
        moved = cast_->PointerMoveTo(std::clamp(p.x, cast.left, cast.right - 1) - cast.left,
                                     std::clamp(p.y, cast.top, cast.bottom - 1) - cast.top);
    }
    if (moved) pointerAt_ = p;
}

void WaylandDesktop::SetCursorPos(Point screen) {
    if (!Casting()) {
        own_.SetCursorPos(screen);
        return;
    }
    PointerTo(screen);
}

void WaylandDesktop::MovePointerNormalised(std::int32_t nx, std::int32_t ny) {
    if (!Casting()) {
        own_.MovePointerNormalised(nx, ny);
        return;
    }
    if (!FreshFrame()) return;
    const auto toPixel = [](std::int32_t n, std::int32_t extent) {
        const std::int64_t clamped = std::clamp<std::int64_t>(n, 0, 65535);
        return static_cast<std::int32_t>((clamped * (extent - 1) + 32767) / 65535);
    };
    const Size screen = ScreenSize();
    PointerTo({toPixel(nx, screen.width), toPixel(ny, screen.height)});
}

void WaylandDesktop::SendButton(MouseButton b, bool down) {
    bool& held = held_[b == MouseButton::Right];
    if (!casting_ && !held) {
        own_.SendButton(b, down);
        return;
    }
    // A press goes only to a screen seen as it is now; a release always goes, so that no button
    // stays held.
    if (down && !FreshFrame()) return;
    if (!pointer_ && !cast_) return;
    const bool sent = pointer_ ? pointer_->Button(b == MouseButton::Right, down)
                               : cast_->PointerButton(b == MouseButton::Right, down);
    held = down && sent;
    if (!down && cast_) {
        inputFrame_ = cast_->FrameCount();
        inputPending_ = true;
    }
}
