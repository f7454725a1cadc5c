#include "platform/wayland/ScreenCastSession.h"

namespace {

constexpr char kEnded[] = "the screen cast ended: ";

}  // namespace

ScreenCastSession::ScreenCastSession() = default;

ScreenCastSession::~ScreenCastSession() { Stop(); }

bool ScreenCastSession::Start(const std::string& restoreToken, std::string& reason, CastInput input) {
    std::string token = restoreToken;  // it may be our own, which a new start replaces
    Stop();
    if (!portal_.Start(token, input, reason)) return false;
    if (!stream_.Open(portal_.TakePipeWireRemote(), portal_.Node(), reason)) {
        Stop();
        return false;
    }
    started_ = true;
    return true;
}

void ScreenCastSession::Stop() {
    stream_.Close();
    portal_.Close();
    started_ = false;
    endReason_.clear();
}

// PipeWire gone explains a portal or a node that went with it; the portal gone explains a
// stream that ends after it.
bool ScreenCastSession::Alive() {
    if (!started_) return false;
    if (!endReason_.empty()) return false;
    const bool portalAlive = portal_.Poll();
    const std::string streamEnd = stream_.EndReason();
    if (stream_.PipeWireStopped()) {
        endReason_ = kEnded + streamEnd;
    } else if (!portalAlive) {
        endReason_ = kEnded + portal_.EndReason();
    } else if (!streamEnd.empty()) {
        endReason_ = kEnded + streamEnd;
    }
    return endReason_.empty();
}

bool ScreenCastSession::LatestFrame(Bitmap& out) const {
    FrameStamp stamp;
    return LatestFrame(out, stamp);
}

bool ScreenCastSession::LatestFrame(Bitmap& out, FrameStamp& stamp) const {
    if (!started_ || !endReason_.empty() || !portal_.Poll()) return false;
    return stream_.LatestFrame(out, stamp);
}

bool ScreenCastSession::WaitForFrameAfter(std::uint64_t sequence, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Emptied before looking, so that news coming after the look still wakes the wait.
        stream_.Drain();
        if (!Alive()) return false;
        if (stream_.FrameCount() > sequence) return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        portal_.Wait(stream_.WakeFd(), std::chrono::ceil<std::chrono::milliseconds>(left));
    }
}

bool ScreenCastSession::PointerMoveTo(double x, double y) { return Alive() && portal_.PointerMoveTo(x, y); }

bool ScreenCastSession::PointerButton(bool right, bool down) {
    return Alive() && portal_.PointerButton(right, down);
}
