/*
 * Connects to one PipeWire video node and keeps a copy of its newest frame. Open sets up the loop
 * thread, core, registry and stream, then waits until the node streams or an end is seen. From
 * then on PipeWire's thread calls the static handlers: OnParamChanged notes the agreed format,
 * OnProcess hands the newest buffer to Keep, and the others report an end through End. Readers on
 * other threads take only frameMutex, not the loop's lock, and learn of news through the eventfd
 * that Wake writes and Drain empties. Close stops the thread first and leaves the state ready for
 * another Open.
 */
#include "platform/wayland/CastStream.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

namespace {

constexpr char kPipeWireStopped[] = "PipeWire stopped";
constexpr char kNodeRemoved[] = "the desktop stopped casting the screen";

}  // namespace

// Handlers get this object's address as their data, and PipeWire links the hooks into its own
// lists, so a State must stay where it is while a stream is open; CastStream holds it on the heap.
// Locks are taken in one order, the loop's lock first and frameMutex inside it.
struct CastStream::State {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_hook coreListener{};
    spa_hook registryListener{};
    // PipeWire keeps a pointer to each of these handler tables instead of copying it, so they live
    // as long as the hooks that use them.
    pw_stream_events events{};
    pw_core_events coreEvents{};
    pw_registry_events registryEvents{};
    std::uint32_t node = 0;
    // Written on PipeWire's thread with the loop's lock held.
    pw_stream_state streamState = PW_STREAM_STATE_UNCONNECTED;
    std::string error;
    // Used without frameMutex: OnParamChanged writes it and Keep reads it, both on PipeWire's
    // thread, and Close clears it after that thread has stopped.
    spa_video_info_raw format{};

    // The frame and the end, written on PipeWire's thread, read by whoever asks.
    mutable std::mutex frameMutex;
    Bitmap frame;
    bool haveFrame = false;
    // Atomic so that FrameCount needs no lock. It is raised under frameMutex together with the
    // pixels and the time, so a reader holding the mutex sees three values of the same frame.
    std::atomic<std::uint64_t> frames{0};
    std::chrono::steady_clock::time_point frameTime{};
    Size frameSize{};
    // Empty means the stream has not ended, so each reason given to End must hold some text.
    std::string endReason;
    bool pipewireStopped = false;

    int wake = -1;  // an eventfd
    bool pipewireStarted = false;

    static void OnStateChanged(void* data, pw_stream_state old, pw_stream_state state, const char* error);
    static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param);
    static void OnProcess(void* data);
    static void OnCoreError(void* data, std::uint32_t id, int seq, int res, const char* message);
    static void OnGlobalRemove(void* data, std::uint32_t id);
    void Keep(const spa_buffer& buffer);
    void End(std::string reason, bool pipewireGone);
    void Wake() const;
};

// Adds one to the eventfd's counter, which makes the descriptor readable until Drain. The
// descriptor is non-blocking, so PipeWire's thread is not held up by a reader that does not drain.
void CastStream::State::Wake() const {
    if (wake < 0) return;
    const std::uint64_t one = 1;
    // A full counter already wakes the reader.
    [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
}

// The first end seen is the one told; the waiter of Open and any reader wake up to it.
void CastStream::State::End(std::string reason, bool pipewireGone) {
    {
        std::lock_guard lock(frameMutex);
        // One failure often shows up several times, for example as a core error and then as the
        // stream's own state; the later ones change neither the reason nor pipewireStopped.
        if (!endReason.empty()) return;
        endReason = std::move(reason);
        pipewireStopped = pipewireGone;
    }
    // Both come after frameMutex is released, so whoever wakes can read the reason at once. The
    // signal is for Open, which may be waiting on the loop; false means it does not wait for Open
    // to take notice.
    Wake();
    pw_thread_loop_signal(loop, false);
}

void CastStream::State::OnStateChanged(void* data, pw_stream_state old, pw_stream_state state,
                                       const char* error) {
    auto* self = static_cast<State*>(data);
    self->streamState = state;
    if (state == PW_STREAM_STATE_ERROR) {
        self->error = error ? error : "unknown error";
        self->End("the PipeWire stream failed (" + self->error + ")", false);
    } else if (state == PW_STREAM_STATE_UNCONNECTED && old != PW_STREAM_STATE_UNCONNECTED) {
        // A stream starts out unconnected, so only a return to that state from another one counts
        // as an end.
        self->End("PipeWire let the stream go", false);
    }
    // Open looks at streamState again after each signal, so every change is signalled, not only
    // the last one.
    pw_thread_loop_signal(self->loop, false);
}

// The connection itself failing is PipeWire gone (a broken socket) or refusing us.
void CastStream::State::OnCoreError(void* data, std::uint32_t id, int, int res, const char* message) {
    auto* self = static_cast<State*>(data);
    // Errors about other objects carry those objects' ids; a failing stream reports itself through
    // OnStateChanged.
    if (id != PW_ID_CORE) return;
    if (res == -EPIPE) {
        self->End(kPipeWireStopped, true);
    } else {
        self->End(std::string("PipeWire failed (") + (message ? message : std::strerror(-res)) + ")", false);
    }
}

void CastStream::State::OnGlobalRemove(void* data, std::uint32_t id) {
    auto* self = static_cast<State*>(data);
    // The registry tells of every object that leaves, such as other programs' streams, so the id
    // is compared with the node being cast.
    if (id == self->node) self->End(kNodeRemoved, false);
}

void CastStream::State::OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto* self = static_cast<State*>(data);
    // A null param means the format was withdrawn; the last known one is then kept.
    if (!param || id != SPA_PARAM_Format) return;
    std::uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw) {
        return;
    }
    spa_video_info_raw format{};
    if (spa_format_video_raw_parse(param, &format) < 0) return;
    self->format = format;
    {
        // Only the size is copied under the mutex, because FrameSize is called from other threads.
        std::lock_guard lock(self->frameMutex);
        self->frameSize = {static_cast<std::int32_t>(format.size.width),
                           static_cast<std::int32_t>(format.size.height)};
    }

    // Buffers we can read without a GPU: shared memory, mapped for us.
    std::uint8_t storage[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod* params[1];
    // Asks for 4 buffers and accepts 2 to 16. The data type is a mask with one bit per kind of
    // memory, so both kinds are allowed at once. The finished object lies in storage, which must
    // last until the update call below.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    pw_stream_update_params(self->stream, params, 1);
}

void CastStream::State::OnProcess(void* data) {
    auto* self = static_cast<State*>(data);
    // Each buffer taken must be queued again, or the node runs out of buffers to fill. With A, B
    // and C waiting, A and B go straight back, C is copied by Keep and then goes back too.
    pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream);
    if (!buffer) return;
    // Only the newest frame matters; older ones queued meanwhile go back unread.
    while (pw_buffer* newer = pw_stream_dequeue_buffer(self->stream)) {
        pw_stream_queue_buffer(self->stream, buffer);
        buffer = newer;
    }
    self->Keep(*buffer->buffer);
    pw_stream_queue_buffer(self->stream, buffer);
}

// Copies one buffer into the kept frame, or leaves the previous frame as it was when the buffer
// holds no usable picture. All checks come before the lock and before the frame is touched, so a
// refused buffer changes nothing and wakes nobody.
void CastStream::State::Keep(const spa_buffer& buffer) {
    if (buffer.n_datas < 1) return;
    const spa_data& d = buffer.datas[0];
    if (!d.data || !d.chunk || d.maxsize == 0 || d.chunk->size == 0 ||
        (d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return;
    if (format.format != SPA_VIDEO_FORMAT_BGRx && format.format != SPA_VIDEO_FORMAT_BGRA) return;
    const std::int32_t width = static_cast<std::int32_t>(format.size.width);
    const std::int32_t height = static_cast<std::int32_t>(format.size.height);
    if (width <= 0 || height <= 0) return;
    // Without a positive stride the rows are taken as packed, 4 bytes a pixel.
    const std::size_t stride = d.chunk->stride > 0 ? static_cast<std::size_t>(d.chunk->stride) : width * 4u;
    const std::size_t offset = d.chunk->offset % d.maxsize;
    // The last row needs only its pixels, not a whole stride. For 1920 × 1080 with a stride of
    // 7936 that is 7936 × 1079 + 7680 = 8,570,624 bytes after the offset, and the mapped block
    // must hold them.
    if (stride < width * 4u || offset + stride * (height - 1) + width * 4u > d.maxsize) return;

    const auto* bytes = static_cast<const std::uint8_t*>(d.data) + offset;
    {
        std::lock_guard lock(frameMutex);
        frame.SetSize(width, height);
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* in = bytes + stride * y;
            std::uint32_t* out = frame.Row(y);
            // B, G, R and a byte we do not keep, in memory order.
            for (std::int32_t x = 0; x < width; ++x, in += 4) out[x] = Rgb32(in[2], in[1], in[0]);
        }
        // Pixels, time and number change under one lock, so LatestFrame cannot pair the picture of
        // one frame with the stamp of another.
        haveFrame = true;
        frameTime = std::chrono::steady_clock::now();
        frames.fetch_add(1, std::memory_order_relaxed);
    }
    Wake();
}

CastStream::CastStream() : state_(std::make_unique<State>()) {}

CastStream::~CastStream() { Close(); }

// After a failure, whatever was already made stays in the state until Close, which the next Open
// and the destructor both call.
bool CastStream::Open(int fd, std::uint32_t node, std::string& reason) {
    Close();
    State& s = *state_;
    s.node = node;
    s.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wake < 0) {
        // Open owns fd from the start, so each failure before the connection closes it here.
        // pw_context_connect_fd takes it over, even when it fails, and the later paths must not
        // close it again.
        close(fd);
        reason = std::string("cannot make the stream's wake-up: ") + std::strerror(errno);
        return false;
    }
    pw_init(nullptr, nullptr);
    // Remembered so that Close calls pw_deinit once for each pw_init, also when a later step
    // fails.
    s.pipewireStarted = true;
    s.loop = pw_thread_loop_new("zentaro-cast", nullptr);
    if (!s.loop) {
        close(fd);
        reason = "cannot make PipeWire's thread";
        return false;
    }
    s.context = pw_context_new(pw_thread_loop_get_loop(s.loop), nullptr, 0);
    if (!s.context || pw_thread_loop_start(s.loop) < 0) {
        close(fd);
        reason = "cannot start PipeWire's thread";
        return false;
    }

    // The loop's thread is running by now, so PipeWire's objects may only be touched with this
    // lock held. It also keeps the handlers from running before they are all set up.
    pw_thread_loop_lock(s.loop);
    s.core = pw_context_connect_fd(s.context, fd, nullptr, 0);
    if (!s.core) {
        pw_thread_loop_unlock(s.loop);
        reason = std::string("cannot connect to PipeWire: ") + std::strerror(errno);
        return false;
    }
    // Listening before the stream does: PipeWire gone is then known before the stream's own end.
    s.coreEvents.version = PW_VERSION_CORE_EVENTS;
    s.coreEvents.error = State::OnCoreError;
    pw_core_add_listener(s.core, &s.coreListener, &s.coreEvents, &s);
    // The registry serves only to notice the node's removal; without it the stream still opens.
    s.registry = pw_core_get_registry(s.core, PW_VERSION_REGISTRY, 0);
    if (s.registry) {
        s.registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
        s.registryEvents.global_remove = State::OnGlobalRemove;
        pw_registry_add_listener(s.registry, &s.registryListener, &s.registryEvents, &s);
    }
    s.stream = pw_stream_new(s.core, "Zentaro screen cast",
                             pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                               PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!s.stream) {
        pw_thread_loop_unlock(s.loop);
        reason = "cannot make a PipeWire stream";
        return false;
    }
    s.events.version = PW_VERSION_STREAM_EVENTS;
    s.events.state_changed = State::OnStateChanged;
    s.events.param_changed = State::OnParamChanged;
    s.events.process = State::OnProcess;
    pw_stream_add_listener(s.stream, &s.listener, &s.events, &s);

    // 32-bit pixels with blue first, any size and rate.
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    spa_rectangle size{1920, 1080}, minSize{1, 1}, maxSize{16384, 16384};
    spa_fraction rate{30, 1}, minRate{0, 1}, maxRate{1000, 1};
    const spa_pod* params[1];
    // The first format in the list is the default and is repeated among the choices, so the 3
    // stands for two formats, BGRx and BGRA. Keep accepts just these two, so a format added here
    // must be added there. A rate of 0/1 admits nodes with no fixed rate.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
    // Never moved to another node when ours goes: that is the end of the cast.
    int r = pw_stream_connect(
        s.stream, PW_DIRECTION_INPUT, node,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                     PW_STREAM_FLAG_DONT_RECONNECT),
        params, 1);
    if (r < 0) {
        pw_thread_loop_unlock(s.loop);
        reason = std::string("cannot connect the PipeWire stream: ") + std::strerror(-r);
        return false;
    }
    // A node that streams has agreed on a format; one that fails says why.
    while (s.streamState != PW_STREAM_STATE_STREAMING && EndReason().empty()) {
        // Waiting gives up the loop's lock, which lets the handlers run, and takes it again before
        // returning. The 10 seconds count anew after each signal; running out of them leaves the
        // loop with no end reason.
        if (pw_thread_loop_timed_wait(s.loop, 10) != 0) break;
    }
    std::string end = EndReason();
    // Both are needed: the stream may have reached streaming and ended before this thread got the
    // lock back. No frame need have come yet, since a node may send one only when its picture
    // changes.
    const bool streaming = s.streamState == PW_STREAM_STATE_STREAMING && end.empty();
    if (!streaming) {
        reason = !end.empty() ? "the PipeWire stream did not start: " + end
                              : std::string("the PipeWire stream did not start");
    }
    pw_thread_loop_unlock(s.loop);
    return streaming;
}

// PipeWire's thread is stopped before anything it uses goes, so nothing waits on it: a
// connection PipeWire dropped is only freed here.
void CastStream::Close() {
    State& s = *state_;
    // Called without the loop's lock, because stopping waits for the thread, which needs that lock
    // to finish.
    if (s.loop) pw_thread_loop_stop(s.loop);
    if (s.stream) {
        // With the hook gone first, destroying the stream does not call OnStateChanged and record
        // an end nobody saw. Objects then go in reverse order of making, each before the one it
        // was made from.
        spa_hook_remove(&s.listener);
        pw_stream_destroy(s.stream);
        s.stream = nullptr;
    }
    if (s.registry) {
        spa_hook_remove(&s.registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(s.registry));
        s.registry = nullptr;
    }
    if (s.core) {
        spa_hook_remove(&s.coreListener);
        pw_core_disconnect(s.core);
        s.core = nullptr;
    }
    if (s.context) {
        pw_context_destroy(s.context);
        s.context = nullptr;
    }
    if (s.loop) {
        pw_thread_loop_destroy(s.loop);
        s.loop = nullptr;
    }
    if (s.pipewireStarted) {
        pw_deinit();
        s.pipewireStarted = false;
    }
    if (s.wake >= 0) {
        close(s.wake);
        s.wake = -1;
    }
    s.streamState = PW_STREAM_STATE_UNCONNECTED;
    s.error.clear();
    s.format = {};
    std::lock_guard lock(s.frameMutex);
    // The pixels themselves stay for the next stream to reuse; this flag is what keeps LatestFrame
    // from giving out an old picture.
    s.haveFrame = false;
    s.frames.store(0);
    s.frameTime = {};
    s.frameSize = {};
    s.endReason.clear();
    s.pipewireStopped = false;
}

bool CastStream::LatestFrame(Bitmap& out) const {
    FrameStamp stamp;
    return LatestFrame(out, stamp);
}

bool CastStream::LatestFrame(Bitmap& out, FrameStamp& stamp) const {
    std::lock_guard lock(state_->frameMutex);
    // Once the stream has ended the last picture is withheld, as it may no longer be what the
    // screen shows.
    if (!state_->haveFrame || !state_->endReason.empty()) return false;
    out.SetSize(state_->frame.width, state_->frame.height);
    std::memcpy(out.pixels.data(), state_->frame.pixels.data(),
                state_->frame.pixels.size() * sizeof(std::uint32_t));
    stamp = {state_->frames.load(std::memory_order_relaxed), state_->frameTime};
    return true;
}

std::uint64_t CastStream::FrameCount() const { return state_->frames.load(std::memory_order_relaxed); }

// Still answers after the stream has ended, unlike LatestFrame; before the first frame the
// sequence is 0.
FrameStamp CastStream::LatestStamp() const {
    std::lock_guard lock(state_->frameMutex);
    return {state_->frames.load(std::memory_order_relaxed), state_->frameTime};
}

Size CastStream::FrameSize() const {
    std::lock_guard lock(state_->frameMutex);
    return state_->frameSize;
}

std::string CastStream::EndReason() const {
    std::lock_guard lock(state_->frameMutex);
    return state_->endReason;
}

bool CastStream::PipeWireStopped() const {
    std::lock_guard lock(state_->frameMutex);
    return state_->pipewireStopped;
}

// Each Open makes a new descriptor and Close closes it, so it must be asked for again after
// either.
int CastStream::WakeFd() const { return state_->wake; }

// One read resets the counter: three frames since the last call leave it at 3, and one call clears
// it. Draining before LatestFrame, not after, keeps a frame that comes in between from going
// unnoticed.
void CastStream::Drain() const {
    if (state_->wake < 0) return;
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(state_->wake, &count, sizeof count);
}
