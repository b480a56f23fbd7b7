// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The portal backend end to end against a real PipeWire daemon with WirePlumber, under a private
// XDG_RUNTIME_DIR and a private session bus. Two parts are stand-ins, because the real ones cannot run
// here: the desktop portal (GNOME's and KDE's need a person to click "Share", and the wlroots portal
// cannot start a cast without DMA-BUF on a machine without a GPU) is screencast_portal_mock.py, which
// speaks the same D-Bus protocol and hands over a real PipeWire connection; the compositor's screen-cast
// node is tintora_test_pattern_producer, a PipeWire video source that streams the coordinate pattern
// on damage, as mutter, KWin and xdg-desktop-portal-wlr do: a frame at start, then only on a change.
// Nothing here sends on the network: the capture is driven directly.

#include "coordinatepattern.h"
#include "portalscreencapture.h"
#include "portaltestconfig.h"
#include "tintora-config.h"

#include <QtCore/qdir.h>
#include <QtCore/qelapsedtimer.h>
#include <QtCore/qfile.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qjsonvalue.h>
#include <QtCore/qobject.h>
#include <QtCore/qprocess.h>
#include <QtCore/qsettings.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace Tintora;

namespace {
constexpr int StartTimeoutMs = 20'000;
constexpr int PixelTimeoutMs = 40'000;
// PipeWire and the portal tell of an ending at once, and a PipeWire that stops answering is given up
// within 15 s; this leaves room for a busy machine.
constexpr int StreamEndTimeoutMs = 40'000;
constexpr int MissingPortalTimeoutMs = 10'000;
// Longer than any rule that took silence for an ending would wait, several times over.
constexpr int StillScreenMs = 30'000;
constexpr int SampleIntervalMs = 125;
// A change on a screen that stood still reaches the next samples at once; this is for a busy machine.
constexpr int ChangeTimeoutMs = 5'000;
constexpr auto AppId = TINTORA_APP_ID ""_L1;
constexpr auto RestoreTokenKey = "capture/portalRestoreToken"_L1;

void dieWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

enum class Ending { NodeRemoved, SessionClosed, PipeWireHangs };

QString describe(std::optional<QRgb> colour)
{
    return colour ? u"%1,%2,%3"_s.arg(qRed(*colour)).arg(qGreen(*colour)).arg(qBlue(*colour)) : u"none"_s;
}
} // namespace

Q_DECLARE_METATYPE(Ending)

class TestPortalCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void readsTheExactPixel_data();
    void readsTheExactPixel();
    void reusesTheRestoreToken();
    void notSharedThenAskedAgain_data();
    void notSharedThenAskedAgain();
    void stillScreenKeepsStreaming();
    void streamEndsMidRun_data();
    void streamEndsMidRun();
    void portalMissing();

private:
    std::unique_ptr<QProcess> startDaemon(const QString &program, const QStringList &arguments);
    quint32 startProducer(const QString &format, QSize size);
    void setPortalState(quint32 node, const QJsonValue &answer, bool answerFirst = false);
    int dialogs() const;
    QString storedToken() const;
    void clearSettings();
    void waitForPixel(PortalScreenCapture &capture, QPoint expected);

    QTemporaryDir m_dir;
    QString m_stateFile;
    std::vector<std::unique_ptr<QProcess>> m_daemons;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_portal;
    std::unique_ptr<QProcess> m_producer;
};

std::unique_ptr<QProcess> TestPortalCapture::startDaemon(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setChildProcessModifier(dieWithParent);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(StartTimeoutMs))
        return nullptr;
    return process;
}

void TestPortalCapture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString runtime = m_dir.filePath(u"runtime"_s);
    QVERIFY(QDir().mkpath(runtime));
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    // Everything below inherits these: PipeWire's socket, the settings file, the private session bus.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(u"config"_s)));
    qunsetenv("PIPEWIRE_REMOTE");
    // As the application names itself, so that the token lands in the file a user has.
    QCoreApplication::setApplicationName(AppId);

    // The session bus first: WirePlumber looks for it at start.
    m_bus =
        startDaemon(u"dbus-daemon"_s,
                    { u"--config-file=" TINTORA_TEST_BUS_CONFIG ""_s, u"--nofork"_s, u"--print-address"_s });
    QVERIFY(m_bus);
    while (!m_bus->canReadLine())
        QVERIFY(m_bus->waitForReadyRead(StartTimeoutMs));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->readLine().trimmed());

    auto pipewire = startDaemon(u"pipewire"_s, {});
    QVERIFY2(pipewire, "pipewire did not start (Debian package pipewire)");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + u"/pipewire-0"_s), StartTimeoutMs);
    m_daemons.push_back(std::move(pipewire));
    auto wireplumber = startDaemon(u"wireplumber"_s, {});
    QVERIFY2(wireplumber, "wireplumber did not start (Debian package wireplumber)");
    m_daemons.push_back(std::move(wireplumber));

    m_stateFile = m_dir.filePath(u"portal-state.json"_s);
    setPortalState(0, 0);
    m_portal = startDaemon(u"" TINTORA_TEST_PYTHON3 ""_s, { u"" TINTORA_TEST_PORTAL_MOCK ""_s, m_stateFile });
    QVERIFY(m_portal);
    while (!m_portal->canReadLine())
        QVERIFY2(m_portal->waitForReadyRead(StartTimeoutMs), "the mock portal did not start");
}

void TestPortalCapture::cleanupTestCase()
{
    m_producer.reset();
    m_portal.reset();
    while (!m_daemons.empty())
        m_daemons.pop_back();
    m_bus.reset();
}

void TestPortalCapture::init()
{
    QFile::remove(m_stateFile + u".dialogs"_s);
}

quint32 TestPortalCapture::startProducer(const QString &format, QSize size)
{
    m_producer = startDaemon(u"" TINTORA_TEST_PRODUCER ""_s,
                             { format, QString::number(size.width()), QString::number(size.height()) });
    if (!m_producer)
        return 0;
    while (!m_producer->canReadLine()) {
        if (!m_producer->waitForReadyRead(StartTimeoutMs))
            return 0;
    }
    return m_producer->readLine().trimmed().toUInt();
}

void TestPortalCapture::setPortalState(quint32 node, const QJsonValue &answer, bool answerFirst)
{
    QFile file(m_stateFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject { { u"node"_s, qint64(node) },
                                           { u"answer"_s, answer },
                                           { u"answer_first"_s, answerFirst } })
                   .toJson());
}

int TestPortalCapture::dialogs() const
{
    QFile file(m_stateFile + u".dialogs"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

QString TestPortalCapture::storedToken() const
{
    // Read from the file itself, where the documentation says it is.
    const QString file = m_dir.filePath(u"config/%1/%1.conf"_s.arg(AppId));
    return QSettings(file, QSettings::IniFormat).value(RestoreTokenKey).toString();
}

void TestPortalCapture::clearSettings()
{
    QFile::remove(m_dir.filePath(u"config/%1/%1.conf"_s.arg(AppId)));
}

void TestPortalCapture::waitForPixel(PortalScreenCapture &capture, QPoint expected)
{
    const QString wanted = describe(Test::patternAt(expected.x(), expected.y()));
    QTRY_COMPARE_WITH_TIMEOUT(describe(capture.sampleMainScreen()), wanted, PixelTimeoutMs);
}

void TestPortalCapture::readsTheExactPixel_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("answerFirst");
    // 1920x1080: region 768,432 384x216, centre 192,108. 1366x768: 546,307 273x153, centre 136,76.
    // 1280x720: 512,288 256x144, centre 128,72.
    QTest::newRow("BGRx 1920x1080") << u"BGRx"_s << QSize(1920, 1080) << QPoint(960, 540) << false;
    QTest::newRow("RGBx 1366x768") << u"RGBx"_s << QSize(1366, 768) << QPoint(682, 383) << false;
    QTest::newRow("xBGR 1280x720") << u"xBGR"_s << QSize(1280, 720) << QPoint(640, 360) << false;
    // Each step's Response signal arrives before the reply to the call that asked for it.
    QTest::newRow("answers overtake replies") << u"BGRx"_s << QSize(1920, 1080) << QPoint(960, 540) << true;
}

void TestPortalCapture::readsTheExactPixel()
{
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QFETCH(bool, answerFirst);
    clearSettings();

    const quint32 node = startProducer(format, size);
    QVERIFY(node);
    setPortalState(node, 0, answerFirst);
    PortalScreenCapture capture;
    // Nothing is asked before Start.
    QVERIFY(!capture.sampleMainScreen());
    QCOMPARE(dialogs(), 0);
    capture.setSampling(true);
    waitForPixel(capture, expected);
    QCOMPARE(dialogs(), 1);
    QVERIFY(!storedToken().isEmpty());
}

void TestPortalCapture::reusesTheRestoreToken()
{
    clearSettings();
    const quint32 node = startProducer(u"BGRx"_s, QSize(1920, 1080));
    QVERIFY(node);
    setPortalState(node, 0);
    {
        PortalScreenCapture capture;
        capture.setSampling(true);
        waitForPixel(capture, QPoint(960, 540));
    }
    const QString first = storedToken();
    QCOMPARE(dialogs(), 1);

    // A later run: no dialog, and the token that Start handed out replaces the used one.
    PortalScreenCapture capture;
    capture.setSampling(true);
    waitForPixel(capture, QPoint(960, 540));
    QCOMPARE(dialogs(), 1);
    QVERIFY(!storedToken().isEmpty());
    QVERIFY(storedToken() != first);
}

void TestPortalCapture::notSharedThenAskedAgain_data()
{
    // What the mock portal does at Start (see screencast_portal_mock.py).
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("summary");
    // Whether sampling is to switch off: the desktop refused to start, rather than the user saying no.
    QTest::addColumn<bool>("refused");
    QTest::newRow("cancelled by the user") << QJsonValue(1) << u"Screen sharing was not allowed"_s << false;
    QTest::newRow("Start failed") << QJsonValue(2) << u"The desktop could not share the screen"_s << true;
    // As KWin's portal does where KWin composites without OpenGL: the cast never starts.
    QTest::newRow("session closed before any stream")
        << QJsonValue(u"close"_s) << u"The desktop could not share the screen"_s << true;
}

void TestPortalCapture::notSharedThenAskedAgain()
{
    QFETCH(QJsonValue, answer);
    QFETCH(QString, summary);
    QFETCH(bool, refused);
    clearSettings();
    const quint32 node = startProducer(u"BGRx"_s, QSize(1920, 1080));
    QVERIFY(node);
    setPortalState(node, answer);
    PortalScreenCapture capture;
    capture.setSampling(true);
    QVERIFY(!capture.refusedToStart());
    QTRY_COMPARE_WITH_TIMEOUT(capture.failureSummary(), summary, PixelTimeoutMs);
    QVERIFY(!capture.sampleMainScreen());
    QCOMPARE(capture.refusedToStart(), refused);
    QCOMPARE(dialogs(), 1);
    QVERIFY(storedToken().isEmpty());

    // The next Start asks again, and this time the user agrees.
    setPortalState(node, 0);
    capture.setSampling(false);
    capture.setSampling(true);
    QVERIFY(!capture.refusedToStart());
    waitForPixel(capture, QPoint(960, 540));
    QCOMPARE(dialogs(), 2);
}

void TestPortalCapture::stillScreenKeepsStreaming()
{
    const quint32 node = startProducer(u"BGRx"_s, QSize(1920, 1080));
    QVERIFY(node);
    setPortalState(node, 0);
    PortalScreenCapture capture;
    capture.setSampling(true);
    waitForPixel(capture, QPoint(960, 540));

    // Nothing changes, so the producer sends nothing: every sample is still the screen's pixel.
    const QString still = describe(Test::patternAt(960, 540));
    QElapsedTimer clock;
    clock.start();
    int samples = 0;
    while (clock.elapsed() < StillScreenMs) {
        QTest::qWait(SampleIntervalMs);
        const QString sampled = describe(capture.sampleMainScreen());
        QVERIFY2(sampled == still,
                 qPrintable(u"after %1 ms of a still screen: %2 (%3)"_s.arg(clock.elapsed())
                                .arg(sampled, capture.failureSummary())));
        ++samples;
    }
    QVERIFY(samples > StillScreenMs / SampleIntervalMs / 2);

    // The next change arrives on the same stream.
    QCOMPARE(::kill(pid_t(m_producer->processId()), SIGUSR1), 0);
    const QString changed = describe(Test::invertedPatternAt(960, 540));
    QTRY_COMPARE_WITH_TIMEOUT(describe(capture.sampleMainScreen()), changed, ChangeTimeoutMs);
}

void TestPortalCapture::streamEndsMidRun_data()
{
    QTest::addColumn<Ending>("ending");
    // The compositor's node goes away (the compositor quit or the monitor was unplugged).
    QTest::newRow("node removed") << Ending::NodeRemoved;
    // The user stops sharing from the desktop's indicator: the portal closes the session.
    QTest::newRow("session closed by the desktop") << Ending::SessionClosed;
    // The PipeWire daemon hangs: the stream stays open, but round trips go unanswered.
    QTest::newRow("PipeWire stops answering") << Ending::PipeWireHangs;
}

void TestPortalCapture::streamEndsMidRun()
{
    QFETCH(Ending, ending);
    quint32 node = startProducer(u"BGRx"_s, QSize(1920, 1080));
    QVERIFY(node);
    setPortalState(node, 0);
    PortalScreenCapture capture;
    capture.setSampling(true);
    waitForPixel(capture, QPoint(960, 540));

    // Sampling goes on meanwhile, as the window's ticks would: the failure shows, without a crash or a
    // hang, and the last frame is not handed out as if it were still the screen.
    const pid_t pipewire = pid_t(m_daemons.front()->processId());
    switch (ending) {
    case Ending::NodeRemoved:
        m_producer.reset();
        break;
    case Ending::SessionClosed:
        QCOMPARE(::kill(pid_t(m_portal->processId()), SIGUSR1), 0);
        break;
    case Ending::PipeWireHangs:
        QCOMPARE(::kill(pipewire, SIGSTOP), 0);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!capture.sampleMainScreen() &&
                                 capture.failureSummary() == u"Screen sharing has ended"_s,
                             StreamEndTimeoutMs);
    QVERIFY(!capture.sampleMainScreen());
    // Sharing that streamed and then ended did start: Stop stays until the user presses it.
    QVERIFY(!capture.refusedToStart());
    if (ending == Ending::PipeWireHangs)
        QCOMPARE(::kill(pipewire, SIGCONT), 0);

    // The next Start builds a new session, with the token: no dialog.
    const int asked = dialogs();
    m_producer.reset();
    node = startProducer(u"BGRx"_s, QSize(1920, 1080));
    QVERIFY(node);
    setPortalState(node, 0);
    capture.setSampling(false);
    capture.setSampling(true);
    waitForPixel(capture, QPoint(960, 540));
    QCOMPARE(dialogs(), asked);
}

void TestPortalCapture::portalMissing()
{
    m_portal.reset();
    PortalScreenCapture capture;
    capture.setSampling(true);
    QTRY_COMPARE_WITH_TIMEOUT(capture.failureSummary(),
                              u"Screen sharing through the desktop portal is not available"_s,
                              MissingPortalTimeoutMs);
    QVERIFY(!capture.sampleMainScreen());
    QVERIFY(capture.errorString().contains(u"org.freedesktop"_s));
}

QTEST_GUILESS_MAIN(TestPortalCapture)
#include "tst_capture.moc"
