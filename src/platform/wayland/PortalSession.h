#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Geometry.h"

struct sd_bus;
struct sd_bus_slot;

// What a cast asks of the desktop besides the screen.
enum class CastInput {
    // A RemoteDesktop session with the pointer, where the portal offers one (GNOME, KDE);
    // a ScreenCast session elsewhere.
    PointerWhenOffered,
    // A ScreenCast session: the screen only.
    ScreenOnly,
};

// The desktop portal's side of a cast of one monitor (org.freedesktop.portal.* on the session
// bus): the dialogue that starts it and hands over its PipeWire remote, the pointer it may
// carry, and the watch on its end. The cast is asked to persist: the portal gives a restore
// token, and a later session started with it casts the same monitor without asking the player
// again.
class PortalSession {
public:
    PortalSession();
    ~PortalSession();
    PortalSession(const PortalSession&) = delete;
    PortalSession& operator=(const PortalSession&) = delete;

    // Creates, sets up and starts the portal's session and opens its PipeWire remote, with the
    // token of an earlier session when there is one (else empty). False, with the reason, when
    // the portal refuses or fails.
    bool Start(const std::string& restoreToken, CastInput input, std::string& reason);
    // Called over and over while a start waits for the portal's answer, which may take as long as
    // the player takes to answer its question: the caller's windows stay alive meanwhile.
    void WhileWaiting(std::function<void()> call) { whileWaiting_ = std::move(call); }
    // Closes the portal's session (unless the portal already did) and the bus connection.
    void Close();

    // Whether the session is a RemoteDesktop one, and the pointer was granted in it.
    bool RemoteDesktop() const { return remoteDesktop_; }
    bool PointerAvailable() const { return pointer_; }
    // The cast's PipeWire node, and its size as the portal tells it, in the desktop's units
    // (empty when it does not).
    std::uint32_t Node() const { return node_; }
    Size StreamSize() const { return size_; }
    // Where the cast monitor lies in the desktop's layout, as the portal tells it (a monitor
    // stream's "position"); nothing when it does not.
    std::optional<Point> StreamPosition() const { return position_; }
    // The token the portal gave for starting this session again; empty when it gave none.
    const std::string& RestoreToken() const { return restoreToken_; }
    // The PipeWire remote the portal opened, for the caller to own; -1 once taken.
    int TakePipeWireRemote();

    // Reads what the bus has for us without waiting; false once the session ended (or before
    // it started), with EndReason telling why in a player's words.
    bool Poll();
    const std::string& EndReason() const { return endReason_; }
    // Waits until the bus or `otherFd` (-1 for none) may have news, at most `limit`.
    void Wait(int otherFd, std::chrono::milliseconds limit);

    // The pointer to (x, y) in the stream's pixels, and a button pressed or released. False
    // when the session has no pointer, ended, or the portal refused.
    bool PointerMoveTo(double x, double y);
    bool PointerButton(bool right, bool down);

private:
    bool StartOrFail(const std::string& restoreToken, CastInput input, std::string& reason);
    bool WatchSession(const std::string& path, std::string& reason);
    void End(const char* reason);
    friend struct PortalWatch;  // the bus's handlers of the end

    sd_bus* bus_ = nullptr;  // a connection of our own: requests are named by its name
    sd_bus_slot* ownerWatch_ = nullptr;
    sd_bus_slot* closedWatch_ = nullptr;
    std::uint32_t calls_ = 0;
    std::string session_;  // the portal's session object
    bool remoteDesktop_ = false;
    bool pointer_ = false;
    std::uint32_t node_ = 0;
    Size size_{};
    std::optional<Point> position_;
    std::string restoreToken_;
    int remote_ = -1;
    bool started_ = false;
    std::string endReason_;
    std::function<void()> whileWaiting_;
};
