#include "platform/wayland/CastStream.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

struct CastStream::State {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    pw_stream_events events{};
    // Written on PipeWire's thread with the loop's lock held.
    pw_stream_state streamState = PW_STREAM_STATE_UNCONNECTED;
    std::string error;
    spa_video_info_raw format{};

    mutable std::mutex frameMutex;
    Bitmap frame;
    bool haveFrame = false;
    std::atomic<std::uint64_t> frames{0};
    bool pipewireStarted = false;

    static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error);
    static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param);
    static void OnProcess(void* data);
    void Keep(const spa_buffer& buffer);
};

void CastStream::State::OnStateChanged(void* data, pw_stream_state, pw_stream_state state,
                                       const char* error) {
    auto* self = static_cast<State*>(data);
    self->streamState = state;
    if (state == PW_STREAM_STATE_ERROR) self->error = error ? error : "unknown error";
    pw_thread_loop_signal(self->loop, false);
}

void CastStream::State::OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto* self = static_cast<State*>(data);
    if (!param || id != SPA_PARAM_Format) return;
    std::uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw) {
        return;
    }
    spa_video_info_raw format{};
    if (spa_format_video_raw_parse(param, &format) < 0) return;
    self->format = format;

    // Buffers we can read without a GPU: shared memory, mapped for us.
    std::uint8_t storage[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    pw_stream_update_params(self->stream, params, 1);
}

void CastStream::State::OnProcess(void* data) {
    auto* self = static_cast<State*>(data);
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
    const std::size_t stride = d.chunk->stride > 0 ? static_cast<std::size_t>(d.chunk->stride) : width * 4u;
    const std::size_t offset = d.chunk->offset % d.maxsize;
    if (stride < width * 4u || offset + stride * (height - 1) + width * 4u > d.maxsize) return;

    const auto* bytes = static_cast<const std::uint8_t*>(d.data) + offset;
    std::lock_guard lock(frameMutex);
    frame.SetSize(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = bytes + stride * y;
        std::uint32_t* out = frame.Row(y);
        // B, G, R and a byte we do not keep, in memory order.
        for (std::int32_t x = 0; x < width; ++x, in += 4) out[x] = Rgb32(in[2], in[1], in[0]);
    }
    haveFrame = true;
    frames.fetch_add(1, std::memory_order_relaxed);
}

CastStream::CastStream() : state_(std::make_unique<State>()) {}

CastStream::~CastStream() { Close(); }

bool CastStream::Open(int fd, std::uint32_t node, std::string& reason) {
    Close();
    State& s = *state_;
    pw_init(nullptr, nullptr);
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

    pw_thread_loop_lock(s.loop);
    s.core = pw_context_connect_fd(s.context, fd, nullptr, 0);
    if (!s.core) {
        pw_thread_loop_unlock(s.loop);
        reason = std::string("cannot connect to PipeWire: ") + std::strerror(errno);
        return false;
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
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
    int r = pw_stream_connect(
        s.stream, PW_DIRECTION_INPUT, node,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    if (r < 0) {
        pw_thread_loop_unlock(s.loop);
        reason = std::string("cannot connect the PipeWire stream: ") + std::strerror(-r);
        return false;
    }
    // A node that streams has agreed on a format; one that fails says why.
    while (s.streamState != PW_STREAM_STATE_STREAMING && s.streamState != PW_STREAM_STATE_ERROR) {
        if (pw_thread_loop_timed_wait(s.loop, 10) != 0) break;
    }
    const bool streaming = s.streamState == PW_STREAM_STATE_STREAMING;
    if (!streaming) {
        reason = s.streamState == PW_STREAM_STATE_ERROR ? "the PipeWire stream failed: " + s.error
                                                        : std::string("the PipeWire stream did not start");
    }
    pw_thread_loop_unlock(s.loop);
    return streaming;
}

void CastStream::Close() {
    State& s = *state_;
    if (s.loop) pw_thread_loop_stop(s.loop);
    if (s.stream) {
        spa_hook_remove(&s.listener);
        pw_stream_destroy(s.stream);
        s.stream = nullptr;
    }
    if (s.core) {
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
    s.streamState = PW_STREAM_STATE_UNCONNECTED;
    s.error.clear();
    std::lock_guard lock(s.frameMutex);
    s.haveFrame = false;
    s.frames.store(0);
}

bool CastStream::LatestFrame(Bitmap& out) const {
    std::lock_guard lock(state_->frameMutex);
    if (!state_->haveFrame) return false;
    out.SetSize(state_->frame.width, state_->frame.height);
    std::memcpy(out.pixels.data(), state_->frame.pixels.data(),
                state_->frame.pixels.size() * sizeof(std::uint32_t));
    return true;
}

std::uint64_t CastStream::FrameCount() const { return state_->frames.load(std::memory_order_relaxed); }
