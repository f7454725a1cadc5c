#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/Bitmap.h"

// Pixel blocks in System V shared memory, each attached by the X server once, when
// it is made: a picture whose block comes from here is filled by XShmGetImage in
// place. A segment is marked for removal as soon as both sides are attached, so that
// none outlives the process.
class SharedPixelStore : public PixelStore {
public:
    explicit SharedPixelStore(Display* display);
    ~SharedPixelStore() override;
    SharedPixelStore(const SharedPixelStore&) = delete;
    SharedPixelStore& operator=(const SharedPixelStore&) = delete;

    // Null when the system has no segment of that size to give, or the server cannot
    // attach it (ServerRefused then tells so).
    std::uint32_t* Allocate(std::size_t count) override;
    void Release(std::uint32_t* block, std::size_t count) noexcept override;

    // The segment of the block that starts at `block`; null for a block from elsewhere.
    const XShmSegmentInfo* SegmentOf(const std::uint32_t* block) const;
    // The server could not attach our memory, as for a display on another machine.
    bool ServerRefused() const { return serverRefused_; }
    // The connection is about to close: the server lets go of every segment now, and
    // blocks still held are only unmapped when their pictures let go of them.
    void Disconnect();

private:
    void Detach(XShmSegmentInfo& segment);

    Display* display_;
    std::vector<XShmSegmentInfo> segments_;
    bool serverRefused_ = false;
};
