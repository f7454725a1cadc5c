#include "platform/wayland/WaylandDesktop.h"

#include <algorithm>
#include <chrono>

#include "platform/BitmapFill.h"
#include "platform/DebugLog.h"
#include "platform/wayland/ScreenCastSession.h"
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
    DebugLog("Reading the screen through the desktop's screen cast (%s)",
             pointer_ ? "clicks through the compositor's virtual pointer"
                      : "clicks through the portal's remote desktop");
    return true;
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
    }
    return !frame_.IsNull();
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
    out = {0, 0, frame_.width, frame_.height};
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
    // The part of the frame the rectangle covers, in the picture's coordinates.
    const std::int64_t left = std::max<std::int64_t>(0, -std::int64_t{x});
    const std::int64_t top = std::max<std::int64_t>(0, -std::int64_t{y});
    const std::int64_t right = std::min<std::int64_t>(width, std::int64_t{frame_.width} - x);
    const std::int64_t bottom = std::min<std::int64_t>(height, std::int64_t{frame_.height} - y);
    if (left >= right || top >= bottom) {
        FillRect(out, {0, 0, width, height}, 0);
        return true;
    }
    const Rect inside{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    FillOutside(out, inside, 0);
    for (std::int32_t row = inside.top; row < inside.bottom; ++row) {
        const std::uint32_t* from = frame_.Row(row + y) + (inside.left + x);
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

Size WaylandDesktop::ScreenSize() {
    if (!FreshFrame()) return own_.ScreenSize();
    return {frame_.width, frame_.height};
}

std::vector<Rect> WaylandDesktop::Monitors() {
    if (!FreshFrame()) return own_.Monitors();
    return {Rect{0, 0, frame_.width, frame_.height}};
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
    p.x = std::clamp(p.x, 0, frame_.width - 1);
    p.y = std::clamp(p.y, 0, frame_.height - 1);
    const bool moved =
        pointer_ ? pointer_->MoveTo(static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y),
                                    static_cast<std::uint32_t>(frame_.width),
                                    static_cast<std::uint32_t>(frame_.height))
                 : cast_->PointerMoveTo(p.x, p.y);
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
    PointerTo({toPixel(nx, frame_.width), toPixel(ny, frame_.height)});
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
