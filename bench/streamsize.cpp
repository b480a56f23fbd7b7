// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Asks a screen-cast node for a stream smaller than its screen: offers raw video of any size from 1x1
// up to MAX, preferring WANTED, and prints the size the node settled on, or that it settled on none.
//   tintora_bench_stream_size NODE WANTED MAX        (sizes as WxH)
// Run it through bench/run-gnome-cost.sh, which gives it mutter's node on PipeWire's own socket.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {
// Connects a capture stream to the given node with a range of acceptable sizes, then lets
// PipeWire's main loop call back into a shared Probe. The format callback records what was agreed
// and answers with the buffer types it accepts, after which frames can arrive and are counted. The
// loop ends on a stream error or when the timer fires, and only then does main report and tear
// down.
constexpr int PodBufferSize = 1024;
constexpr unsigned TimeoutSeconds = 5;

// Lives on main's stack and reaches each stream callback as its data pointer, so it must outlive
// the stream.
struct Probe
{
    pw_main_loop *loop = nullptr;
    pw_stream *stream = nullptr;
    spa_hook listener {};
    bool negotiated = false;
    int frames = 0;
};

// Prints every change, which shows how far the connection got. Only an error ends the run early;
// the other states leave the loop to the timer.
void stateChanged(void *data, pw_stream_state, pw_stream_state state, const char *error)
{
    auto *probe = static_cast<Probe *>(data);
    std::printf("stream state: %s%s%s\n", pw_stream_state_as_string(state), error ? ": " : "",
                error ? error : "");
    if (state == PW_STREAM_STATE_ERROR)
        pw_main_loop_quit(probe->loop);
}

void paramChanged(void *data, uint32_t id, const spa_pod *param)
{
    auto *probe = static_cast<Probe *>(data);
    // Other parameters pass through here too, and a null one means that the format was cleared, so
    // neither counts as an agreement.
    if (id != SPA_PARAM_Format || !param)
        return;
    spa_video_info_raw info {};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return;
    probe->negotiated = true;
    std::printf("negotiated: %ux%u, format %u\n", info.size.width, info.size.height, info.format);
    std::array<uint8_t, PodBufferSize> buffer {};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), uint32_t(buffer.size()));
    // The data types are a bit mask with one bit per type: memory given as a file descriptor or as
    // a plain pointer. DMA-BUF is left out, so buffers come as ordinary memory.
    const spa_pod *params[] = { static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))) };
    pw_stream_update_params(probe->stream, params, 1);
}

// Takes one buffer and gives it straight back without reading the pixels. A buffer that was not
// queued again would be lost to the stream, and the frames would stop once all were held.
void process(void *data)
{
    auto *probe = static_cast<Probe *>(data);
    pw_buffer *buffer = pw_stream_dequeue_buffer(probe->stream);
    if (!buffer)
        return;
    const spa_data &plane = buffer->buffer->datas[0];
    // The count goes up before the chunk is looked at, so each dequeued buffer is counted but only
    // the first is described.
    if (probe->frames++ == 0 && plane.chunk)
        std::printf("first frame: %u bytes, stride %d\n", plane.chunk->size, plane.chunk->stride);
    pw_stream_queue_buffer(probe->stream, buffer);
}

// Needs two decimal numbers joined by an x, both above zero: 1920x1080 passes, while 0x10 is read
// as width 0 and height 10 and refused.
bool parseSize(const char *text, spa_rectangle &size)
{
    return std::sscanf(text, "%ux%u", &size.width, &size.height) == 2 && size.width > 0 && size.height > 0;
}
} // namespace

int main(int argc, char **argv)
{
    spa_rectangle wanted {};
    spa_rectangle max {};
    if (argc != 4 || !parseSize(argv[2], wanted) || !parseSize(argv[3], max)) {
        std::fprintf(stderr, "usage: tintora_bench_stream_size NODE WANTED MAX (sizes as WxH)\n");
        return 2;
    }
    const auto node = uint32_t(std::strtoul(argv[1], nullptr, 10));
    pw_init(&argc, &argv);
    Probe probe;
    probe.loop = pw_main_loop_new(nullptr);
    // Declared here because the stream refers to this table for as long as it exists.
    pw_stream_events events {};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = stateChanged;
    events.param_changed = paramChanged;
    events.process = process;
    probe.stream = pw_stream_new_simple(pw_main_loop_get_loop(probe.loop), "tintora-stream-size",
                                        pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                          "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr),
                                        &events, &probe);

    std::array<uint8_t, PodBufferSize> buffer {};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), uint32_t(buffer.size()));
    const spa_rectangle min { 1, 1 };
    const spa_fraction noRate { 0, 1 };
    const spa_fraction maxRate { 8, 1 };
    // In each choice the first value is the preferred one and the alternatives follow. That is why
    // BGRx appears twice and the count is 5 for four formats, and why the size lists wanted before
    // its limits. The frame rate prefers 0/1 and accepts up to 8/1.
    const spa_pod *params[] = { static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&wanted, &min, &max),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&noRate, &noRate, &maxRate))) };
    std::printf("offering sizes 1x1 to %ux%u, preferring %ux%u\n", max.width, max.height, wanted.width,
                wanted.height);
    // Only starts the connection; its outcome arrives through the callbacks once the loop runs.
    pw_stream_connect(probe.stream, PW_DIRECTION_INPUT, node,
                      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                      params, 1);
    spa_source *timer = pw_loop_add_timer(
        pw_main_loop_get_loop(probe.loop),
        [](void *data, uint64_t) { pw_main_loop_quit(static_cast<pw_main_loop *>(data)); }, probe.loop);
    // A relative timeout without a repeat interval, so it fires once. A successful negotiation
    // does not stop the loop, so the frame count covers the whole wait.
    timespec timeout { TimeoutSeconds, 0 };
    pw_loop_update_timer(pw_main_loop_get_loop(probe.loop), timer, &timeout, nullptr, false);
    pw_main_loop_run(probe.loop);
    // Finding no common format is a valid answer to the question asked, so it is printed and the
    // exit status stays 0.
    if (!probe.negotiated)
        std::printf("no format was agreed within %u s\n", TimeoutSeconds);
    std::printf("frames received: %d\n", probe.frames);
    // The stream is attached to the loop, so it has to go first.
    pw_stream_destroy(probe.stream);
    pw_main_loop_destroy(probe.loop);
    pw_deinit();
    return 0;
}
