#pragma once
#include <chrono>
#include <cstdint>
#include <string>

struct wl_display;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

// Pointer input on a wlroots compositor (sway, Hyprland, river) through its virtual pointer
// protocol (zwlr_virtual_pointer_manager_v1), on a Wayland connection of its own. One virtual
// device lives from Open to Close: sway 1.7 drops clicks of a device made afresh for each.
// Every call ends with a roundtrip, so that the compositor has had the event when it returns;
// a compositor that is gone or does not answer within the timeout makes it answer false at
// once, LastError saying why, and the pointer closed. For one thread at a time.
// Where the device is the seat's only pointer (a session without a mouse, as the tests' headless
// sway), the seat gains a pointer with it, and each client asks for its own once it hears so:
// till then the compositor has no pointer of that client to send buttons to, and they are lost
// to it (the device's first motion reaches it, as the pointer's entry). A click right after Open
// waits for a sign that the window has the pointer.
class VirtualPointer {
public:
    explicit VirtualPointer(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Connects to the compositor that WAYLAND_DISPLAY names and makes the virtual device. False,
    // with the reason (also in LastError), when there is no compositor or it offers no virtual
    // pointer.
    bool Open(std::string& reason);
    // Removes the device and ends the connection; Open may follow.
    void Close();
    bool IsOpen() const { return display_ != nullptr; }

    // Moves the pointer to (x, y) of an extent of width x height: the compositor's layout, in its
    // logical pixels, the point inside it.
    bool MoveTo(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
    // Presses (down) or releases the left button, or the right one.
    bool Button(bool right, bool down);

    // Why the last call that answered false did.
    const std::string& LastError() const { return error_; }

private:
    // Waits for the compositor's answer to what was sent; false, closed, when none came.
    bool Answered(const std::string& what);
    bool NotOpen();
    // Keeps the reason and drops the connection.
    bool Fail(std::string reason);
    // Sends what is queued and waits for the compositor's answer to a sync, up to the timeout;
    // false with the reason in `why` when the connection broke or no answer came.
    bool Roundtrip(std::string& why);
    // The reason in words of the connection's error.
    std::string ConnectionError() const;
    // Drops the connection without a word more to the compositor.
    void Drop();

    std::chrono::milliseconds timeout_;
    wl_display* display_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    std::string error_;
    std::string lost_;  // why the connection was dropped, until Close or Open
};
