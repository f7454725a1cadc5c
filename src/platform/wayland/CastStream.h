#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"

// The frames of one PipeWire video node, read on a thread of PipeWire's own: the newest
// one is kept, as 0x00RRGGBB pixels, for whoever asks. The node sends a frame only when
// what it shows has changed.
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

    // A copy of the newest frame into `out`, whose pixel block is reused; false before the first.
    bool LatestFrame(Bitmap& out) const;
    std::uint64_t FrameCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
