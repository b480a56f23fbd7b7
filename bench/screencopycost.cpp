// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one screencopy sample on a Wayland compositor, in CPU time of the sampling process plus the
// compositor's, measured side by side in one run against
//   the floor: a bare 1x1 capture_output_region round trip into a kept buffer, nothing else, and
//   grim: one `grim -g "X,Y 1x1" -` process per sample, the script a user would write.
// "ours" is Tintora's screencopy backend taking the sample. The compositor's CPU is read from /proc
// for the process named by TINTORA_TEST_SWAY_PID; run it through bench/run-screencopy-cost.sh, which
// starts a headless sway for it.
#include "outputcopyregion.h"
#include "processcpu.h"
#include "wlrscreencopycapture.h"

#include <QtCore/qcommandlineparser.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>

#include <wayland-client.h>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

using Tintora::Bench::median;
using Tintora::Bench::processCpuSeconds;

namespace {
// Connects two clients to the same compositor, the backend under test and a bare protocol client,
// and checks that the backend can sample before anything is timed. Each round then runs the
// variants in a fixed order as batches, reading the CPU counters of the sampling side and of the
// compositor before and after a batch and dividing the difference by the number of samples. Every
// round adds one figure per variant, and the table prints the medians of those figures with their
// ratio to the floor. A single failed sample ends the run without a table.
constexpr int DefaultSamples = 60;
constexpr int DefaultRounds = 5;
constexpr double MicrosecondsPerSecond = 1e6;
constexpr double MicrosecondsPerMillisecond = 1e3;
// One grim process costs a hundred times a sample of the others; fewer of them give as firm a figure.
constexpr int GrimSampleDivisor = 10;

// Adds user and system time, so work done in the kernel on behalf of the process counts too. With
// RUSAGE_CHILDREN the kernel reports only children that have ended and been waited for, which is
// why runGrim must reap its child before this is read again. For example, 1 s + 250000 µs of user
// time and 0 s + 500000 µs of system time give 1.75.
double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / MicrosecondsPerSecond;
}

// The bare protocol: one output, one manager, one kept buffer, and a round trip per sample.
class BareScreencopy
{
public:
    // Must have returned true before sample() is called, since that uses the bound globals without
    // checking them again.
    bool connect()
    {
        m_display = wl_display_connect(nullptr);
        if (!m_display)
            return false;
        wl_registry *registry = wl_display_get_registry(m_display);
        // Static because libwayland keeps the pointer to the listener rather than a copy, so it
        // has to outlive this call.
        static const wl_registry_listener listener {
            [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
                auto *self = static_cast<BareScreencopy *>(data);
                // Globals arrive one at a time in an order the compositor chooses, so each is
                // matched by its interface name. Of several outputs only the first one announced
                // is kept.
                if (std::strcmp(interface, wl_shm_interface.name) == 0)
                    self->m_shm =
                        static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
                else if (std::strcmp(interface, wl_output_interface.name) == 0 && !self->m_output)
                    self->m_output =
                        static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 1));
                else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
                    self->m_manager = static_cast<zwlr_screencopy_manager_v1 *>(
                        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface,
                                         Tintora::WlrScreencopyCapture::ProtocolVersion));
            },
            [](void *, wl_registry *, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, this);
        // The globals are announced in answer to the registry request, so once this round trip
        // returns the handler has run for those present and the three pointers can be judged.
        wl_display_roundtrip(m_display);
        return m_shm && m_output && m_manager;
    }

    // Runs one capture through its two waits: first for the compositor to describe the buffer it
    // wants, then, after the copy request, for the pixel to be written. The position is relative
    // to the output. True means that the copy finished; the pixel's value is never read, as only
    // the cost matters here.
    bool sample(QPoint logical)
    {
        // Clears the flags of the previous sample; if they stayed set, both waits below would end
        // at once and nothing would be measured.
        m_frame = {};
        zwlr_screencopy_frame_v1 *frame = zwlr_screencopy_manager_v1_capture_output_region(
            m_manager, 0, m_output, logical.x(), logical.y(), 1, 1);
        // The handlers stand in the order of the protocol's events: buffer, flags, ready, failed,
        // damage, linux_dmabuf and buffer_done. The last one ends the first wait, and compositors
        // send it only from version 3 of the protocol on.
        static const zwlr_screencopy_frame_v1_listener listener {
            [](void *data, zwlr_screencopy_frame_v1 *, uint32_t format, uint32_t width, uint32_t height,
               uint32_t stride) {
                auto &f = *static_cast<Frame *>(data);
                f.format = format;
                f.width = width;
                f.height = height;
                f.stride = stride;
            },
            [](void *, zwlr_screencopy_frame_v1 *, uint32_t) {},
            [](void *data, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {
                static_cast<Frame *>(data)->ready = true;
            },
            [](void *data, zwlr_screencopy_frame_v1 *) { static_cast<Frame *>(data)->failed = true; },
            [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t, uint32_t) {},
            [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {},
            [](void *data, zwlr_screencopy_frame_v1 *) { static_cast<Frame *>(data)->offersDone = true; },
        };
        zwlr_screencopy_frame_v1_add_listener(frame, &listener, &m_frame);
        // A failure can come instead of the offers, so it has to end this wait as well.
        while (!m_frame.offersDone && !m_frame.failed)
            wl_display_dispatch(m_display);
        // Only the first successful offer creates the buffer; later samples write into the same
        // memory, so that allocation stays out of their cost. This relies on each call being
        // offered the same format, size and stride. A 1x1 region with a stride of 4 needs 4 * 1 =
        // 4 bytes.
        if (!m_frame.failed && !m_buffer) {
            const std::size_t bytes = std::size_t(m_frame.stride) * m_frame.height;
            const int fd = memfd_create("bench", MFD_CLOEXEC);
            if (ftruncate(fd, off_t(bytes)) != 0)
                return false;
            wl_shm_pool *pool = wl_shm_create_pool(m_shm, fd, int32_t(bytes));
            m_buffer = wl_shm_pool_create_buffer(pool, 0, int32_t(m_frame.width), int32_t(m_frame.height),
                                                 int32_t(m_frame.stride), m_frame.format);
            // The pool and the descriptor can go at once, because the compositor keeps the memory
            // mapped for as long as the buffer made from it exists.
            wl_shm_pool_destroy(pool);
            close(fd);
        }
        if (!m_frame.failed)
            zwlr_screencopy_frame_v1_copy(frame, m_buffer);
        while (!m_frame.ready && !m_frame.failed)
            wl_display_dispatch(m_display);
        zwlr_screencopy_frame_v1_destroy(frame);
        return m_frame.ready;
    }

private:
    struct Frame
    {
        uint32_t format = 0, width = 0, height = 0, stride = 0;
        bool offersDone = false, ready = false, failed = false;
    };
    wl_display *m_display = nullptr;
    wl_shm *m_shm = nullptr;
    wl_output *m_output = nullptr;
    zwlr_screencopy_manager_v1 *m_manager = nullptr;
    wl_buffer *m_buffer = nullptr;
    Frame m_frame;
};

// Starts one process, waits for its end and reports success only for a normal exit with status 0.
bool runGrim(const QByteArray &geometry)
{
    const pid_t child = fork();
    if (child == 0) {
        // The picture goes to standard output, which here also carries the result table, so the
        // child's output is thrown away.
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execlp("grim", "grim", "-g", geometry.constData(), "-", static_cast<char *>(nullptr));
        // Reached only if grim could not be started. _exit skips the exit handlers and stdio
        // buffers inherited from the parent, and 127 makes the parent count the sample as failed.
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        { { u"samples"_s, u"Samples per variant and round."_s, u"n"_s, QString::number(DefaultSamples) },
          { u"rounds"_s, u"Rounds; the variants take turns in each."_s, u"n"_s,
            QString::number(DefaultRounds) },
          { u"header"_s, u"Print the table's header first."_s } });
    parser.process(app);
    const int samples = parser.value(u"samples"_s).toInt();
    const int rounds = parser.value(u"rounds"_s).toInt();
    // Gives 0 for an unset variable or one that is not a number, so the check below covers both.
    const pid_t compositor = pid_t(qEnvironmentVariableIntValue("TINTORA_TEST_SWAY_PID"));
    if (compositor <= 0) {
        std::fprintf(stderr, "TINTORA_TEST_SWAY_PID names no compositor; run bench/run-screencopy-cost.sh\n");
        return 1;
    }

    QString why;
    auto ours = Tintora::WlrScreencopyCapture::connectToCompositor(&why);
    BareScreencopy bare;
    if (!ours || !bare.connect()) {
        std::fprintf(stderr, "no screencopy here: %s\n", qPrintable(why));
        return 1;
    }
    // This sample comes before the timing, so the backend's first capture is left out of the
    // figures.
    const auto target = ours->mainScreenTarget();
    if (!target || !ours->sampleMainScreen()) {
        std::fprintf(stderr, "cannot sample: %s\n", qPrintable(ours->errorString()));
        return 1;
    }
    // The same pixel for all three; the test output is at scale 1, so logical is device.
    const QPoint pixel = target->devicePixel;
    const QByteArray geometry = u"%1,%2 1x1"_s.arg(pixel.x()).arg(pixel.y()).toLatin1();

    // The who field selects whose CPU time counts as the sampling side: this process, or its
    // reaped children for grim. The three vectors get one entry per round, in microseconds per
    // sample: cost includes the compositor, own does not, and wall is elapsed time.
    struct Variant
    {
        const char *name;
        int who;
        std::function<bool()> sample;
        int samples;
        std::vector<double> cost;
        std::vector<double> own;
        std::vector<double> wall;
    };
    // The order is relied on below: the first entry is the base of the ratios, and entries 1 and 2
    // fill the process-only columns. With 60 samples grim takes 60 / 10 = 6; with fewer than 10
    // the division gives 0, so at least one is kept.
    std::vector<Variant> variants {
        { "floor", RUSAGE_SELF, [&] { return bare.sample(pixel); }, samples, {}, {}, {} },
        { "ours", RUSAGE_SELF, [&] { return ours->sampleMainScreen().has_value(); }, samples, {}, {}, {} },
        { "grim",
          RUSAGE_CHILDREN,
          [&] { return runGrim(geometry); },
          std::max(1, samples / GrimSampleDivisor),
          {},
          {},
          {} },
    };
    for (int round = 0; round < rounds; ++round) {
        for (Variant &variant : variants) {
            // The counters are read around a whole batch and not around each sample, which spreads
            // the cost of reading them and their granularity over many samples.
            const double selfBefore = cpuSeconds(variant.who);
            const double compositorBefore = processCpuSeconds(compositor);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < variant.samples; ++i) {
                if (!variant.sample()) {
                    std::fprintf(stderr, "%s: a sample failed\n", variant.name);
                    return 1;
                }
            }
            const double own = cpuSeconds(variant.who) - selfBefore;
            // If the process used 0.012 s and the compositor 0.018 s over 60 samples, the total of
            // 0.030 s becomes 500 µs per sample.
            const double total = own + processCpuSeconds(compositor) - compositorBefore;
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            variant.own.push_back(own * MicrosecondsPerSecond / variant.samples);
            variant.cost.push_back(total * MicrosecondsPerSecond / variant.samples);
            variant.wall.push_back(wall.count() * MicrosecondsPerSecond / variant.samples);
        }
    }

    // The median keeps one disturbed round from shifting the result; of the default five rounds it
    // is the third in order of size.
    const double floor = median(variants.front().cost);
    if (parser.isSet(u"header"_s)) {
        std::printf("| screen | floor | ours | grim | ours (process only) | grim (process only) | wall: "
                    "floor, ours, grim |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    std::printf("| %dx%d |", screen->size().width(), screen->size().height());
    for (const Variant &variant : variants)
        std::printf(" %.0f µs (%.2fx) |", median(variant.cost), median(variant.cost) / floor);
    std::printf(" %.0f µs | %.0f µs | %.1f, %.1f, %.1f ms |\n", median(variants[1].own),
                median(variants[2].own), median(variants[0].wall) / MicrosecondsPerMillisecond,
                median(variants[1].wall) / MicrosecondsPerMillisecond,
                median(variants[2].wall) / MicrosecondsPerMillisecond);
    return 0;
}
