// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What only the inside of the process can show: the name, geometry and order of every control,
// the menu table, how the Edit items follow the focused editor, and what the window hands its report
// sender. The sender records instead of sending (the UDP sender has its own tests, in network
// namespaces), so this runs as any user.

#include "mainmenubar.h"
#include "progresswheel.h"
#include "recordingsender.h"
#include "samplingconstants.h"
#include "screencapture.h"
#include "screenreadback.h"
#include "swatchcanvas.h"
#include "window1.h"

#include <QtCore/qregularexpression.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qtimer.h>
#include <QtGui/qclipboard.h>
#include <QtGui/qevent.h>
#include <QtGui/qimage.h>
#include <QtGui/qpalette.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qmenu.h>
#include <QtWidgets/qpushbutton.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace Tintora;

namespace {

// A screen that always shows one colour, so that pressing Start samples something known. The colour
// is translucent: neither the report nor the swatch may show its alpha. It fails on demand, which a
// real screen cannot, changes its colour with every sample on demand, and counts the samples taken. It
// can also refuse to start, as a desktop portal that will not share the screen does.
class SolidCapture : public ScreenCapture
{
public:
    std::optional<QRgb> sampleMainScreen() override
    {
        if (failing || refusing)
            return std::nullopt;
        ++samples;
        return changing ? qRgba(samples % 256, 128, 0, 0x40) : qRgba(255, 128, 0, 0x40);
    }
    QString errorString() const override { return {}; }
    QString failureSummary() const override
    {
        return u"This desktop does not let applications read the screen"_s;
    }
    bool refusedToStart() const override { return refusing; }

    bool failing = false;
    bool refusing = false;
    bool changing = false;
    int samples = 0;
};

} // namespace

class TestWindow1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void tabOrder();
    void windowSize();
    void startStop();
    void reportsFollowSamples();
    void tickRestsOnceJoinedAndStopped_data();
    void tickRestsOnceJoinedAndStopped();
    void wheelFollowsPalette();
    void wheelSteps_data();
    void wheelSteps();
    void wheelStepsWithSamples();
    void onePaintPerTick_data();
    void onePaintPerTick();
    void failureLine();
    void refusedStart();
    void menuTable();
    void editItemsFollowFocusedEditor_data();
    void editItemsFollowFocusedEditor();
    void openingRunsOnce();

private:
    template<typename T = QWidget> T *control(const char *name)
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }

    // Shows a new window whose sender does as told.
    void openWindow(bool joinSucceeds = true);
    qsizetype keepAwakeStarts() const;

    QTemporaryDir m_bin;
    std::unique_ptr<Window1> m_window;
    SolidCapture *m_capture = nullptr;
    RecordingSender *m_sender = nullptr;
};

void TestWindow1::initTestCase()
{
    // Opening the window starts the keep-awake command; a harmless stand-in answers it here.
    QVERIFY(m_bin.isValid());
    QFile stub(m_bin.filePath(u"caffeinate"_s));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // It counts its starts, one line each.
    stub.write("#!/bin/sh\necho started >> \"$(dirname \"$0\")/starts\"\n");
    stub.close();
    stub.setPermissions(stub.permissions() | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + qgetenv("PATH"));
}

// Every test starts from a window just opened.
void TestWindow1::init()
{
    openWindow();
}

void TestWindow1::cleanup()
{
    // The window's keep-awake command starts detached; it is awaited so that it counts for its own window.
    if (m_window)
        QTRY_COMPARE(keepAwakeStarts(), 1);
    m_window.reset();
    m_capture = nullptr;
    m_sender = nullptr;
    QFile::remove(m_bin.filePath(u"starts"_s));
}

void TestWindow1::openWindow(bool joinSucceeds)
{
    cleanup();
    auto capture = std::make_unique<SolidCapture>();
    m_capture = capture.get();
    auto sender = std::make_unique<RecordingSender>();
    m_sender = sender.get();
    m_sender->joinSucceeds = joinSucceeds;
    m_window = std::make_unique<Window1>(std::move(capture), std::move(sender), new MainMenuBar);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

qsizetype TestWindow1::keepAwakeStarts() const
{
    QFile log(m_bin.filePath(u"starts"_s));
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : qsizetype(0);
}

void TestWindow1::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightAligned");
    QTest::addColumn<bool>("visible");

    // The value labels are deliberately one point off each other.
    QTest::newRow("Button_Start") << u"QPushButton"_s << QRect(68, 12, 80, 20) << u"Start"_s << false << true;
    QTest::newRow("ProgressWheel1") << u"Tintora::ProgressWheel"_s << QRect(156, 16, 16, 16) << QString()
                                    << false << false;
    QTest::newRow("Label_R") << u"QLabel"_s << QRect(90, 57, 54, 20) << u"-"_s << false << true;
    QTest::newRow("Label_R1") << u"QLabel"_s << QRect(62, 58, 21, 20) << u"R"_s << true << true;
    QTest::newRow("Label_R2") << u"QLabel"_s << QRect(62, 78, 21, 20) << u"G"_s << true << true;
    QTest::newRow("Label_R3") << u"QLabel"_s << QRect(62, 98, 21, 20) << u"B"_s << true << true;
    QTest::newRow("Label_G") << u"QLabel"_s << QRect(91, 77, 54, 20) << u"-"_s << false << true;
    QTest::newRow("Label_B") << u"QLabel"_s << QRect(91, 97, 54, 20) << u"-"_s << false << true;
    QTest::newRow("Canvas1") << u"Tintora::SwatchCanvas"_s << QRect(12, 125, 192, 108) << QString() << false
                             << false;
}

void TestWindow1::controls()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, rightAligned);
    QFETCH(bool, visible);

    QWidget *widget = control(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->parentWidget(), m_window->centralWidget());
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->isVisible(), visible);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(bool(label->alignment() & Qt::AlignRight), rightAligned);
        QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(!label->wordWrap());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestWindow1::tabOrder()
{
    const QStringList expected { u"Button_Start"_s, u"ProgressWheel1"_s, u"Label_R"_s,
                                 u"Label_R1"_s,     u"Label_R2"_s,       u"Label_R3"_s,
                                 u"Label_G"_s,      u"Label_B"_s,        u"Canvas1"_s };
    QStringList chain;
    QWidget *widget = control("Button_Start");
    for (int i = 0; i < 100 && chain.size() < expected.size(); ++i, widget = widget->nextInFocusChain()) {
        if (expected.contains(widget->objectName()))
            chain << widget->objectName();
    }
    QCOMPARE(chain, expected);
}

void TestWindow1::windowSize()
{
    // The content is 216 x 246 below the menu bar, and nothing can make the window bigger or smaller.
    QCOMPARE(m_window->centralWidget()->size(), QSize(216, 246));
    QCOMPARE(m_window->centralWidget()->geometry().top(), m_window->menuBar()->geometry().bottom() + 1);
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QCOMPARE(m_window->size(), m_window->minimumSize());
    QCOMPARE(m_window->windowTitle(), u"Tintora"_s);
}

void TestWindow1::startStop()
{
    auto *button = control<QPushButton>("Button_Start");
    auto *wheel = control<ProgressWheel>("ProgressWheel1");
    auto *swatch = control<SwatchCanvas>("Canvas1");
    QVERIFY(!wheel->isSpinning());

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), u"Stop"_s);
    QVERIFY(wheel->isVisible());
    QVERIFY(wheel->isSpinning());
    // The wheel draws ready-made frames; they must still change while it spins.
    const QImage firstFrame = paintedImage(wheel);
    QTRY_VERIFY(paintedImage(wheel) != firstFrame);
    QTRY_VERIFY(swatch->isVisible());
    QCOMPARE(swatch->fillColour(), QColor(255, 128, 0));
    QCOMPARE(control<QLabel>("Label_R")->text(), u"255"_s);
    QCOMPARE(control<QLabel>("Label_G")->text(), u"128"_s);
    QCOMPARE(control<QLabel>("Label_B")->text(), u"0"_s);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), u"Start"_s);
    QVERIFY(!wheel->isVisible());
    QVERIFY(!wheel->isSpinning());
    QVERIFY(swatch->isVisible());
    QCOMPARE(control<QLabel>("Label_R")->text(), u"255"_s);
}

// Each sample goes to the sender as one report, twice, without the colour's alpha; nothing before Start
// or after Stop.
void TestWindow1::reportsFollowSamples()
{
    auto *button = control<QPushButton>("Button_Start");
    QTest::qWait(300);
    QCOMPARE(m_capture->samples, 0);
    QVERIFY(m_sender->sent.isEmpty());

    m_capture->changing = true;
    QTest::mouseClick(button, Qt::LeftButton);
    // The first sample comes with the press.
    QCOMPARE(m_capture->samples, 1);
    QTRY_VERIFY(m_capture->samples >= 3);
    QTest::mouseClick(button, Qt::LeftButton);
    const int samples = m_capture->samples;

    QList<QByteArray> expected;
    for (int sample = 1; sample <= samples; ++sample)
        expected << QByteArray::number(sample) + ",128,0" << QByteArray::number(sample) + ",128,0";
    QCOMPARE(m_sender->sent, expected);
    QCOMPARE(m_sender->overlapping, 0);
    QTest::qWait(300);
    QCOMPARE(m_capture->samples, samples);
    QCOMPARE(m_sender->sent.size(), expected.size());
}

void TestWindow1::tickRestsOnceJoinedAndStopped_data()
{
    QTest::addColumn<bool>("joinSucceeds");
    // Whether the timer rests while stopped.
    QTest::addColumn<bool>("rests");

    QTest::newRow("joined") << true << true;
    QTest::newRow("join refused") << false << false;
}

// The tick is the window's timer. Joined and stopped it rests, so that a stopped Tintora wakes nobody;
// while the join fails it goes on for the join's sake, retried on every tick.
void TestWindow1::tickRestsOnceJoinedAndStopped()
{
    QFETCH(bool, joinSucceeds);
    QFETCH(bool, rests);
    openWindow(joinSucceeds);
    auto *button = control<QPushButton>("Button_Start");
    auto *timer = m_window->findChild<QTimer *>(u"Timer_Update"_s);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), int(SamplingPeriod.count()));
    QSignalSpy ticks(timer, &QTimer::timeout);

    QTRY_VERIFY(m_sender->joinAttempts >= 1);
    const int attempts = m_sender->joinAttempts;
    ticks.clear();
    QTest::qWait(700);
    QCOMPARE(timer->isActive(), !rests);
    QCOMPARE(ticks.size() >= 4, !rests);
    QCOMPARE(m_sender->joinAttempts - attempts, int(ticks.size()));
    QCOMPARE(m_capture->samples, 0);

    for (int round = 0; round < 2; ++round) {
        // Start samples at once, then the tick runs at its pace.
        const int samplesBefore = m_capture->samples;
        ticks.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_capture->samples, samplesBefore + 1);
        QVERIFY(timer->isActive());
        QTRY_VERIFY(ticks.size() >= 3);
        QCOMPARE(m_capture->samples, samplesBefore + 1 + int(ticks.size()));

        // Stop rests the timer at once where the join is done: no tick, no sample, no report.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(timer->isActive(), !rests);
        const int samples = m_capture->samples;
        const qsizetype reports = m_sender->sent.size();
        ticks.clear();
        QTest::qWait(700);
        QCOMPARE(ticks.isEmpty(), rests);
        QCOMPARE(m_capture->samples, samples);
        QCOMPARE(m_sender->sent.size(), reports);
    }
    QCOMPARE(m_sender->joinAttempts > 1, !rests);
}

void TestWindow1::wheelFollowsPalette()
{
    // The frames are drawn once and kept; a new spoke colour must not show the old ones.
    ProgressWheel wheel;
    wheel.resize(wheel.sizeHint());
    QPalette palette = wheel.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    wheel.setPalette(palette);
    const QImage black = paintedImage(&wheel);

    palette.setColor(QPalette::WindowText, Qt::red);
    wheel.setPalette(palette);
    const QImage red = paintedImage(&wheel);
    QVERIFY(red != black);
    QVERIFY(hasPixel(red, [](QRgb pixel) { return qRed(pixel) > 2 * qGreen(pixel) + 64; }));

    palette.setColor(QPalette::WindowText, Qt::black);
    wheel.setPalette(palette);
    QCOMPARE(paintedImage(&wheel), black);
}

void TestWindow1::wheelSteps_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("turning");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("leadingSpoke");

    QTest::newRow("one step, one spoke") << true << true << 1 << 1;
    QTest::newRow("full circle") << true << true << ProgressWheel::spokes() << 0;
    QTest::newRow("beyond a full circle") << true << true << ProgressWheel::spokes() + 5 << 5;
    QTest::newRow("hidden") << false << true << 3 << 0;
    QTest::newRow("told to stand still") << true << false << 3 << 0;
}

void TestWindow1::wheelSteps()
{
    QFETCH(bool, visible);
    QFETCH(bool, turning);
    QFETCH(int, steps);
    QFETCH(int, leadingSpoke);

    ProgressWheel wheel;
    wheel.resize(wheel.sizeHint());
    wheel.setVisible(visible);
    wheel.setTurning(turning);
    const QImage first = paintedImage(&wheel);
    for (int i = 0; i < steps; ++i)
        wheel.step();
    QCOMPARE(wheel.leadingSpoke(), leadingSpoke);
    QCOMPARE(paintedImage(&wheel) == first, leadingSpoke == 0);
    // Time alone turns nothing: the wheel has no clock of its own.
    QTest::qWait(200);
    QCOMPARE(wheel.leadingSpoke(), leadingSpoke);
}

// The wheel in the window is a heartbeat: one spoke for each sample taken, none for a failed one,
// none while stopped.
void TestWindow1::wheelStepsWithSamples()
{
    auto *button = control<QPushButton>("Button_Start");
    auto *wheel = control<ProgressWheel>("ProgressWheel1");
    const auto spokesSince = [wheel](int spoke) {
        return (wheel->leadingSpoke() - spoke + ProgressWheel::spokes()) % ProgressWheel::spokes();
    };

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), u"Stop"_s);
    int samples = m_capture->samples;
    QTRY_VERIFY(m_capture->samples > samples);
    // Fewer samples than spokes, so that a count that is off cannot come full circle.
    samples = m_capture->samples;
    int spoke = wheel->leadingSpoke();
    QTRY_VERIFY(m_capture->samples >= samples + 5);
    QVERIFY(m_capture->samples - samples < ProgressWheel::spokes());
    QCOMPARE(spokesSince(spoke), m_capture->samples - samples);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot sample the screen"_s));
    m_capture->failing = true;
    QTRY_VERIFY(control<QLabel>("Label_Failure")->isVisible());
    spoke = wheel->leadingSpoke();
    QTest::qWait(400);
    QCOMPARE(wheel->leadingSpoke(), spoke);
    m_capture->failing = false;
    QTRY_VERIFY(wheel->leadingSpoke() != spoke);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), u"Start"_s);
    spoke = wheel->leadingSpoke();
    QTest::qWait(400);
    QCOMPARE(wheel->leadingSpoke(), spoke);
}

void TestWindow1::onePaintPerTick_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("changing");

    QTest::newRow("stopped") << false << false;
    QTest::newRow("still screen") << true << false;
    QTest::newRow("changing screen") << true << true;
}

// What changes in a tick reaches the screen in one repaint of the window, and nothing else is
// painted: on a still screen only the wheel's 16x16 pixels, while stopped nothing at all. On the
// real X server, where each repaint also costs a flush to the server.
void TestWindow1::onePaintPerTick()
{
    QFETCH(bool, running);
    QFETCH(bool, changing);

    auto *button = control<QPushButton>("Button_Start");
    const auto inWindow = [this](const char *name) {
        QWidget *widget = control(name);
        return QRect(widget->mapTo(m_window.get(), QPoint()), widget->size());
    };
    m_capture->changing = changing;
    if (running) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), u"Stop"_s);
    }
    // The press and the first sample settle: the button's caption, the wheel shown, the first colour.
    const int settled = m_capture->samples + 2;
    if (running)
        QTRY_VERIFY(m_capture->samples >= settled);
    else
        QTest::qWait(300);
    QCoreApplication::processEvents();

    const int first = m_capture->samples;
    const SolidCapture *capture = m_capture;
    auto recorder = std::make_unique<RepaintRecorder>(m_window.get(), [capture] { return capture->samples; });
    QTest::qWait(1000);
    const QList<int> seen = recorder->repaintStamps;
    const QRegion painted = recorder->painted;
    const int last = m_capture->samples;
    recorder.reset();
    if (running) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), u"Start"_s);
    }
    m_capture->changing = false;

    // One repaint per sample, each after its sample: the counts seen are first + 1, first + 2 ...,
    // up to the last sample, whose repaint may still have been on its way.
    QList<int> expected;
    for (int sample = first + 1; sample <= first + seen.size(); ++sample)
        expected << sample;
    QCOMPARE(seen, expected);
    QVERIFY(seen.size() == last - first || seen.size() == last - first - 1);
    QVERIFY(running ? seen.size() >= 5 : seen.isEmpty());

    if (!running) {
        QVERIFY(painted.isEmpty());
    } else if (!changing) {
        QCOMPARE(painted, QRegion(inWindow("ProgressWheel1")));
    } else {
        QRegion allowed = inWindow("ProgressWheel1");
        for (const char *name : { "Canvas1", "Label_R", "Label_G", "Label_B" })
            allowed += inWindow(name);
        QCOMPARE(painted - allowed, QRegion());
        QVERIFY(painted.contains(inWindow("Canvas1")));
        QVERIFY(painted.contains(inWindow("Label_R")));
    }
}

void TestWindow1::failureLine()
{
    auto *button = control<QPushButton>("Button_Start");
    auto *wheel = control<ProgressWheel>("ProgressWheel1");
    auto *swatch = control<SwatchCanvas>("Canvas1");
    auto *line = control<QLabel>("Label_Failure");
    QVERIFY(line);
    QVERIFY(!line->isVisible());
    const QStringList values { u"Label_R"_s, u"Label_G"_s, u"Label_B"_s };
    const auto shownValues = [this, &values] {
        QStringList texts;
        for (const QString &name : values)
            texts << control<QLabel>(qPrintable(name))->text();
        return texts;
    };

    // While captures fail: no values, no swatch, a wheel that stands still, and the reason.
    m_capture->failing = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot sample the screen"_s));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->text(), m_capture->failureSummary());
    QCOMPARE(line->geometry(), QRect(12, 125, 192, 108));
    QVERIFY(line->wordWrap());
    QCOMPARE(shownValues(), QStringList({ u"-"_s, u"-"_s, u"-"_s }));
    QVERIFY(!swatch->isVisible());
    QCOMPARE(button->text(), u"Stop"_s);
    QVERIFY(wheel->isVisible());
    QVERIFY(!wheel->isSpinning());
    const QImage still = paintedImage(wheel);
    QTest::qWait(300);
    QCOMPARE(paintedImage(wheel), still);

    // The next good sample clears it all.
    m_capture->failing = false;
    QTRY_VERIFY(!line->isVisible());
    QVERIFY(swatch->isVisible());
    QCOMPARE(shownValues(), QStringList({ u"255"_s, u"128"_s, u"0"_s }));
    QVERIFY(wheel->isSpinning());

    // Failing again and then stopping leaves no line behind a stopped sampler.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot sample the screen"_s));
    m_capture->failing = true;
    QTRY_VERIFY(line->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!line->isVisible());
    QVERIFY(!wheel->isVisible());
    m_capture->failing = false;
}

// A screen source that refuses to start (the desktop would not share the screen) delivers nothing
// until Start: the window goes back to Start at once, with the reason on show, and sends nothing.
void TestWindow1::refusedStart()
{
    auto *button = control<QPushButton>("Button_Start");
    auto *wheel = control<ProgressWheel>("ProgressWheel1");
    auto *line = control<QLabel>("Label_Failure");
    const auto *timer = m_window->findChild<QTimer *>(u"Timer_Update"_s);
    QVERIFY(timer);

    m_capture->refusing = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot sample the screen"_s));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(button->text(), u"Start"_s);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), m_capture->failureSummary());
    QVERIFY(!wheel->isVisible());
    QVERIFY(!control<SwatchCanvas>("Canvas1")->isVisible());
    QTRY_VERIFY(!timer->isActive());
    QVERIFY(m_sender->sent.isEmpty());

    // The next Start asks again; this time the source delivers.
    m_capture->refusing = false;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), u"Stop"_s);
    QTRY_VERIFY(!line->isVisible());
    QCOMPARE(control<QLabel>("Label_R")->text(), u"255"_s);
    QVERIFY(!m_sender->sent.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestWindow1::menuTable()
{
    auto *bar = m_window->findChild<MainMenuBar *>();
    QVERIFY(bar);
    QCOMPARE(m_window->menuBar(), bar);

    // name, text, shortcut ("-" for a separator)
    using Item = std::tuple<QString, QString, QKeySequence>;
    const QList<std::pair<std::pair<QString, QString>, QList<Item>>> table {
        { { u"FileMenu"_s, u"&File"_s }, { { u"FileQuit"_s, u"&Quit"_s, QKeySequence(u"Ctrl+Q"_s) } } },
        { { u"EditMenu"_s, u"&Edit"_s },
          { { u"EditUndo"_s, u"&Undo"_s, QKeySequence(u"Ctrl+Z"_s) },
            { u"EditSeparator1"_s, u"-"_s, {} },
            { u"EditCut"_s, u"Cu&t"_s, QKeySequence(u"Ctrl+X"_s) },
            { u"EditCopy"_s, u"&Copy"_s, QKeySequence(u"Ctrl+C"_s) },
            { u"EditPaste"_s, u"&Paste"_s, QKeySequence(u"Ctrl+V"_s) },
            { u"EditClear"_s, u"&Delete"_s, {} },
            { u"EditSeparator2"_s, u"-"_s, {} },
            { u"EditSelectAll"_s, u"Select &All"_s, QKeySequence(u"Ctrl+A"_s) } } },
        { { u"HelpMenu"_s, u"&Help"_s }, {} },
    };

    const QList<QAction *> menus = bar->actions();
    QCOMPARE(menus.size(), table.size());
    for (qsizetype m = 0; m < table.size(); ++m) {
        const auto &[menuId, items] = table.at(m);
        QMenu *menu = menus.at(m)->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), menuId.first);
        QCOMPARE(menu->title(), menuId.second);
        QVERIFY(menus.at(m)->isVisible());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto &[name, text, shortcut] = items.at(i);
            QAction *action = actions.at(i);
            QCOMPARE(action->objectName(), name);
            QVERIFY(action->isVisible());
            if (text == u"-") {
                QVERIFY(action->isSeparator());
                continue;
            }
            QCOMPARE(action->text(), text);
            QCOMPARE(action->shortcut(), shortcut);
        }
    }

    // Nothing in the window takes text, so only Quit has something to act on.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    for (QAction *action : bar->findChild<QMenu *>(u"EditMenu"_s)->actions()) {
        if (!action->isSeparator())
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    }
    auto *quit = bar->findChild<QMenu *>(u"FileMenu"_s)->actions().constFirst();
    QVERIFY(quit->isEnabled());
    QCOMPARE(quit->menuRole(), QAction::QuitRole);
}

void TestWindow1::editItemsFollowFocusedEditor_data()
{
    QTest::addColumn<QString>("text");
    // Typed text can be undone; text set by the program cannot.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("clipboard");
    // Undo, Cut, Copy, Paste, Delete, Select All
    QTest::addColumn<QList<bool>>("enabled");

    QTest::newRow("empty") << QString() << false << false << false << QString()
                           << QList<bool> { false, false, false, false, false, false };
    QTest::newRow("text, nothing selected") << u"abc"_s << true << false << false << QString()
                                            << QList<bool> { true, false, false, false, false, true };
    QTest::newRow("selection") << u"abc"_s << false << true << false << QString()
                               << QList<bool> { false, true, true, false, true, true };
    QTest::newRow("read-only selection") << u"abc"_s << false << true << true << u"x"_s
                                         << QList<bool> { false, false, true, false, false, true };
    QTest::newRow("clipboard text") << QString() << false << false << false << u"x"_s
                                    << QList<bool> { false, false, false, true, false, false };
}

void TestWindow1::editItemsFollowFocusedEditor()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(bool, selectAll);
    QFETCH(bool, readOnly);
    QFETCH(QString, clipboard);
    QFETCH(QList<bool>, enabled);

    QGuiApplication::clipboard()->setText(clipboard);
    QWidget host;
    auto *bar = new MainMenuBar(&host);
    auto *edit = new QLineEdit(&host);
    edit->move(0, 30);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    if (typed)
        QTest::keyClicks(edit, text);
    else
        edit->setText(text);
    QCOMPARE(edit->text(), text);
    edit->setReadOnly(readOnly);
    if (selectAll)
        edit->selectAll();
    Q_EMIT bar->findChild<QMenu *>(u"EditMenu"_s)->aboutToShow();

    const QStringList names { u"EditUndo"_s,  u"EditCut"_s,   u"EditCopy"_s,
                              u"EditPaste"_s, u"EditClear"_s, u"EditSelectAll"_s };
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY2(bar->findChild<QAction *>(names.at(i))->isEnabled() == enabled.at(i),
                 qPrintable(names.at(i)));

    // An enabled item acts on the focused editor.
    if (selectAll && !readOnly) {
        bar->findChild<QAction *>(u"EditClear"_s)->trigger();
        QCOMPARE(edit->text(), QString());
    }
}

// Hiding and showing the window again is no second opening: one keep-awake command per window.
void TestWindow1::openingRunsOnce()
{
    QTRY_COMPARE(keepAwakeStarts(), 1);
    QCOMPARE(m_sender->prepared, 1);
    m_window->hide();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Long enough for a detached shell to start its command.
    QTest::qWait(1000);
    QCOMPARE(keepAwakeStarts(), 1);
    QCOMPARE(m_sender->prepared, 1);
}

QTEST_MAIN(TestWindow1)
#include "tst_window1.moc"
