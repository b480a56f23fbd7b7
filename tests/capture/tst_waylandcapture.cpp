// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Wayland capture against a real compositor: a headless sway whose main output shows a pattern in
// which every pixel's colour encodes its own position (see with-sway.sh). Qt runs on XWayland or on
// Wayland itself, as QT_QPA_PLATFORM says; the capture has its own connection either way.
// TINTORA_TEST_SAMPLED_PIXEL names, as "x,y" in device pixels of the main output, the pixel that must
// be read.
#include "coordinatepattern.h"
#include "screencapture.h"
#include "tintora-config.h"
#include "unavailablecapture.h"
#include "wlrscreencopycapture.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qdir.h>
#include <QtCore/qelapsedtimer.h>
#include <QtCore/qlist.h>
#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qscopeguard.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>
#include <QtTest/qtest.h>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Tintora;
using Tintora::Test::invertedPatternAt;
using Tintora::Test::patternAt;

namespace {
QString describe(QRgb colour)
{
    return u"rgb(%1,%2,%3)"_s.arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

// Generous: the capture gives up on a silent compositor after a fraction of a tick; this only tells
// "gave up" from "hangs".
constexpr int SilentCompositorLimitMs = 2000;
constexpr int BackgroundChangeTimeoutMs = 5000;
constexpr int PollMs = 50;
// A backend that cannot work here says so within this time: the desktop's bus answers at once that no
// portal is there, and the X11 backend knows it from the start.
constexpr int CleanFailureLimitMs = 5000;
} // namespace

class TestWaylandCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createPicksScreencopy();
    void samplesTheNamedPixelEveryTime();
    void forcedBackendThatCannotWork_data();
    void forcedBackendThatCannotWork();
    void silentCompositorFailsTheSampleOnly();
    void followsTheBackground();

private:
    std::unique_ptr<Tintora::WlrScreencopyCapture> screencopy();

    QPoint m_expectedPixel;
    QString m_output;
};

std::unique_ptr<Tintora::WlrScreencopyCapture> TestWaylandCapture::screencopy()
{
    QString why;
    auto capture = Tintora::WlrScreencopyCapture::connectToCompositor(&why);
    if (!capture)
        qWarning("%s", qPrintable(why));
    return capture;
}

void TestWaylandCapture::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("needs a Wayland compositor (run through with-sway.sh)");
    const QList<QByteArray> expected = qgetenv("TINTORA_TEST_SAMPLED_PIXEL").split(',');
    QVERIFY2(expected.size() == 2, "TINTORA_TEST_SAMPLED_PIXEL must be x,y");
    m_expectedPixel = QPoint(expected[0].toInt(), expected[1].toInt());
    m_output = qEnvironmentVariable("TINTORA_TEST_OUTPUT");

    const QScreen *screen = QGuiApplication::screens().value(0);
    QVERIFY(screen);
    qInfo("Qt on %s; main screen %s at %d,%d, %dx%d points at ratio %g; expecting pixel %d,%d of %s",
          qPrintable(QGuiApplication::platformName()), qPrintable(screen->name()), screen->geometry().x(),
          screen->geometry().y(), screen->size().width(), screen->size().height(), screen->devicePixelRatio(),
          m_expectedPixel.x(), m_expectedPixel.y(), qPrintable(m_output));
}

void TestWaylandCapture::createPicksScreencopy()
{
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    auto *screencopy = dynamic_cast<Tintora::WlrScreencopyCapture *>(capture.get());
    QVERIFY(screencopy);
    const auto target = screencopy->mainScreenTarget();
    QVERIFY(target);
    QCOMPARE(target->outputName, m_output);
    QCOMPARE(target->devicePixel, m_expectedPixel);
}

void TestWaylandCapture::samplesTheNamedPixelEveryTime()
{
    const auto capture = screencopy();
    QVERIFY(capture);
    // The buffer is kept from one sample to the next; each one must still be a fresh copy.
    for (int i = 0; i < 3; ++i) {
        const auto colour = capture->sampleMainScreen();
        QVERIFY2(colour, qPrintable(capture->errorString()));
        QCOMPARE(describe(*colour), describe(patternAt(m_expectedPixel.x(), m_expectedPixel.y())));
    }
}

void TestWaylandCapture::forcedBackendThatCannotWork_data()
{
    QTest::addColumn<QByteArray>("backend");
    // The line that says the backend failed, and why; the cause is the desktop's to give.
    QTest::addColumn<QString>("failureLine");

    // The desktop's session bus has no portal on it (with-sway.sh starts it with no services); the root
    // window of XWayland holds no Wayland windows. Neither may crash, hang or pretend to work.
#if TINTORA_HAVE_PIPEWIRE
    QTest::newRow("portal") << "portal"_ba << u"^screen sharing through the portal failed: .+"_s;
#else
    QTest::newRow("portal") << "portal"_ba << u"^no way to read the screen here: portal: .+"_s;
#endif
    QTest::newRow("x11") << "x11"_ba << u"^no way to read the screen here: x11: .+"_s;
}

void TestWaylandCapture::forcedBackendThatCannotWork()
{
    QFETCH(QByteArray, backend);
    QFETCH(QString, failureLine);
    qputenv("TINTORA_CAPTURE", backend);
    const auto restore = qScopeGuard([] { qunsetenv("TINTORA_CAPTURE"); });
    // QtTest fails the row if this line never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(failureLine));

    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    QVERIFY(capture);
    // A backend that must ask first (the portal) learns on Start that it cannot work; the others know
    // it at once. Either way the window's summary then names a failure, no longer the wait before Start.
    const QString stillWaiting = capture->failureSummary();
    capture->setSampling(true);
    QTRY_VERIFY2_WITH_TIMEOUT(dynamic_cast<Tintora::UnavailableCapture *>(capture.get()) ||
                                  capture->failureSummary() != stillWaiting,
                              qPrintable(capture->errorString()), CleanFailureLimitMs);
    QCOMPARE_LT(timer.elapsed(), CleanFailureLimitMs);
    // Nothing to send: no sample, and the reason for the log and the window.
    QVERIFY(!capture->sampleMainScreen());
    QVERIFY(!capture->errorString().isEmpty());
    QVERIFY(!capture->failureSummary().isEmpty());
}

void TestWaylandCapture::silentCompositorFailsTheSampleOnly()
{
    const pid_t sway = pid_t(qEnvironmentVariableIntValue("TINTORA_TEST_SWAY_PID"));
    if (sway <= 0)
        QSKIP("TINTORA_TEST_SWAY_PID names no compositor to pause");
    const auto capture = screencopy();
    QVERIFY(capture);
    QVERIFY2(capture->sampleMainScreen(), qPrintable(capture->errorString()));

    QCOMPARE(::kill(sway, SIGSTOP), 0);
    auto resume = qScopeGuard([sway] { ::kill(sway, SIGCONT); });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!capture->sampleMainScreen());
    QCOMPARE_LT(timer.elapsed(), SilentCompositorLimitMs);
    QVERIFY(!capture->failureSummary().isEmpty());
    resume.dismiss();
    QCOMPARE(::kill(sway, SIGCONT), 0);

    // Once the compositor answers again, so does the capture, with the right pixel.
    std::optional<QRgb> colour;
    QTRY_VERIFY_WITH_TIMEOUT((colour = capture->sampleMainScreen()).has_value(), BackgroundChangeTimeoutMs);
    QCOMPARE(describe(*colour), describe(patternAt(m_expectedPixel.x(), m_expectedPixel.y())));
}

void TestWaylandCapture::followsTheBackground()
{
    const QString tool = qEnvironmentVariable("TINTORA_TEST_PATTERN_TOOL");
    const QString workdir = qEnvironmentVariable("TINTORA_TEST_WORKDIR");
    if (tool.isEmpty() || workdir.isEmpty())
        QSKIP("TINTORA_TEST_PATTERN_TOOL and TINTORA_TEST_WORKDIR are needed to change the background");
    const auto capture = screencopy();
    QVERIFY(capture);
    const auto target = capture->mainScreenTarget();
    QVERIFY(target);

    // The same picture inverted, at the output's own size in device pixels.
    const QString file = QDir(workdir).filePath(u"inverted.png"_s);
    const QStringList mode = qEnvironmentVariable("TINTORA_TEST_MODE").split(u'x');
    QCOMPARE(mode.size(), 2);
    QCOMPARE(QProcess::execute(tool, { mode[0], mode[1], file, u"inverted"_s }), 0);
    QCOMPARE(QProcess::execute(u"swaymsg"_s, { u"output"_s, m_output, u"bg"_s, file, u"stretch"_s }), 0);

    // The new background takes a moment to reach the screen; every sample in between is a fresh copy.
    const QString wanted = describe(invertedPatternAt(m_expectedPixel.x(), m_expectedPixel.y()));
    QString seen;
    QElapsedTimer timer;
    timer.start();
    while (seen != wanted && timer.elapsed() < BackgroundChangeTimeoutMs) {
        QTest::qWait(PollMs);
        const auto colour = capture->sampleMainScreen();
        seen = colour ? describe(*colour) : capture->errorString();
    }
    QCOMPARE(seen, wanted);
}

QTEST_MAIN(TestWaylandCapture)
#include "tst_waylandcapture.moc"
