#pragma once
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "platform/wayland/CastStream.h"

struct sd_bus;

// A cast of one monitor through the desktop's ScreenCast portal (org.freedesktop.portal.ScreenCast
// on the session bus), its frames read from PipeWire. The cast is asked to persist: the portal
// gives a restore token, and a later session started with it casts the same monitor without
// asking the player again.
class ScreenCastSession {
public:
    ScreenCastSession();
    ~ScreenCastSession();
    ScreenCastSession(const ScreenCastSession&) = delete;
    ScreenCastSession& operator=(const ScreenCastSession&) = delete;

    // Starts the cast, with the token of an earlier one when there is one (else empty). False,
    // with the reason, when the portal or PipeWire refuse or fail.
    bool Start(const std::string& restoreToken, std::string& reason);
    // Ends the cast and the portal's session; Start may follow.
    void Stop();

    // The newest frame of the monitor into `out`; false before the first one came.
    bool LatestFrame(Bitmap& out) const { return stream_.LatestFrame(out); }
    std::uint64_t FrameCount() const { return stream_.FrameCount(); }
    // The token the portal gave for starting this cast again; empty when it gave none.
    const std::string& RestoreToken() const { return restoreToken_; }

private:
    bool StartOrFail(const std::string& restoreToken, std::string& reason);

    sd_bus* bus_ = nullptr;  // a connection of our own: requests are named by its name
    std::uint32_t calls_ = 0;
    std::string session_;  // the portal's session object
    std::string restoreToken_;
    CastStream stream_;
};
