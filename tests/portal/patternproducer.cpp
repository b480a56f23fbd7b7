// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for a compositor's screen-cast node: a PipeWire video source that streams the coordinate
// pattern at a given size and format. It prints its node id once it is ready and streams until killed.
// Usage: tintora_test_pattern_producer BGRx|RGBx|xRGB|xBGR WIDTH HEIGHT [--timer]
//
// Like mutter, KWin and xdg-desktop-portal-wlr, it sends frames on damage: one when a consumer starts
// streaming, then one only when the picture changes. SIGUSR1 changes it, between the pattern and its
// inverse. --timer sends a frame every 125 ms instead, whether anything changed or not, for the
// benchmarks that measure the cost of a steady flow of frames.

#include "coordinatepattern.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pthread.h>

namespace {
struct Producer
{
    pw_main_loop *loop = nullptr;
    pw_stream *stream = nullptr;
    spa_hook listener {};
    uint32_t format = SPA_VIDEO_FORMAT_BGRx;
    int width = 0;
    int height = 0;
    bool announced = false;
    // The whole picture, painted once a consumer has started.
    spa_source *firstFrame = nullptr;
    // Both pictures are drawn once; each frame copies one, so even a sanitizer build keeps up.
    std::array<std::vector<uint8_t>, 2> pictures;
    std::size_t shown = 0;
};

// The byte positions of red, green and blue in the 4-byte layouts the producer streams.
struct Layout
{
    const char *name;
    uint32_t format;
    int r, g, b;
};
constexpr std::array<Layout, 4> Layouts { {
    { "BGRx", SPA_VIDEO_FORMAT_BGRx, 2, 1, 0 },
    { "RGBx", SPA_VIDEO_FORMAT_RGBx, 0, 1, 2 },
    { "xRGB", SPA_VIDEO_FORMAT_xRGB, 1, 2, 3 },
    { "xBGR", SPA_VIDEO_FORMAT_xBGR, 3, 2, 1 },
} };

void writePixel(uint8_t *at, const Layout &layout, QRgb colour)
{
    at[0] = at[1] = at[2] = at[3] = 0;
    at[layout.r] = uint8_t(qRed(colour));
    at[layout.g] = uint8_t(qGreen(colour));
    at[layout.b] = uint8_t(qBlue(colour));
}

void onProcess(void *data)
{
    auto *self = static_cast<Producer *>(data);
    pw_buffer *buffer = pw_stream_dequeue_buffer(self->stream);
    if (!buffer)
        return;
    spa_data &plane = buffer->buffer->datas[0];
    if (plane.data) {
        const int stride = self->width * 4;
        const std::vector<uint8_t> &picture = self->pictures[self->shown];
        const std::size_t size = std::min<std::size_t>(picture.size(), plane.maxsize);
        std::memcpy(plane.data, picture.data(), size);
        plane.chunk->offset = 0;
        plane.chunk->stride = stride;
        plane.chunk->size = uint32_t(size);
    }
    pw_stream_queue_buffer(self->stream, buffer);
}

void onStateChanged(void *data, pw_stream_state, pw_stream_state state, const char *)
{
    auto *self = static_cast<Producer *>(data);
    if (!self->announced && (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)) {
        self->announced = true;
        std::printf("%u\n", pw_stream_get_node_id(self->stream));
        std::fflush(stdout);
    }
    // A consumer has started: it gets the whole picture once, as a compositor damages the whole
    // output when a cast starts. Like mutter, on its next paint (a 60 Hz frame later), not inside the
    // state change: a cycle driven from here can run before the consumer's side of the link takes part,
    // and that frame never reaches it (on a busy machine, four runs in ten).
    if (state == PW_STREAM_STATE_STREAMING) {
        timespec nextPaint { 0, 16'000'000 };
        pw_loop_update_timer(pw_main_loop_get_loop(self->loop), self->firstFrame, &nextPaint, nullptr, false);
    }
}

void onParamChanged(void *data, uint32_t id, const spa_pod *param)
{
    auto *self = static_cast<Producer *>(data);
    if (id != SPA_PARAM_Format || !param)
        return;
    std::array<uint8_t, 1024> buffer {};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), uint32_t(buffer.size()));
    const int size = self->width * self->height * 4;
    const spa_pod *params[] = { static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
        SPA_POD_Int(size), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(self->width * 4), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd))) };
    pw_stream_update_params(self->stream, params, 1);
}
} // namespace

int main(int argc, char *argv[])
{
    const bool timed = argc == 5 && std::strcmp(argv[4], "--timer") == 0;
    if (argc != 4 && !timed) {
        std::fprintf(stderr, "usage: %s BGRx|RGBx|xRGB|xBGR WIDTH HEIGHT [--timer]\n", argv[0]);
        return 2;
    }
    const auto layout = std::find_if(Layouts.begin(), Layouts.end(),
                                     [&](const Layout &l) { return std::strcmp(l.name, argv[1]) == 0; });
    if (layout == Layouts.end()) {
        std::fprintf(stderr, "unknown layout %s\n", argv[1]);
        return 2;
    }
    // Blocked before PipeWire starts its threads, so that they inherit the mask and the signal reaches
    // the main loop only, which takes it from a signalfd.
    sigset_t change;
    sigemptyset(&change);
    sigaddset(&change, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &change, nullptr);
    pw_init(&argc, &argv);
    Producer producer;
    producer.format = layout->format;
    producer.width = std::atoi(argv[2]);
    producer.height = std::atoi(argv[3]);
    for (std::vector<uint8_t> &picture : producer.pictures)
        picture.resize(std::size_t(producer.width) * std::size_t(producer.height) * 4);
    for (int y = 0; y < producer.height; ++y) {
        for (int x = 0; x < producer.width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(producer.width) + std::size_t(x)) * 4;
            writePixel(&producer.pictures[0][at], *layout, Tintora::Test::patternAt(x, y));
            writePixel(&producer.pictures[1][at], *layout, Tintora::Test::invertedPatternAt(x, y));
        }
    }
    producer.loop = pw_main_loop_new(nullptr);

    pw_stream_events events {};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.process = onProcess;
    events.state_changed = onStateChanged;
    events.param_changed = onParamChanged;
    producer.stream = pw_stream_new_simple(
        pw_main_loop_get_loop(producer.loop), "tintora-test-screen",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video",
                          PW_KEY_MEDIA_CATEGORY, "Source", PW_KEY_MEDIA_ROLE, "Screen", nullptr),
        &events, &producer);

    std::array<uint8_t, 1024> buffer {};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), uint32_t(buffer.size()));
    const spa_rectangle size { uint32_t(producer.width), uint32_t(producer.height) };
    const spa_fraction rate { 8, 1 };
    const spa_pod *params[] = { static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_Id(producer.format), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate))) };
    if (pw_stream_connect(producer.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_DRIVER),
                          params, 1) < 0) {
        std::fprintf(stderr, "cannot connect the stream\n");
        return 1;
    }
    // The producer drives the graph, as a compositor's screen-cast node does.
    pw_loop *loop = pw_main_loop_get_loop(producer.loop);
    producer.firstFrame = pw_loop_add_timer(
        loop, [](void *data, uint64_t) { pw_stream_trigger_process(static_cast<Producer *>(data)->stream); },
        &producer);
    pw_loop_add_signal(
        loop, SIGUSR1,
        [](void *data, int) {
            auto *self = static_cast<Producer *>(data);
            self->shown = 1 - self->shown;
            pw_stream_trigger_process(self->stream);
        },
        &producer);
    if (timed) {
        spa_source *timer = pw_loop_add_timer(
            loop,
            [](void *data, uint64_t) { pw_stream_trigger_process(static_cast<Producer *>(data)->stream); },
            &producer);
        timespec period { 0, 125'000'000 };
        pw_loop_update_timer(loop, timer, &period, &period, false);
    }
    pw_main_loop_run(producer.loop);
    pw_stream_destroy(producer.stream);
    pw_main_loop_destroy(producer.loop);
    pw_deinit();
    return 0;
}
