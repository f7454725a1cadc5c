#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/wayland/CastStream.h"
#include "platform/wayland/PortalSession.h"

// A cast of one monitor through the desktop portal, its frames read from PipeWire. Where the
// portal offers RemoteDesktop with the pointer (GNOME, KDE), the cast carries the pointer too.
// The cast is asked to persist: the portal gives a restore token, and a later session started
// with it casts the same monitor without asking the player again. The cast watches for its end:
// PipeWire, the portal or the compositor going away ends it, with one reason a player can read.
class ScreenCastSession {
public:
    ScreenCastSession();
    ~ScreenCastSession();
    ScreenCastSession(const ScreenCastSession&) = delete;
    ScreenCastSession& operator=(const ScreenCastSession&) = delete;

    // Starts the cast, with the token of an earlier one when there is one (else empty); `input`
    // says whether to ask for the pointer where the portal offers it. False, with the reason,
    // when the portal or PipeWire refuse or fail.
    bool Start(const std::string& restoreToken, std::string& reason,
               CastInput input = CastInput::PointerWhenOffered);
    // Called over and over while Start waits for the portal's answer (see PortalSession).
    void WhileWaiting(std::function<void()> call) { portal_.WhileWaiting(std::move(call)); }
    // Ends the cast and the portal's session; Start may follow.
    void Stop();

    // Whether the cast goes on, reading the bus's news without waiting. Turns false once, for
    // good until the next Start, with EndReason telling why; false before a start too.
    bool Alive();
    // Why the cast ended ("the screen cast ended: PipeWire stopped"); empty while it goes on.
    std::string EndReason() const { return endReason_; }

    // The newest frame of the monitor into `out`; false before the first one came and once the
    // cast ended (the bus's news is read first, so no frame is handed out after its end).
    bool LatestFrame(Bitmap& out) const;
    bool LatestFrame(Bitmap& out, FrameStamp& stamp) const;
    // How many frames came: the newest one's sequence number.
    std::uint64_t FrameCount() const { return stream_.FrameCount(); }
    // When the newest frame came, on the steady clock; the epoch before the first.
    std::chrono::steady_clock::time_point LatestFrameTime() const { return stream_.LatestStamp().time; }
    // Waits at most `limit` for a frame newer than `sequence`: true when one came, false on the
    // limit or the cast's end.
    bool WaitForFrameAfter(std::uint64_t sequence, std::chrono::milliseconds limit);
    // The frames' size in pixels.
    Size StreamSize() const { return stream_.FrameSize(); }
    // Where the cast monitor lies in the desktop's layout, and its size there, as the portal tells
    // them; nothing, or empty, when it does not.
    std::optional<Point> LayoutPosition() const { return portal_.StreamPosition(); }
    Size LayoutSize() const { return portal_.StreamSize(); }
    // The token the portal gave for starting this cast again; empty when it gave none.
    const std::string& RestoreToken() const { return portal_.RestoreToken(); }

    // Whether the portal granted the pointer; then it moves to (x, y) in the frames' pixels and
    // presses or releases its left or right button. False when not granted, ended or refused.
    bool PointerAvailable() const { return portal_.PointerAvailable(); }
    bool PointerMoveTo(double x, double y);
    bool PointerButton(bool right, bool down);

private:
    // Reading the bus changes what the portal's side knows, not what the cast shows.
    mutable PortalSession portal_;
    CastStream stream_;
    bool started_ = false;
    std::string endReason_;
};
