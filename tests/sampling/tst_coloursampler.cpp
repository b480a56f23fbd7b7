// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sampling cycle with the application's UDP sender, sending real datagrams inside private network
// namespaces: what goes on the wire, the join, and the failures of a real network.

#include "coloursampler.h"
#include "fixedcolourcapture.h"
#include "netnspair.h"
#include "samplingconstants.h"
#include "udpreportsender.h"
#include "wireformat.h"

#include <QtCore/qfile.h>
#include <QtCore/qtimer.h>
#include <QtNetwork/qnetworkdatagram.h>
#include <QtNetwork/qudpsocket.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>

#include <sys/resource.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Tintora;
using namespace std::chrono_literals;

namespace {
// Long enough for several ticks of the 125 ms cycle.
constexpr auto SeveralTicks = 700ms;
// A process stuck in a busy wait burns a whole core; a healthy one uses a sliver.
constexpr double MaxCpuShare = 0.25;

std::chrono::microseconds threadCpuTime()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Runs the event loop for a while and tells which share of a core this thread used meanwhile.
double cpuShareWhileWaiting(std::chrono::milliseconds duration)
{
    const auto before = threadCpuTime();
    QTest::qWait(int(duration.count()));
    return std::chrono::duration<double>(threadCpuTime() - before) / duration;
}

bool isMemberOfGroup()
{
    // The kernel lists each interface's groups in hex, in network byte order read as a host integer.
    QFile igmp(u"/proc/self/net/igmp"_s);
    if (!igmp.open(QIODevice::ReadOnly))
        return false;
    const quint32 group = inet_addr(Tintora::MulticastGroup);
    return igmp.readAll().contains(QByteArray::number(group, 16).rightJustified(8, '0').toUpper());
}

// What breaks in the failure table.
enum class Failure { Capture, LinkDown, NoRoute };
} // namespace

Q_DECLARE_METATYPE(Failure)

class TestColourSampler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        NetnsPair probe;
        if (!probe.isReady())
            QSKIP(qPrintable(probe.skipReason()));
    }

    void init()
    {
        m_net = std::make_unique<NetnsPair>();
        QVERIFY(m_net->isReady());
        // From here on this thread lives in the private sender namespace.
        QVERIFY(m_net->enterSender());
        m_receiver = m_net->bindReceiver(Tintora::ReportPort);
        QVERIFY(m_receiver);
        connect(m_receiver.get(), &QUdpSocket::readyRead, this, &TestColourSampler::receivePending);
        createSampler();
    }

    void cleanup()
    {
        m_ticker.reset();
        m_sampler.reset();
        m_sender.reset();
        m_receiver.reset();
        m_received.clear();
        m_net.reset();
    }

    void socketIsPreparedForSharingAndMulticast()
    {
        const QUdpSocket &socket = m_sender->socket();
        QCOMPARE(socket.state(), QAbstractSocket::BoundState);
        QCOMPARE(socket.localPort(), Tintora::ReportPort);
        const int fd = int(socket.socketDescriptor());
        const auto option = [fd](int level, int name) {
            int value = -1;
            socklen_t length = sizeof value;
            return getsockopt(fd, level, name, &value, &length) == 0 ? value : -1;
        };
        QVERIFY(option(SOL_SOCKET, SO_REUSEADDR) != 0);
        QVERIFY(option(SOL_SOCKET, SO_BROADCAST) != 0);
        QCOMPARE(option(IPPROTO_IP, IP_MULTICAST_TTL), Tintora::MulticastTtl);
        QCOMPARE(option(IPPROTO_IP, IP_MULTICAST_LOOP), 0);
    }

    void nothingIsSentBeforeTheFirstStart()
    {
        QTest::qWait(int(SeveralTicks.count()));
        // The ticks ran meanwhile: they joined the group.
        QVERIFY(m_sampler->isJoined());
        QVERIFY(isMemberOfGroup());
        QCOMPARE(m_capture->samples, 0);
        QVERIFY(m_received.isEmpty());
    }

    void twoIdenticalReportsPerTickToTheBroadcastAddress()
    {
        QSignalSpy modes(m_sampler.get(), &ColourSampler::runningChanged);
        QSignalSpy samples(m_sampler.get(), &ColourSampler::colourSampled);
        press();
        QTRY_VERIFY_WITH_TIMEOUT(samples.size() >= 4, 2000);
        press();
        QCOMPARE(modes.size(), 2);
        QCOMPARE(modes.at(0).at(0).toBool(), true);
        QCOMPARE(modes.at(1).at(0).toBool(), false);

        const int sampled = samples.size();
        QTRY_COMPARE(m_received.size(), 2 * sampled);
        for (int tick = 0; tick < sampled; ++tick) {
            const QByteArray expected = QByteArray::number(tick + 1) + ",128,0";
            for (const QNetworkDatagram &datagram :
                 { m_received.at(2 * tick), m_received.at(2 * tick + 1) }) {
                QCOMPARE(datagram.data(), expected);
                QCOMPARE(datagram.senderAddress(), NetnsPair::senderAddress());
                QCOMPARE(datagram.senderPort(), Tintora::ReportPort);
                QCOMPARE(datagram.destinationAddress(), NetnsPair::broadcastAddress());
            }
        }

        // Stopped: no capture, nothing sent.
        QTest::qWait(int(SeveralTicks.count()));
        QCOMPARE(samples.size(), sampled);
        QCOMPARE(m_received.size(), 2 * sampled);
    }

    void tickRestsWhileStoppedAfterTheJoin()
    {
        // The ticks come as the window gives them: every tick that runs is one timeout.
        QSignalSpy ticks(m_ticker.get(), &QTimer::timeout);
        QSignalSpy samples(m_sampler.get(), &ColourSampler::colourSampled);

        // The first tick joins; stopped and joined, no tick has work left and none follows.
        QTRY_VERIFY(m_sampler->isJoined());
        QVERIFY(!m_sampler->needsTicks());
        QVERIFY(!m_ticker->isActive());
        ticks.clear();
        QTest::qWait(int(SeveralTicks.count()));
        QCOMPARE(ticks.size(), 0);

        for (int round = 0; round < 2; ++round) {
            // Start samples at once and sends its pair of reports, then the tick runs at its pace.
            const int receivedBefore = int(m_received.size());
            press();
            QCOMPARE(samples.size(), 1);
            QVERIFY(m_sampler->needsTicks());
            QTRY_COMPARE(m_received.size(), receivedBefore + 2);
            QTRY_VERIFY(ticks.size() >= 3);

            // Stop rests the timer at once: no tick, no sample, no report.
            press();
            QVERIFY(!m_sampler->needsTicks());
            receivePending();
            const int sampled = int(samples.size());
            const int received = int(m_received.size());
            ticks.clear();
            QTest::qWait(int(SeveralTicks.count()));
            receivePending();
            QCOMPARE(ticks.size(), 0);
            QCOMPARE(samples.size(), sampled);
            QCOMPARE(m_received.size(), received);
            samples.clear();
        }
    }

    void joinIsRetriedEveryTickUntilItSucceeds()
    {
        // Without a route to the group the kernel refuses the join.
        QVERIFY(m_net->senderIp({ u"route"_s, u"del"_s, u"default"_s }));
        createSampler();
        // The ticks come as the window gives them: every tick that runs is one timeout.
        QSignalSpy ticks(m_ticker.get(), &QTimer::timeout);
        QSignalSpy samples(m_sampler.get(), &ColourSampler::colourSampled);

        // Switched off, the tick goes on for the join's sake.
        QTest::qWait(int(SeveralTicks.count()));
        QVERIFY(ticks.size() >= 4);
        QVERIFY(!m_sampler->isJoined());
        QVERIFY(!isMemberOfGroup());
        QVERIFY(m_sampler->needsTicks());
        QCOMPARE(samples.size(), 0);

        // Start ticks at once, then the timer goes on.
        press();
        ticks.clear();
        QTest::qWait(int(SeveralTicks.count()));
        QVERIFY(ticks.size() >= 4);
        QVERIFY(!m_sampler->isJoined());
        // A failing join holds nothing back: every tick sampled and reported.
        QCOMPARE(samples.size(), ticks.size() + 1);
        QTRY_COMPARE(m_received.size(), 2 * samples.size());

        // Once the route is back, a later tick's join succeeds.
        QVERIFY(m_net->senderIp({ u"route"_s, u"add"_s, u"default"_s, u"dev"_s, m_net->senderDevice() }));
        QTRY_VERIFY(m_sampler->isJoined());
        QVERIFY(isMemberOfGroup());

        // Never again once joined, whatever the run state does: the kernel refuses a second join of a
        // group the socket belongs to, which would leave the cycle taking itself for not joined.
        press();
        QTest::qWait(int(SeveralTicks.count()));
        // Stopped and joined: the tick rests.
        QVERIFY(!m_sampler->needsTicks());
        QVERIFY(!m_ticker->isActive());
        press();
        QTest::qWait(int(SeveralTicks.count()));
        QVERIFY(m_sampler->isJoined());
        QVERIFY(isMemberOfGroup());
        QVERIFY(m_sampler->needsTicks());
    }

    void failuresSkipTicksAndAreReportedOnce_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("warning");
        // The line that ends the failure, at the failure's level: a log that shows one shows both.
        QTest::addColumn<QString>("recovery");

        QTest::newRow("capture yields nothing")
            << Failure::Capture << u"cannot sample the screen"_s << u"sampling the screen again"_s;
        QTest::newRow("no broadcast-capable interface")
            << Failure::LinkDown << u"no broadcast-capable"_s << u"sending reports to"_s;
        QTest::newRow("write fails") << Failure::NoRoute << u"cannot send a report"_s
                                     << u"reports are being sent again"_s;
    }
    void failuresSkipTicksAndAreReportedOnce()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, warning);
        QFETCH(QString, recovery);
        const QString device = m_net->senderDevice();

        press();
        QTRY_VERIFY(m_received.size() >= 2);

        // Every tick so far sent both its reports; a failed tick must not add any.
        const int sentBefore = Tintora::ReportCopiesPerTick * m_capture->samples;
        const QRegularExpression pattern(warning);
        QTest::ignoreMessage(QtWarningMsg, pattern);
        QTest::failOnWarning(pattern);
        QSignalSpy samples(m_sampler.get(), &ColourSampler::colourSampled);
        switch (failure) {
        case Failure::Capture:
            m_capture->failing = true;
            break;
        case Failure::LinkDown:
            QVERIFY(m_net->senderIp({ u"link"_s, u"set"_s, device, u"down"_s }));
            break;
        case Failure::NoRoute:
            // Without the routes the kernel refuses to send: the local table's broadcast route goes too.
            QVERIFY(m_net->senderIp({ u"route"_s, u"flush"_s, u"dev"_s, device }));
            QVERIFY(m_net->senderIp({ u"route"_s, u"del"_s, u"broadcast"_s, u"10.77.0.255"_s, u"dev"_s,
                                      device, u"table"_s, u"local"_s }));
            break;
        }

        QTRY_COMPARE(m_received.size(), sentBefore);

        // The cycle goes on at its pace, neither hanging nor spinning.
        const int samplesBefore = m_capture->samples;
        const double cpuShare = cpuShareWhileWaiting(1000ms);
        QVERIFY2(m_capture->samples - samplesBefore >= 6, "the tick cycle stalled");
        QVERIFY2(cpuShare < MaxCpuShare, qPrintable(u"CPU share %1 while failing"_s.arg(cpuShare)));
        // A failed tick sends nothing, and a failed capture shows no colour either.
        receivePending();
        QStringList sentWhileFailing;
        for (const QNetworkDatagram &datagram : m_received.mid(sentBefore))
            sentWhileFailing << QString::fromLatin1(datagram.data());
        QVERIFY2(sentWhileFailing.isEmpty(), qPrintable(sentWhileFailing.join(u' ')));
        if (failure == Failure::Capture)
            QCOMPARE(samples.size(), 0);

        // Whatever left during the failure is gone; once mended, reports flow again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(recovery));
        switch (failure) {
        case Failure::Capture:
            m_capture->failing = false;
            break;
        case Failure::LinkDown:
            QVERIFY(m_net->senderIp({ u"link"_s, u"set"_s, device, u"up"_s }));
            break;
        case Failure::NoRoute:
            QVERIFY(m_net->senderIp({ u"route"_s, u"add"_s, u"broadcast"_s, u"10.77.0.255"_s, u"dev"_s,
                                      device, u"table"_s, u"local"_s, u"src"_s, u"10.77.0.1"_s }));
            QVERIFY(m_net->senderIp({ u"route"_s, u"add"_s, u"10.77.0.0/24"_s, u"dev"_s, device }));
            break;
        }
        QTRY_VERIFY(m_received.size() >= sentBefore + 4);
    }

    void failedCapturesAreToldEveryTickAndSendNothing()
    {
        QSignalSpy failures(m_sampler.get(), &ColourSampler::captureFailed);
        QSignalSpy samples(m_sampler.get(), &ColourSampler::colourSampled);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot sample the screen"_s));
        m_capture->failing = true;
        press();

        // The window hears of every failed tick, with the reason in plain words; nothing goes out.
        QTRY_VERIFY(failures.size() >= 3);
        QCOMPARE(failures.first().first().toString(), m_capture->failureSummary());
        QCOMPARE(samples.size(), 0);
        QCOMPARE(m_received.size(), 0);

        // The next good sample is shown and sent as usual, and the failures stop.
        m_capture->failing = false;
        QTRY_VERIFY(samples.size() >= 1);
        const qsizetype failed = failures.size();
        QTRY_VERIFY(m_received.size() >= 2);
        QCOMPARE(failures.size(), failed);
    }

    void inboundFloodChangesNothing()
    {
        QSignalSpy reads(&m_sender->socket(), &QUdpSocket::readyRead);
        press();
        QTRY_VERIFY(m_received.size() >= 2);

        // Another host hammers the report port for a second.
        std::atomic<bool> stop = false;
        std::atomic<long> flooded = 0;
        int floodSocket = -1;
        m_net->inReceiver([&] { floodSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); });
        QVERIFY(floodSocket >= 0);
        std::thread flood([&] {
            sockaddr_in target {};
            target.sin_family = AF_INET;
            target.sin_port = htons(Tintora::ReportPort);
            target.sin_addr.s_addr = inet_addr("10.77.0.1");
            constexpr long MaxDatagrams = 2'000'000;
            while (!stop && flooded < MaxDatagrams) {
                sendto(floodSocket, "1,2,3", 5, 0, reinterpret_cast<const sockaddr *>(&target),
                       sizeof target);
                ++flooded;
            }
        });
        const int receivedBefore = m_received.size();
        const double cpuShare = cpuShareWhileWaiting(1000ms);
        stop = true;
        flood.join();
        close(floodSocket);

        qInfo("%ld datagrams flooded in; the sampler's thread used %.1f %% of a core", flooded.load(),
              100 * cpuShare);
        QVERIFY(flooded > 1000);
        QVERIFY2(cpuShare < MaxCpuShare, qPrintable(u"CPU share %1 under the flood"_s.arg(cpuShare)));
        QVERIFY(reads.size() <= 1);
        QVERIFY(m_received.size() >= receivedBefore + 8);
        QCOMPARE(m_received.size() % 2, 0);
    }

private:
    // A sampler with the application's sender, prepared as the window prepares it on opening, and ticks
    // at the sampling period as the window gives them: while a tick has work.
    void createSampler()
    {
        m_ticker.reset();
        m_sampler.reset();
        m_sender = std::make_unique<UdpReportSender>();
        auto capture = std::make_unique<FixedColourCapture>();
        m_capture = capture.get();
        m_sampler = std::make_unique<ColourSampler>(std::move(capture), *m_sender);
        m_sender->prepare();
        m_ticker = std::make_unique<QTimer>();
        m_ticker->setTimerType(Qt::PreciseTimer);
        m_ticker->setInterval(Tintora::SamplingPeriod);
        connect(m_ticker.get(), &QTimer::timeout, this, &TestColourSampler::tick);
        m_ticker->start();
    }
    void tick()
    {
        m_sampler->tick();
        if (!m_sampler->needsTicks())
            m_ticker->stop();
    }
    // Start or Stop, as the window's button does it: switched on, the first tick comes at once.
    void press()
    {
        m_sampler->setRunning(!m_sampler->isRunning());
        if (m_sampler->isRunning()) {
            m_ticker->start();
            tick();
        } else if (!m_sampler->needsTicks()) {
            m_ticker->stop();
        }
    }

    void receivePending()
    {
        while (m_receiver->hasPendingDatagrams())
            m_received.append(m_receiver->receiveDatagram());
    }

    std::unique_ptr<NetnsPair> m_net;
    std::unique_ptr<QUdpSocket> m_receiver;
    QList<QNetworkDatagram> m_received;
    FixedColourCapture *m_capture = nullptr;
    std::unique_ptr<UdpReportSender> m_sender;
    std::unique_ptr<ColourSampler> m_sampler;
    std::unique_ptr<QTimer> m_ticker;
};

QTEST_GUILESS_MAIN(TestColourSampler)
#include "tst_coloursampler.moc"
