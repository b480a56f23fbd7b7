// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pipewirestream.h"

#include "capturelog.h"
#include "streamframe.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <array>
#include <cerrno>

#include <unistd.h>

namespace Tintora {

namespace {
using Clock = std::chrono::steady_clock;

// Compositors send a frame only when the screen changes, so silence says nothing about the stream.
// Whether PipeWire still answers is asked with a round trip this often while sampling, and the stream
// counts as ended when an answer is this late.
constexpr std::chrono::seconds AliveCheckInterval { 5 };
constexpr std::chrono::seconds AliveCheckTimeout { 10 };

// Frames are sampled eight times a second; more would only cost copying.
constexpr spa_fraction MaxFrameRate { 8, 1 };
constexpr spa_rectangle DefaultSize { 1920, 1080 };
constexpr spa_rectangle MinSize { 1, 1 };
constexpr spa_rectangle MaxSize { 16384, 16384 };
constexpr int PodBufferSize = 1024;
constexpr quint64 ValidPixel = quint64(1) << 32;

// pw_init once per process: it loads PipeWire's configuration and support libraries.
void initialisePipeWire()
{
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
}
} // namespace

struct PipeWireStream::Loop
{
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    pw_registry *registry = nullptr;
    spa_hook coreListener {};
    spa_hook streamListener {};
    spa_hook registryListener {};
    // The compositor's node, watched in the registry: its removal ends the stream.
    quint32 node = 0;
    // Written and read on the loop thread only.
    std::optional<ShmPixelFormat> format;
    QSize size;
    bool wasStreaming = false;
};

struct PipeWireStreamCallbacks
{
    static void coreError(void *data, uint32_t id, int /*seq*/, int res, const char *message)
    {
        auto *self = static_cast<PipeWireStream *>(data);
        // An error of the core itself (the connection broke) ends everything; others are per object.
        if (id == PW_ID_CORE || res == -EPIPE)
            self->end(QStringLiteral("PipeWire: %1").arg(QString::fromUtf8(message)));
    }

    static void coreDone(void *data, uint32_t id, int seq)
    {
        auto *self = static_cast<PipeWireStream *>(data);
        int expected = seq;
        if (id == PW_ID_CORE)
            self->m_syncPending.compare_exchange_strong(expected, PipeWireStream::NoSync,
                                                        std::memory_order_acq_rel);
    }

    static void globalRemoved(void *data, uint32_t id)
    {
        auto *self = static_cast<PipeWireStream *>(data);
        if (id == self->d->node)
            self->end(QStringLiteral("the compositor's screen-cast node went away"));
    }

    static void stateChanged(void *data, pw_stream_state /*old*/, pw_stream_state state, const char *error)
    {
        auto *self = static_cast<PipeWireStream *>(data);
        qCDebug(lcCapture) << "screen-cast stream:" << pw_stream_state_as_string(state);
        if (state == PW_STREAM_STATE_STREAMING)
            self->d->wasStreaming = true;
        // Paused after streaming: the node stopped or is going away. The last frame is no longer the
        // screen, so it is not handed out; the node's removal from the registry ends the stream.
        if (state == PW_STREAM_STATE_PAUSED && self->d->wasStreaming)
            self->m_pixel.store(0, std::memory_order_release);
        if (state == PW_STREAM_STATE_ERROR)
            self->end(QStringLiteral("the stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            self->end(QStringLiteral("the stream was disconnected"));
    }

    static void paramChanged(void *data, uint32_t id, const spa_pod *param)
    {
        auto *self = static_cast<PipeWireStream *>(data);
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_video_info_raw info {};
        if (spa_format_video_raw_parse(param, &info) < 0) {
            self->end(QStringLiteral("the stream offered no raw video format"));
            return;
        }
        self->d->format = pixelFormatForVideoFormat(info.format);
        self->d->size = QSize(int(info.size.width), int(info.size.height));
        qCDebug(lcCapture) << "screen-cast format" << info.format << self->d->size;
        if (!self->d->format) {
            self->end(QStringLiteral("the stream chose format %1, which is not packed RGB").arg(info.format));
            return;
        }
        // Shared memory only: mapped by PipeWire, readable without a GPU.
        std::array<uint8_t, PodBufferSize> buffer {};
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), uint32_t(buffer.size()));
        const spa_pod *params[] = { static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))) };
        pw_stream_update_params(self->d->stream, params, 1);
    }

    static void process(void *data)
    {
        auto *self = static_cast<PipeWireStream *>(data);
        // Only the newest frame matters: older ones go straight back.
        pw_buffer *newest = nullptr;
        while (pw_buffer *buffer = pw_stream_dequeue_buffer(self->d->stream)) {
            if (newest)
                pw_stream_queue_buffer(self->d->stream, newest);
            newest = buffer;
        }
        if (!newest)
            return;
        const spa_data &plane = newest->buffer->datas[0];
        // A buffer without a whole frame (no damage, a cursor-only update, a corrupted one) keeps the last
        // pixel.
        if (plane.data && plane.chunk && plane.chunk->size > 0 &&
            !(plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) && self->d->format) {
            const uint32_t offset = std::min(plane.chunk->offset, plane.maxsize);
            StreamFrame frame;
            frame.data = static_cast<const uchar *>(plane.data) + offset;
            frame.size = std::min<std::size_t>(plane.chunk->size, plane.maxsize - offset);
            frame.stride = plane.chunk->stride > 0 ? plane.chunk->stride
                                                   : self->d->size.width() * self->d->format->bytesPerPixel();
            frame.pixels = self->d->size;
            self->publishPixel(sampleStreamFrame(frame, *self->d->format));
        }
        pw_stream_queue_buffer(self->d->stream, newest);
    }
};

namespace {
constexpr pw_core_events CoreEvents = [] {
    pw_core_events events {};
    events.version = PW_VERSION_CORE_EVENTS;
    events.done = &PipeWireStreamCallbacks::coreDone;
    events.error = &PipeWireStreamCallbacks::coreError;
    return events;
}();

constexpr pw_registry_events RegistryEvents = [] {
    pw_registry_events events {};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global_remove = &PipeWireStreamCallbacks::globalRemoved;
    return events;
}();

constexpr pw_stream_events StreamEvents = [] {
    pw_stream_events events {};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &PipeWireStreamCallbacks::stateChanged;
    events.param_changed = &PipeWireStreamCallbacks::paramChanged;
    events.process = &PipeWireStreamCallbacks::process;
    return events;
}();
} // namespace

PipeWireStream::PipeWireStream()
    : d(std::make_unique<Loop>())
{ }

PipeWireStream::~PipeWireStream()
{
    if (!d->loop)
        return;
    pw_thread_loop_lock(d->loop);
    // Leaving on purpose is no ending to report.
    if (d->stream) {
        spa_hook_remove(&d->streamListener);
        pw_stream_destroy(d->stream);
    }
    if (d->registry) {
        spa_hook_remove(&d->registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(d->registry));
    }
    if (d->core) {
        spa_hook_remove(&d->coreListener);
        pw_core_disconnect(d->core);
    }
    pw_thread_loop_unlock(d->loop);
    pw_thread_loop_stop(d->loop);
    if (d->context)
        pw_context_destroy(d->context);
    pw_thread_loop_destroy(d->loop);
}

bool PipeWireStream::open(int fd, quint32 node)
{
    initialisePipeWire();
    d->loop = pw_thread_loop_new("tintora-screen", nullptr);
    if (!d->loop) {
        ::close(fd);
        end(QStringLiteral("PipeWire: no loop thread"));
        return false;
    }
    d->context = pw_context_new(pw_thread_loop_get_loop(d->loop), nullptr, 0);
    if (!d->context || pw_thread_loop_start(d->loop) < 0) {
        ::close(fd);
        end(QStringLiteral("PipeWire: no context"));
        return false;
    }

    pw_thread_loop_lock(d->loop);
    // The core takes the descriptor, also when it fails.
    d->core = pw_context_connect_fd(d->context, fd, nullptr, 0);
    if (!d->core) {
        end(QStringLiteral("PipeWire: cannot connect: %1").arg(QString::fromLocal8Bit(spa_strerror(-errno))));
        pw_thread_loop_unlock(d->loop);
        return false;
    }
    pw_core_add_listener(d->core, &d->coreListener, &CoreEvents, this);
    d->node = node;
    d->registry = pw_core_get_registry(d->core, PW_VERSION_REGISTRY, 0);
    if (d->registry)
        pw_registry_add_listener(d->registry, &d->registryListener, &RegistryEvents, this);

    d->stream = pw_stream_new(d->core, "Tintora",
                              pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!d->stream) {
        end(QStringLiteral("PipeWire: no stream"));
        pw_thread_loop_unlock(d->loop);
        return false;
    }
    pw_stream_add_listener(d->stream, &d->streamListener, &StreamEvents, this);

    // 8-bit packed RGB only, every layout that can be decoded: 10-bit and HDR formats are never
    // offered, DMA-BUF is never asked for.
    std::array<uint8_t, PodBufferSize> buffer {};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), uint32_t(buffer.size()));
    const spa_fraction noRate { 0, 1 };
    spa_pod_frame object {};
    spa_pod_frame choice {};
    spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
                        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
    spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_builder_push_choice(&builder, &choice, SPA_CHOICE_Enum, 0);
    const std::vector<quint32> formats = decodedVideoFormats();
    // An enumeration's first value is its default.
    spa_pod_builder_id(&builder, formats.front());
    for (const quint32 format : formats)
        spa_pod_builder_id(&builder, format);
    spa_pod_builder_pop(&builder, &choice);
    spa_pod_builder_add(
        &builder, SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&DefaultSize, &MinSize, &MaxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&noRate, &noRate, &MaxFrameRate),
        SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&MaxFrameRate, &noRate, &MaxFrameRate),
        0);
    const spa_pod *params[] = { static_cast<const spa_pod *>(spa_pod_builder_pop(&builder, &object)) };

    m_syncSent = Clock::now();
    const int result = pw_stream_connect(
        d->stream, PW_DIRECTION_INPUT, node,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(d->loop);
    if (result < 0) {
        end(QStringLiteral("PipeWire: cannot connect the stream: %1")
                .arg(QString::fromLocal8Bit(spa_strerror(result))));
        return false;
    }
    return true;
}

std::optional<QRgb> PipeWireStream::latestPixel() const
{
    const quint64 value = m_pixel.load(std::memory_order_acquire);
    if (!(value & ValidPixel))
        return std::nullopt;
    return QRgb(value & 0xffffffffu);
}

void PipeWireStream::checkAlive(Clock::time_point now)
{
    if (!d->core || hasEnded())
        return;
    if (m_syncPending.load(std::memory_order_acquire) != NoSync) {
        if (now - m_syncSent > AliveCheckTimeout)
            end(QStringLiteral("PipeWire stopped answering"));
        return;
    }
    if (now - m_syncSent < AliveCheckInterval)
        return;
    m_syncSent = now;
    pw_thread_loop_lock(d->loop);
    const int seq = pw_core_sync(d->core, PW_ID_CORE, 0);
    // Published before the loop thread can look for it: the lock is held until then.
    if (seq >= 0)
        m_syncPending.store(seq, std::memory_order_release);
    pw_thread_loop_unlock(d->loop);
}

void PipeWireStream::publishPixel(std::optional<QRgb> colour)
{
    if (colour)
        m_pixel.store(ValidPixel | *colour, std::memory_order_release);
}

void PipeWireStream::end(const QString &why)
{
    const QMutexLocker locker(&m_errorLock);
    if (m_ended.load(std::memory_order_relaxed))
        return;
    m_error = why;
    m_ended.store(true, std::memory_order_release);
    qCDebug(lcCapture).noquote() << "screen-cast stream ended:" << why;
}

QString PipeWireStream::errorString() const
{
    const QMutexLocker locker(&m_errorLock);
    return m_error;
}

} // namespace Tintora
