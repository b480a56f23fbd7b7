// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pacing of the reports, against a sender that records them and completes each send when the test
// says (a real socket completes before its write returns and cannot be made slow on demand): each copy
// goes out once the one before has completed, the two copies of a report stay a pair, and no tick
// ever runs inside another, however late the completions come.

#include "coloursampler.h"
#include "fixedcolourcapture.h"
#include "recordingsender.h"
#include "samplingconstants.h"

#include <QtCore/qtimer.h>
#include <QtTest/qtest.h>

#include <memory>

using namespace Tintora;
using namespace std::chrono_literals;

namespace {
// Long enough for several ticks of the 125 ms cycle.
constexpr auto SeveralTicks = 1000ms;
// Presses of Start, each with its tick at once, between the timer's ticks.
constexpr auto PressInterval = 180ms;

// The report a FixedColourCapture gives for its nth sample.
QByteArray reportOfSample(int sample)
{
    return QByteArray::number(sample % 256) + ",128,0";
}
} // namespace

class TestReportPacing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_sender = std::make_unique<RecordingSender>();
        auto capture = std::make_unique<FixedColourCapture>();
        m_capture = capture.get();
        m_sampler = std::make_unique<ColourSampler>(std::move(capture), *m_sender);
        m_depth = 0;
        m_deepest = 0;
        m_ticks = 0;
        m_splitPairs = 0;
        // A sample taken between the two copies of a report would split the pair on the wire.
        connect(m_sampler.get(), &ColourSampler::colourSampled, this, [this] {
            if (m_sender->sent.size() % ReportCopiesPerTick != 0)
                ++m_splitPairs;
        });
        // Ticks at the sampling period, as the window's timer gives them, and, from a second source,
        // as a press of Start gives one at once; counting how deep they nest. Qt never runs a timer's
        // handler inside itself, but one source inside another's handler it does.
        m_ticker = std::make_unique<QTimer>();
        m_ticker->setTimerType(Qt::PreciseTimer);
        m_ticker->setInterval(SamplingPeriod);
        connect(m_ticker.get(), &QTimer::timeout, this, &TestReportPacing::countedTick);
        m_presser = std::make_unique<QTimer>();
        m_presser->setInterval(PressInterval);
        connect(m_presser.get(), &QTimer::timeout, this, &TestReportPacing::countedTick);
    }

    void cleanup()
    {
        m_presser.reset();
        m_ticker.reset();
        m_sampler.reset();
        m_sender.reset();
    }

    void copiesFollowCompletions_data()
    {
        QTest::addColumn<std::optional<std::chrono::milliseconds>>("completionDelay");

        QTest::newRow("completion before send returns") << std::optional<std::chrono::milliseconds>();
        QTest::newRow("completion within the tick's period") << std::optional(40ms);
        QTest::newRow("completion after two periods") << std::optional(300ms);
    }
    void copiesFollowCompletions()
    {
        QFETCH(std::optional<std::chrono::milliseconds>, completionDelay);
        m_sender->completionDelay = completionDelay;
        const bool late = completionDelay && *completionDelay > SamplingPeriod / ReportCopiesPerTick;

        m_sampler->setRunning(true);
        m_ticker->start();
        m_presser->start();
        QTest::qWait(int(SeveralTicks.count()));
        m_ticker->stop();
        m_presser->stop();
        // The copies still to go follow their completions, and a tick that fell due meanwhile runs after
        // them.
        QTRY_COMPARE_WITH_TIMEOUT(m_sender->sent.size(), ReportCopiesPerTick * m_capture->samples, 5000);

        QCOMPARE(m_deepest, 1);
        QCOMPARE(m_sender->overlapping, 0);
        QCOMPARE(m_splitPairs, 0);
        // Every sample became one pair of identical reports, in the order of the samples.
        QList<QByteArray> expected;
        for (int sample = 1; sample <= m_capture->samples; ++sample)
            expected << reportOfSample(sample) << reportOfSample(sample);
        QCOMPARE(m_sender->sent, expected);
        QVERIFY(m_ticks >= 10);
        if (!completionDelay) {
            // Nothing waits: every tick samples.
            QCOMPARE(m_capture->samples, m_ticks);
        } else {
            // Ticks that fall due while a pair is handed over run once, after it: a slow network slows
            // the samples down to its pace; the cycle neither stalls nor piles up.
            QVERIFY(m_capture->samples >= 3);
            QVERIFY(m_capture->samples <= m_ticks);
            if (late)
                QVERIFY(m_capture->samples < m_ticks / 2);
        }
    }

    void lateCompletionDefersTheNextTick()
    {
        m_sender->completionDelay = SamplingPeriod * 3;
        m_sampler->setRunning(true);
        m_sampler->tick();
        QCOMPARE(m_capture->samples, 1);
        QCOMPARE(m_sender->sent, QList<QByteArray>({ reportOfSample(1) }));

        // Ticks that fall due before the second copy is handed over run once, after it.
        m_sampler->tick();
        m_sampler->tick();
        QCOMPARE(m_capture->samples, 1);
        QCOMPARE(m_sender->joinAttempts, 1);
        QTRY_COMPARE(m_sender->sent.size(), 2);
        QCOMPARE(m_capture->samples, 2);
        QCOMPARE(m_sender->joinAttempts, 1);
        // The new sample's first copy waits for the completion of the last one.
        QCOMPARE(m_sender->sent.size(), 2);
        QTRY_COMPARE(m_sender->sent.size(), 3);
        QCOMPARE(m_sender->sent.at(2), reportOfSample(2));
        QTRY_COMPARE(m_sender->sent.size(), 4);
        QTest::qWait(int(m_sender->completionDelay->count()) * 2);
        QCOMPARE(m_capture->samples, 2);
        QCOMPARE(m_sender->overlapping, 0);
    }

    void stopLetsTheReportGoOutWhole()
    {
        m_sender->completionDelay = SamplingPeriod;
        m_sampler->setRunning(true);
        m_sampler->tick();
        QCOMPARE(m_sender->sent.size(), 1);
        m_sampler->setRunning(false);
        m_sampler->tick();
        QTRY_COMPARE(m_sender->sent.size(), 2);
        QTest::qWait(int(SamplingPeriod.count()) * 3);
        QCOMPARE(m_sender->sent, QList<QByteArray>({ reportOfSample(1), reportOfSample(1) }));
        QCOMPARE(m_capture->samples, 1);
    }

    void failedSendsCountAsCompleted()
    {
        // A failed send brings no completion; waiting for one would stop the cycle for good.
        m_sender->failing = true;
        m_sampler->setRunning(true);
        m_ticker->start();
        QTRY_VERIFY(m_capture->samples >= 4);
        QCOMPARE(m_capture->samples, m_ticks);
        QVERIFY(m_sender->sent.isEmpty());

        m_sender->failing = false;
        const int failed = m_capture->samples;
        QTRY_VERIFY(m_sender->sent.size() >= 4);
        m_ticker->stop();
        QCOMPARE(m_sender->sent.at(0), reportOfSample(failed + 1));
        QCOMPARE(m_sender->sent.at(1), reportOfSample(failed + 1));
        QCOMPARE(m_deepest, 1);
    }

private:
    void countedTick()
    {
        ++m_ticks;
        ++m_depth;
        m_deepest = std::max(m_deepest, m_depth);
        m_sampler->tick();
        --m_depth;
    }

    std::unique_ptr<RecordingSender> m_sender;
    FixedColourCapture *m_capture = nullptr;
    std::unique_ptr<ColourSampler> m_sampler;
    std::unique_ptr<QTimer> m_ticker;
    std::unique_ptr<QTimer> m_presser;
    int m_ticks = 0;
    int m_depth = 0;
    int m_deepest = 0;
    int m_splitPairs = 0;
};

QTEST_GUILESS_MAIN(TestReportPacing)
#include "tst_reportpacing.moc"
