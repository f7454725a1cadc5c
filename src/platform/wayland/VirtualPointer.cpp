#include "platform/wayland/VirtualPointer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <utility>

#include <wayland-client.h>
// Made at build time by wayland-scanner from protocols/wlr-virtual-pointer-unstable-v1.xml.
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

namespace {

using Clock = std::chrono::steady_clock;

// The protocol's timestamps: milliseconds of CLOCK_MONOTONIC, wrapping as 32 bits do.
std::uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

// Where libwayland looks for the compositor that `name` (WAYLAND_DISPLAY) names.
std::string SocketPath(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return name + " (XDG_RUNTIME_DIR is not set)";
    return std::string(runtime) + "/" + name;
}

struct Globals {
    std::uint32_t manager = 0;  // the virtual pointer manager's name in the registry; 0: none
};

void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        static_cast<Globals*>(data)->manager = name;
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

void OnSyncDone(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

// Waits until `fd` is ready for `events`, up to `deadline`. False when the time ran out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return false;
        pollfd watched{fd, events, 0};
        // Rounded up: a wait that ends a little early waits once more rather than giving up.
        int ready = poll(&watched, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // reading or writing tells what is wrong
    }
}

}  // namespace

VirtualPointer::VirtualPointer(std::chrono::milliseconds timeout) : timeout_(timeout) {}

VirtualPointer::~VirtualPointer() { Close(); }

bool VirtualPointer::Open(std::string& reason) {
    if (IsOpen()) return true;
    error_.clear();
    lost_.clear();
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        error_ = "WAYLAND_DISPLAY is not set: there is no Wayland compositor to connect to";
        reason = error_;
        return false;
    }
    display_ = wl_display_connect(name);
    if (display_ == nullptr) {
        error_ = "no Wayland compositor answers at " + SocketPath(name) + ": " + std::strerror(errno);
        reason = error_;
        return false;
    }

    Globals globals;
    wl_registry* registry = wl_display_get_registry(display_);
    // Held here, not as a table of the program's: the registry goes before Open returns.
    const wl_registry_listener listener{OnGlobal, OnGlobalRemove};
    wl_registry_add_listener(registry, &listener, &globals);
    std::string why;
    const bool answered = Roundtrip(why);
    if (answered && globals.manager != 0) {
        // Version 1 has all that is used here.
        manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, globals.manager, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
    wl_registry_destroy(registry);
    if (!answered) {
        Fail("the compositor at " + SocketPath(name) + " did not tell its globals: " + why);
        reason = error_;
        return false;
    }
    if (manager_ == nullptr) {
        Fail("the compositor at " + SocketPath(name) +
             " offers no virtual pointer (zwlr_virtual_pointer_manager_v1): only wlroots compositors such as "
             "sway, Hyprland and river do");
        reason = error_;
        return false;
    }

    // No seat named: the compositor takes its own default one. The device is there for events
    // once the compositor has answered.
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, nullptr);
    if (!Roundtrip(why)) {
        Fail("the compositor did not make the virtual pointer: " + why);
        reason = error_;
        return false;
    }
    return true;
}

void VirtualPointer::Close() {
    if (display_ == nullptr) return;
    // Sent without waiting for an answer: the compositor removes the device when the
    // connection ends in any case.
    if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
    if (manager_ != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager_);
    pointer_ = nullptr;
    manager_ = nullptr;
    wl_display_flush(display_);
    wl_display_disconnect(display_);
    display_ = nullptr;
    lost_.clear();
}

bool VirtualPointer::MoveTo(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    if (!IsOpen()) return NotOpen();
    if (x >= width || y >= height) {
        error_ = "the point (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the extent " +
                 std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, NowMs(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return Answered("the move to (" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

bool VirtualPointer::Button(bool right, bool down) {
    if (!IsOpen()) return NotOpen();
    zwlr_virtual_pointer_v1_button(pointer_, NowMs(), right ? BTN_RIGHT : BTN_LEFT,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return Answered(std::string("the ") + (right ? "right" : "left") + " button's " +
                    (down ? "press" : "release"));
}

bool VirtualPointer::Answered(const std::string& what) {
    std::string why;
    if (Roundtrip(why)) return true;
    return Fail(what + " did not reach the compositor: " + why);
}

bool VirtualPointer::NotOpen() {
    error_ = lost_.empty() ? "the virtual pointer is not open" : "the virtual pointer was closed: " + lost_;
    return false;
}

bool VirtualPointer::Fail(std::string reason) {
    error_ = reason;
    lost_ = std::move(reason);
    Drop();
    return false;
}

void VirtualPointer::Drop() {
    if (display_ == nullptr) return;
    // Forgotten here only: the connection may be broken, or the compositor not answering.
    if (pointer_ != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(pointer_));
    if (manager_ != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
    pointer_ = nullptr;
    manager_ = nullptr;
    wl_display_disconnect(display_);
    display_ = nullptr;
}

bool VirtualPointer::Roundtrip(std::string& why) {
    const Clock::time_point deadline = Clock::now() + timeout_;
    const int fd = wl_display_get_fd(display_);
    bool done = false;
    wl_callback* sync = wl_display_sync(display_);
    // The callback goes before this returns, or the connection with it.
    const wl_callback_listener listener{OnSyncDone};
    wl_callback_add_listener(sync, &listener, &done);
    bool ok = true;
    while (ok && !done) {
        if (wl_display_prepare_read(display_) != 0) {
            // Events read already wait in the queue.
            ok = wl_display_dispatch_pending(display_) >= 0;
            continue;
        }
        // What is queued goes out, in several goes when the socket's buffer is full. A connection
        // the compositor closed (EPIPE) is found out by reading: the compositor may have said why.
        bool sent = false;
        while (!sent) {
            if (wl_display_flush(display_) >= 0 || errno == EPIPE) {
                sent = true;
            } else if (errno != EAGAIN) {
                why = std::string("sending failed: ") + std::strerror(errno);
                break;
            } else if (!WaitFor(fd, POLLOUT, deadline)) {
                why = "the compositor took nothing sent within " + std::to_string(timeout_.count()) + " ms";
                break;
            }
        }
        if (!sent || !WaitFor(fd, POLLIN, deadline)) {
            wl_display_cancel_read(display_);
            if (why.empty()) {
                why = "the compositor did not answer within " + std::to_string(timeout_.count()) + " ms";
            }
            ok = false;
            break;
        }
        ok = wl_display_read_events(display_) >= 0 && wl_display_dispatch_pending(display_) >= 0;
    }
    wl_callback_destroy(sync);
    if (!ok && why.empty()) why = ConnectionError();
    return ok;
}

std::string VirtualPointer::ConnectionError() const {
    const int error = wl_display_get_error(display_);
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        return "the compositor ended the connection for a protocol error (code " + std::to_string(code) +
               " on " + (interface != nullptr ? interface->name : "an object") + " " + std::to_string(id) +
               ")";
    }
    if (error == EPIPE || error == ECONNRESET || error == 0) return "the compositor closed the connection";
    return std::string("the connection to the compositor failed: ") + std::strerror(error);
}
