// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one sample on X11, measured side by side in one run against
//   the floor: one raw 1x1 GetImage round trip over an X connection of its own, nothing else, and
//   the literal reading: a picture of the whole capture region, read at its centre.
// A sample is the capture plus the colour report: the real ColourSampler tick, which sends the
// report twice with a real UDP socket. So it sends datagrams and runs only inside the private
// network namespace that bench/run-sample-cost.sh makes; anywhere else it refuses to start.
#include "broadcastaddresslookup.h"
#include "coloursampler.h"
#include "mallocptr.h"
#include "samplingconstants.h"
#include "screencapture.h"
#include "udpreportsender.h"
#include "xcbconnection.h"
#include "xcbrootreader.h"
#include "xcbscreencapture.h"

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>
#include <QtCore/qeventloop.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qscreen.h>
#include <QtNetwork/qudpsocket.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Tintora;

namespace {
constexpr int DefaultRounds = 400;
constexpr int WarmUpRounds = 20;
constexpr unsigned DefaultSeed = 1;
constexpr double NanosecondsPerMicrosecond = 1000.0;
// Any colour will do for the report-only variant; this one makes a report of typical length.
constexpr QRgb ReportedColour = 0xffff8000;

// True when this process runs in the network namespace that the wrapper made and named in NETNS_TX.
bool insideBenchNamespace(QString *why)
{
    const QByteArray name = qgetenv("NETNS_TX");
    if (!name.startsWith("tintora-tx-")) {
        *why = u"NETNS_TX names no namespace of ours; run bench/run-sample-cost.sh"_s;
        return false;
    }
    struct stat own
    {
    };
    struct stat named
    {
    };
    if (stat("/proc/self/ns/net", &own) != 0 || stat(("/var/run/netns/" + name).constData(), &named) != 0 ||
        own.st_ino != named.st_ino || own.st_dev != named.st_dev) {
        *why = u"this process is not inside the namespace %1; run bench/run-sample-cost.sh"_s.arg(
            QString::fromLatin1(name));
        return false;
    }
    return true;
}

// The literal reading as a ScreenCapture, so that it can run inside the real tick.
class WholeRegionCapture final : public ScreenCapture
{
public:
    WholeRegionCapture(xcb_connection_t *connection, xcb_window_t root)
        : m_capture(connection, root)
    { }
    std::optional<QRgb> sampleMainScreen() override { return m_capture.sampleWholeRegion(); }
    QString errorString() const override { return m_capture.errorString(); }

private:
    XcbScreenCapture m_capture;
};

// No capture at all, to isolate the cost of the report.
class FixedColour final : public ScreenCapture
{
public:
    std::optional<QRgb> sampleMainScreen() override { return ReportedColour; }
    QString errorString() const override { return {}; }
};

// One ColourSampler tick run by hand: the capture, the report and both sends, up to the completion
// of the second send, counted in the event loop right after the tick as the application would see it.
class TickRunner
{
public:
    explicit TickRunner(std::unique_ptr<ScreenCapture> capture)
        : m_sampler(std::move(capture), m_sender)
    {
        m_sender.prepare();
        m_sampler.setRunning(true);
        QObject::connect(
            &m_sender, &ReportSender::sendComplete, &m_sender, [this] { ++m_completions; },
            Qt::QueuedConnection);
    }

    bool isReady() const { return m_sender.socket().state() == QAbstractSocket::BoundState; }

    void tick()
    {
        const int target = m_completions + Tintora::ReportCopiesPerTick;
        m_sampler.tick();
        while (m_completions < target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    UdpReportSender m_sender;
    ColourSampler m_sampler;
    int m_completions = 0;
};

struct Variant
{
    const char *name;
    std::function<void()> run;
    std::vector<double> micros;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
} // namespace

int main(int argc, char **argv)
{
    QString why;
    if (!insideBenchNamespace(&why)) {
        std::fprintf(stderr, "refusing to send reports: %s\n", qPrintable(why));
        return 2;
    }

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption(u"rounds"_s, u"Measured rounds per variant."_s, u"n"_s,
                                          QString::number(DefaultRounds));
    const QCommandLineOption headerOption(u"header"_s, u"Print the table's header first."_s);
    const QCommandLineOption seedOption(u"seed"_s, u"Seed of the order in which the variants take turns."_s,
                                        u"n"_s, QString::number(DefaultSeed));
    parser.addOptions({ roundsOption, headerOption, seedOption });
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const auto seed = std::mt19937::result_type(parser.value(seedOption).toUInt());

    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        std::fprintf(stderr, "needs Qt's xcb platform on an X server\n");
        return 1;
    }
    const xcb_window_t root = XcbRootReader::defaultRoot(connection);
    const auto pixel = XcbScreenCapture::nativeSampledPixelOfMainScreen();
    if (!pixel) {
        std::fprintf(stderr, "the main screen has no capture region\n");
        return 1;
    }

    TickRunner ours(ScreenCapture::create());
    TickRunner literal(std::make_unique<WholeRegionCapture>(connection, root));
    TickRunner reportOnly(std::make_unique<FixedColour>());
    if (!ours.isReady() || !literal.isReady() || !reportOnly.isReady()) {
        std::fprintf(stderr, "could not bind the report sockets\n");
        return 1;
    }
    XcbScreenCapture capture(connection, root);
    // The backend as Tintora makes it, which reads over an X connection of its own; the floor's
    // round trip goes over one of its own too, so that neither wakes Qt's event thread.
    const std::unique_ptr<ScreenCapture> backend = ScreenCapture::create();
    const XcbConnection floorConnection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(floorConnection.get())) {
        std::fprintf(stderr, "cannot open a second connection to the X server\n");
        return 1;
    }
    const xcb_window_t floorRoot = XcbRootReader::defaultRoot(floorConnection.get());
    BroadcastAddressLookup destination;

    std::array<Variant, 7> variants { {
        { "floor",
          [&] {
              const auto cookie = xcb_get_image(floorConnection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, floorRoot,
                                                qint16(pixel->x()), qint16(pixel->y()), 1, 1, ~0u);
              XcbReply<xcb_get_image_reply_t>(xcb_get_image_reply(floorConnection.get(), cookie, nullptr));
          },
          {} },
        { "ours", [&] { ours.tick(); }, {} },
        { "literal", [&] { literal.tick(); }, {} },
        { "ours capture", [&] { (void)backend->sampleMainScreen(); }, {} },
        { "literal capture", [&] { (void)capture.sampleWholeRegion(); }, {} },
        { "report", [&] { reportOnly.tick(); }, {} },
        { "broadcast lookup", [&] { (void)destination.current(); }, {} },
    } };

    // The variants take turns within every round, in a new random order each time, so that the
    // machine's changing load falls on all of them alike and none always runs right after the same
    // one (whose X server round trip leaves the server warm for it). The order is seeded, so a run
    // can be repeated.
    std::mt19937 random(seed);
    std::array<std::size_t, variants.size()> order {};
    std::iota(order.begin(), order.end(), std::size_t(0));
    for (int round = -WarmUpRounds; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order) {
            Variant &v = variants[i];
            const auto start = std::chrono::steady_clock::now();
            v.run();
            const auto end = std::chrono::steady_clock::now();
            if (round >= 0)
                v.micros.push_back(std::chrono::duration<double, std::nano>(end - start).count() /
                                   NanosecondsPerMicrosecond);
        }
    }

    if (parser.isSet(headerOption)) {
        std::printf("| screen |");
        for (const Variant &v : variants)
            std::printf(" %s |", v.name);
        std::printf("\n|---|");
        for (std::size_t i = 0; i < variants.size(); ++i)
            std::printf("---|");
        std::printf("\n");
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double floor = median(variants[0].micros);
    std::printf("| %dx%d |", screen->size().width(), screen->size().height());
    for (const Variant &v : variants) {
        const double m = median(v.micros);
        std::printf(" %.1f µs (%.2fx) |", m, m / floor);
    }
    std::printf("\n");
    return 0;
}
