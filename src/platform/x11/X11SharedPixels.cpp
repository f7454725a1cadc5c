/*
 * Hands out pixel blocks that the X server can write into directly, and keeps a record of each
 * live block in segments_. A block is found again by its start address, which is how Release and
 * SegmentOf get from a bare pointer to its segment. Disconnect has to run while the connection is
 * still open; after it, Allocate answers null and Release only unmaps.
 */
#include "platform/x11/X11SharedPixels.h"

#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/x11/X11ErrorTrap.h"

SharedPixelStore::SharedPixelStore(Display* display) : display_(display) {}

SharedPixelStore::~SharedPixelStore() {
    Disconnect();
    for (XShmSegmentInfo& segment : segments_) shmdt(segment.shmaddr);
}

std::uint32_t* SharedPixelStore::Allocate(std::size_t count) {
    // The division keeps the byte count from wrapping round to a segment smaller than the caller
    // asked for.
    if (!display_ || count == 0 || count > SIZE_MAX / sizeof(std::uint32_t)) return nullptr;
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, count * sizeof(std::uint32_t), IPC_CREAT | 0600);
    if (segment.shmid < 0) return nullptr;
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // shmat reports failure as -1, not null. The new segment is removed by hand here, since a
    // System V segment otherwise outlives the process.
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    segment.readOnly = False;
    bool attached = false;
    {
        ErrorTrap trap(display_);
        attached = XShmAttach(display_, &segment) && !trap.Failed();
    }
    // Marked for removal at once: the segment lives only as long as we and the
    // server stay attached, so it cannot outlive the process.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        serverRefused_ = true;
        shmdt(segment.shmaddr);
        return nullptr;
    }
    segments_.push_back(segment);
    return reinterpret_cast<std::uint32_t*>(segment.shmaddr);
}

void SharedPixelStore::Release(std::uint32_t* block, std::size_t) noexcept {
    const auto it = std::find_if(segments_.begin(), segments_.end(), [block](const XShmSegmentInfo& s) {
        return reinterpret_cast<std::uint32_t*>(s.shmaddr) == block;
    });
    if (it == segments_.end()) return;
    Detach(*it);
    shmdt(it->shmaddr);
    segments_.erase(it);
}

const XShmSegmentInfo* SharedPixelStore::SegmentOf(const std::uint32_t* block) const {
    for (const XShmSegmentInfo& segment : segments_)
        if (reinterpret_cast<const std::uint32_t*>(segment.shmaddr) == block) return &segment;
    return nullptr;
}

void SharedPixelStore::Disconnect() {
    for (XShmSegmentInfo& segment : segments_) Detach(segment);
    display_ = nullptr;
}

void SharedPixelStore::Detach(XShmSegmentInfo& segment) {
    // A zero shmseg marks a segment the server has already let go, so a second Detach does
    // nothing.
    if (!display_ || segment.shmseg == 0) return;
    ErrorTrap trap(display_);
    XShmDetach(display_, &segment);
    trap.Failed();  // the server must let go before the memory does
    segment.shmseg = 0;
}
