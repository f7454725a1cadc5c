#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Which frame of a cast a copy is: its number (the first frame is 1) and when it came, on the
// steady clock.
struct FrameStamp {
    std::uint64_t sequence = 0;
    std::chrono::steady_clock::time_point time{};
};

// The frames of one PipeWire video node, read on a thread of PipeWire's own: the newest
// one is kept, as 0x00RRGGBB pixels, for whoever asks. The node sends a frame only when
// what it shows has changed. The stream watches for its own end: PipeWire gone, the node
// removed, or the stream failing.
class CastStream {
public:
    CastStream();
    ~CastStream();
    CastStream(const CastStream&) = delete;
    CastStream& operator=(const CastStream&) = delete;

    // Connects to `node` through the PipeWire remote `fd` (which is taken, also on failure)
    // and waits until the node streams. False with the reason when it does not.
    bool Open(int fd, std::uint32_t node, std::string& reason);
    void Close();

    // A copy of the newest frame into `out`, whose pixel block is reused; false before the
    // first and once the stream ended.
    bool LatestFrame(Bitmap& out) const;
    bool LatestFrame(Bitmap& out, FrameStamp& stamp) const;
    std::uint64_t FrameCount() const;
    FrameStamp LatestStamp() const;
    // The frames' size as agreed with the node; empty before that.
    Size FrameSize() const;

    // Why the stream ended, in a player's words; empty while it goes on (or before Open).
    std::string EndReason() const;
    // Whether it ended because PipeWire itself went away, which explains any other end seen.
    bool PipeWireStopped() const;
    // Readable after a new frame or the end; Drain() makes it wait again. -1 while closed.
    int WakeFd() const;
    void Drain() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
