// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of sampling the screen through the desktop portal's screen cast: the CPU time of the sampling
// process plus PipeWire's daemon and session manager plus the screen-cast node that copies each frame
// into the stream, per sample taken at the application's cadence, measured over a window of time.
// Run it through bench/run-portal-cost.sh, which starts the private session (PipeWire, WirePlumber,
// the stand-in portal and node) and passes their process ids.
#include "portalscreencapture.h"
#include "processcpu.h"

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>
#include <QtCore/qdeadlinetimer.h>
#include <QtCore/qelapsedtimer.h>
#include <QtCore/qeventloop.h>
#include <QtCore/qtimer.h>

#include <cstdio>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;
using Tintora::Bench::median;
using Tintora::Bench::processCpuSeconds;

namespace {
constexpr int DefaultSeconds = 10;
constexpr int DefaultRounds = 3;
constexpr int SampleIntervalMs = 125;
constexpr int FirstFrameTimeoutMs = 20'000;
// Start-up (the session manager linking the stream, the first buffers mapped) is not counted.
constexpr int SettleMs = 2'000;
constexpr double MicrosecondsPerSecond = 1e6;

struct Cost
{
    std::vector<double> total, process, pipewire, node;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({ { u"seconds"_s, u"Seconds per round."_s, u"n"_s, QString::number(DefaultSeconds) },
                        { u"rounds"_s, u"Rounds."_s, u"n"_s, QString::number(DefaultRounds) },
                        { u"pipewire"_s, u"PipeWire's daemon."_s, u"pid"_s },
                        { u"wireplumber"_s, u"PipeWire's session manager."_s, u"pid"_s },
                        { u"node"_s, u"The screen-cast node's process."_s, u"pid"_s },
                        { u"label"_s, u"The first column."_s, u"text"_s },
                        { u"header"_s, u"Print the table's header first."_s } });
    parser.process(app);
    const int seconds = parser.value(u"seconds"_s).toInt();
    const int rounds = parser.value(u"rounds"_s).toInt();
    const pid_t pipewire = pid_t(parser.value(u"pipewire"_s).toInt());
    const pid_t wireplumber = pid_t(parser.value(u"wireplumber"_s).toInt());
    const pid_t node = pid_t(parser.value(u"node"_s).toInt());
    if (pipewire <= 0 || wireplumber <= 0 || node <= 0) {
        std::fprintf(stderr,
                     "give the processes with --pipewire, --wireplumber and --node; run "
                     "bench/run-portal-cost.sh\n");
        return 1;
    }

    Tintora::PortalScreenCapture capture;
    capture.setSampling(true);
    QDeadlineTimer firstFrame(FirstFrameTimeoutMs);
    while (!capture.sampleMainScreen() && !firstFrame.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, SampleIntervalMs);
    if (!capture.sampleMainScreen()) {
        std::fprintf(stderr, "no frame from the portal: %s\n", qPrintable(capture.errorString()));
        return 1;
    }

    QEventLoop settle;
    QTimer::singleShot(SettleMs, &settle, &QEventLoop::quit);
    settle.exec();

    Cost cost;
    for (int round = 0; round < rounds; ++round) {
        const double process0 = processCpuSeconds(getpid());
        const double pipewire0 = processCpuSeconds(pipewire) + processCpuSeconds(wireplumber);
        const double node0 = processCpuSeconds(node);
        int taken = 0;
        int failed = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(SampleIntervalMs);
        QObject::connect(&tick, &QTimer::timeout, [&] { capture.sampleMainScreen() ? ++taken : ++failed; });
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        tick.start();
        loop.exec();
        if (failed || !taken) {
            std::fprintf(stderr, "%d samples failed: %s\n", failed, qPrintable(capture.errorString()));
            return 1;
        }
        const double process = (processCpuSeconds(getpid()) - process0) / taken * MicrosecondsPerSecond;
        const double pipewireCost =
            (processCpuSeconds(pipewire) + processCpuSeconds(wireplumber) - pipewire0) / taken *
            MicrosecondsPerSecond;
        const double nodeCost = (processCpuSeconds(node) - node0) / taken * MicrosecondsPerSecond;
        cost.process.push_back(process);
        cost.pipewire.push_back(pipewireCost);
        cost.node.push_back(nodeCost);
        cost.total.push_back(process + pipewireCost + nodeCost);
    }

    if (parser.isSet(u"header"_s)) {
        std::printf(
            "| screen | total per sample | sampling process | PipeWire + WirePlumber | screen-cast node "
            "(copying frames) | copying's share |\n");
        std::printf("|---|---|---|---|---|---|\n");
        // Each column is its own median over the rounds, so the parts need not add up to the total.
    }
    const double total = median(cost.total);
    const double copying = median(cost.node);
    std::printf("| %s | %.0f µs | %.0f µs | %.0f µs | %.0f µs | %.0f %% |\n",
                qPrintable(parser.value(u"label"_s)), total, median(cost.process), median(cost.pipewire),
                copying, total > 0 ? 100 * copying / total : 0);
    return 0;
}
