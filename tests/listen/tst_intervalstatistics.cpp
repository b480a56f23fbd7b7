// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "intervalreservoir.h"
#include "intervalstatistics.h"
#include "receiveconstants.h"
#include "ticktracker.h"

#include <QtTest/qtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Tintora::Listen;
using Tintora::ReportColour;
using namespace std::chrono_literals;

class TestIntervalStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statistics_data();
    void statistics();
    void noIntervals();
    void reservoir_data();
    void reservoir();
    void ticks_data();
    void ticks();
    void sendersKeepTheirOwnTicks();
    void quietSendersAreForgotten();
    void followedSendersAreCapped();
};

void TestIntervalStatistics::statistics_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("p99");

    QTest::newRow("one value") << std::vector<double> { 125 } << 125.0 << 125.0;
    QTest::newRow("two values: mean of the middle") << std::vector<double> { 124, 126 } << 125.0 << 126.0;
    QTest::newRow("odd count, unsorted") << std::vector<double> { 130, 120, 125 } << 125.0 << 130.0;
    QTest::newRow("even count, unsorted") << std::vector<double> { 4, 1, 3, 2 } << 2.5 << 4.0;
    QTest::newRow("all equal") << std::vector<double>(7, 125) << 125.0 << 125.0;

    // 1..100: rank ceil(0.99 * 100) = 99, not 100, and the median lies between 50 and 51.
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred.push_back(i);
    QTest::newRow("1 to 100") << hundred << 50.5 << 99.0;

    // 1..101: rank ceil(99.99) = 100.
    std::vector<double> hundredOne = hundred;
    hundredOne.push_back(101);
    QTest::newRow("1 to 101") << hundredOne << 51.0 << 100.0;

    // One late tick in 100 shows in neither figure; two in 100 reach the 99th percentile.
    std::vector<double> oneLate(99, 125);
    oneLate.push_back(250);
    QTest::newRow("one outlier in 100") << oneLate << 125.0 << 125.0;
    std::vector<double> twoLate(98, 125);
    twoLate.insert(twoLate.begin() + 10, { 250, 250 });
    QTest::newRow("two outliers in 100") << twoLate << 125.0 << 250.0;
}

void TestIntervalStatistics::statistics()
{
    QFETCH(std::vector<double>, values);
    QFETCH(double, median);
    QFETCH(double, p99);

    QCOMPARE(Tintora::Listen::median(values), median);
    QCOMPARE(nearestRankPercentile(values, TickIntervalPercentile), p99);
    const std::optional<IntervalSummary> summary = summariseIntervals(values, TickIntervalPercentile);
    QVERIFY(summary);
    QCOMPARE(summary->count, qsizetype(values.size()));
    QCOMPARE(summary->median, median);
    QCOMPARE(summary->percentile, p99);
}

void TestIntervalStatistics::noIntervals()
{
    QVERIFY(!summariseIntervals(std::span<const double>(), TickIntervalPercentile));
    QVERIFY(!summariseIntervals(IntervalReservoir(4), TickIntervalPercentile));
}

namespace {

// n values around 125 ms with a late tick now and then, in no order: i * 7919 mod n visits every i.
std::vector<double> cadence(int n)
{
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        const int k = int((qint64(i) * 7919) % n);
        values.push_back(k % 97 == 0 ? 250.0 + k % 13 : 120.0 + (k % 1000) / 100.0);
    }
    return values;
}

} // namespace

void TestIntervalStatistics::reservoir_data()
{
    QTest::addColumn<qsizetype>("capacity");
    QTest::addColumn<std::vector<double>>("values");

    QTest::newRow("one value") << qsizetype(8) << std::vector<double> { 125 };
    QTest::newRow("below the capacity") << qsizetype(8) << std::vector<double> { 130, 120, 125, 250, 124 };
    QTest::newRow("exactly the capacity") << qsizetype(4) << std::vector<double> { 4, 1, 3, 2 };
    QTest::newRow("one over the capacity") << qsizetype(4) << std::vector<double> { 4, 1, 3, 2, 5 };
    QTest::newRow("4 h 33 min of one sender's ticks: the summary's whole capacity")
        << TickIntervalSampleSize << cadence(int(TickIntervalSampleSize));
    QTest::newRow("far over the capacity") << qsizetype(4096) << cadence(200000);
}

// Below its capacity the reservoir is every value, so the summary is exact; above it the sample stays at
// its capacity, holds only values given, comes out the same every time, and its percentiles are near the
// whole set's.
void TestIntervalStatistics::reservoir()
{
    QFETCH(qsizetype, capacity);
    QFETCH(std::vector<double>, values);

    IntervalReservoir reservoir(capacity);
    IntervalReservoir again(capacity);
    for (const double value : values) {
        reservoir.add(value);
        again.add(value);
    }
    const std::span<const double> sample = reservoir.sample();
    QCOMPARE(reservoir.count(), qsizetype(values.size()));
    QVERIFY(std::equal(sample.begin(), sample.end(), again.sample().begin(), again.sample().end()));
    const std::optional<IntervalSummary> whole = summariseIntervals(values, TickIntervalPercentile);
    const std::optional<IntervalSummary> summary = summariseIntervals(reservoir, TickIntervalPercentile);
    QVERIFY(whole && summary);
    QCOMPARE(summary->count, whole->count);
    if (qsizetype(values.size()) <= capacity) {
        QCOMPARE(std::vector<double>(sample.begin(), sample.end()), values);
        QCOMPARE(summary->median, whole->median);
        QCOMPARE(summary->percentile, whole->percentile);
        return;
    }
    QCOMPARE(qsizetype(sample.size()), capacity);
    std::vector<double> given = values;
    std::sort(given.begin(), given.end());
    for (const double value : sample)
        QVERIFY(std::binary_search(given.begin(), given.end(), value));
    if (capacity < 1000)
        return;
    // Ranks, not values: the sample's median and p99 sit within a percent of the whole set's ranks.
    const auto rankOf = [&given](double value) {
        return double(std::lower_bound(given.begin(), given.end(), value) - given.begin()) /
            double(given.size());
    };
    const auto rankUpTo = [&given](double value) {
        return double(std::upper_bound(given.begin(), given.end(), value) - given.begin()) /
            double(given.size());
    };
    QVERIFY2(rankOf(summary->median) <= 0.51 && rankUpTo(summary->median) >= 0.49,
             qPrintable(QString::number(summary->median)));
    QVERIFY2(rankOf(summary->percentile) <= 1.00 && rankUpTo(summary->percentile) >= 0.98,
             qPrintable(QString::number(summary->percentile)));
}

struct Arrival
{
    ReportColour colour;
    std::chrono::milliseconds time;
};

void TestIntervalStatistics::ticks_data()
{
    QTest::addColumn<std::vector<Arrival>>("arrivals");
    QTest::addColumn<std::vector<bool>>("tickStarts");
    QTest::addColumn<std::vector<double>>("intervals");

    const ReportColour red { 255, 0, 0 };
    const ReportColour blue { 0, 0, 255 };

    QTest::newRow("pairs every 125 ms")
        << std::vector<Arrival> { { red, 0ms },    { red, 1ms },   { blue, 125ms },
                                  { blue, 126ms }, { red, 250ms }, { red, 251ms } }
        << std::vector<bool> { true, false, true, false, true, false } << std::vector<double> { 125, 125 };
    // A still screen: every tick carries the same colour, only the gap tells them apart.
    QTest::newRow("still screen")
        << std::vector<Arrival> { { red, 0ms }, { red, 2ms }, { red, 125ms }, { red, 127ms }, { red, 250ms } }
        << std::vector<bool> { true, false, true, false, true } << std::vector<double> { 125, 125 };
    QTest::newRow("second copy lost")
        << std::vector<Arrival> { { red, 0ms }, { red, 1ms }, { red, 125ms }, { red, 250ms }, { red, 251ms } }
        << std::vector<bool> { true, false, true, true, false } << std::vector<double> { 125, 125 };
    QTest::newRow("whole tick lost")
        << std::vector<Arrival> { { red, 0ms }, { red, 1ms }, { blue, 250ms }, { blue, 251ms } }
        << std::vector<bool> { true, false, true, false } << std::vector<double> { 250 };
    // Within the window but a different colour: two samples close together, two ticks.
    QTest::newRow("new colour within the window")
        << std::vector<Arrival> { { red, 0ms }, { blue, 10ms } } << std::vector<bool> { true, true }
        << std::vector<double> { 10 };
    // The window counts from the tick's first report, so copies cannot chain a tick forever.
    QTest::newRow("window from the tick start")
        << std::vector<Arrival> { { red, 0ms }, { red, 40ms }, { red, 80ms }, { red, 90ms } }
        << std::vector<bool> { true, false, true, false } << std::vector<double> { 80 };
    // A late tick close behind the previous one, as a sender's timer catches up on a busy machine: a
    // tick holds two copies at most, so the pairs stay apart.
    QTest::newRow("late tick within the window")
        << std::vector<Arrival> { { red, 0ms }, { red, 1ms }, { red, 20ms }, { red, 21ms }, { red, 125ms } }
        << std::vector<bool> { true, false, true, false, true } << std::vector<double> { 20, 105 };
    QTest::newRow("a third copy starts a tick")
        << std::vector<Arrival> { { red, 0ms }, { red, 1ms }, { red, 2ms } }
        << std::vector<bool> { true, false, true } << std::vector<double> { 2 };
    // A sender held up between its two copies, as on a busy machine: still one tick.
    QTest::newRow("second copy late")
        << std::vector<Arrival> { { red, 0ms }, { red, 70ms }, { red, 125ms }, { red, 126ms } }
        << std::vector<bool> { true, false, true, false } << std::vector<double> { 125 };
    QTest::newRow("window edge") << std::vector<Arrival> { { red, 0ms }, { red, 99ms }, { red, 199ms } }
                                 << std::vector<bool> { true, false, true } << std::vector<double> { 199 };
    QTest::newRow("exactly at the window starts a tick")
        << std::vector<Arrival> { { red, 0ms }, { red, 100ms } } << std::vector<bool> { true, true }
        << std::vector<double> { 100 };
}

void TestIntervalStatistics::ticks()
{
    QFETCH(std::vector<Arrival>, arrivals);
    QFETCH(std::vector<bool>, tickStarts);
    QFETCH(std::vector<double>, intervals);

    TickTracker tracker(SameTickWindow);
    std::vector<bool> starts;
    for (const Arrival &arrival : arrivals)
        starts.push_back(tracker.addReport(QStringLiteral("10.77.0.1:8345"), arrival.colour, arrival.time));
    QCOMPARE(starts, tickStarts);
    const std::span<const double> kept = tracker.intervalsMs().sample();
    QCOMPARE(std::vector<double>(kept.begin(), kept.end()), intervals);
    QCOMPARE(tracker.tickCount(), qsizetype(std::count(tickStarts.begin(), tickStarts.end(), true)));
}

// Two senders interleaved: each has its own pairs and its own cadence.
void TestIntervalStatistics::sendersKeepTheirOwnTicks()
{
    const QString a = QStringLiteral("10.77.0.1:8345");
    const QString b = QStringLiteral("10.77.0.3:8345");
    const ReportColour grey { 128, 128, 128 };
    TickTracker tracker(SameTickWindow);
    QVERIFY(tracker.addReport(a, grey, 0ms));
    QVERIFY(tracker.addReport(b, grey, 1ms));
    QVERIFY(!tracker.addReport(a, grey, 2ms));
    QVERIFY(!tracker.addReport(b, grey, 3ms));
    QVERIFY(tracker.addReport(a, grey, 125ms));
    QVERIFY(tracker.addReport(b, grey, 201ms));
    QCOMPARE(tracker.tickCount(), 4);
    const std::span<const double> kept = tracker.intervalsMs().sample();
    QCOMPARE(std::vector<double>(kept.begin(), kept.end()), (std::vector<double> { 125, 200 }));
}

// A pause shorter than SenderForgetAfter is an interval; a longer one is not, whether or not the table was
// swept meanwhile: the sender's next report starts a tick, as any first report does. The sweep, at most
// once per SenderForgetAfter, takes out the senders quiet that long.
void TestIntervalStatistics::quietSendersAreForgotten()
{
    static_assert(SenderForgetAfter == 30s, "the times below are laid out around it");
    const QString a = QStringLiteral("10.77.0.1:8345");
    const QString b = QStringLiteral("10.77.0.3:8345");
    const ReportColour grey { 128, 128, 128 };
    TickTracker tracker(SameTickWindow);
    QVERIFY(tracker.addReport(a, grey, 0ms));
    QVERIFY(tracker.addReport(b, grey, 0ms));
    QVERIFY(tracker.addReport(a, grey, 125ms));
    QVERIFY(tracker.addReport(b, grey, 24000ms));
    // The first sweep: a has been quiet for 29875 ms, so it stays.
    QVERIFY(tracker.addReport(b, grey, 30000ms));
    QCOMPARE(tracker.senderCount(), 2);
    // a after 31075 ms: forgotten, though the sweep passed it over.
    QVERIFY(tracker.addReport(a, grey, 31200ms));
    QVERIFY(!tracker.addReport(a, grey, 31201ms));
    // The next sweep takes b out.
    QVERIFY(tracker.addReport(a, grey, 60600ms));
    QCOMPARE(tracker.senderCount(), 1);
    QCOMPARE(tracker.tickCount(), 7);
    const std::span<const double> kept = tracker.intervalsMs().sample();
    QCOMPARE(std::vector<double>(kept.begin(), kept.end()),
             (std::vector<double> { 125, 24000, 6000, 29400 }));
}

// A flood of made-up senders: the table stops at its size, the sender followed from before keeps its
// ticks, each report of a sender beyond it counts as a tick, and room comes back once the flood is quiet.
void TestIntervalStatistics::followedSendersAreCapped()
{
    constexpr qsizetype cap = 16;
    const QString tintora = QStringLiteral("10.77.0.1:8345");
    const ReportColour grey { 128, 128, 128 };
    const ReportColour blue { 0, 0, 255 };
    TickTracker tracker(SameTickWindow, cap);
    QVERIFY(tracker.addReport(tintora, grey, 0ms));
    QVERIFY(!tracker.addReport(tintora, grey, 1ms));
    for (int i = 0; i < 1000; ++i) {
        const QString made = QStringLiteral("10.78.%1.%2:%3").arg(i / 256).arg(i % 256).arg(20000 + i);
        // Twice, as a real sender's pair: beyond the cap the second counts as a tick too.
        const bool first = tracker.addReport(made, blue, 2ms);
        const bool second = tracker.addReport(made, blue, 3ms);
        QVERIFY(first);
        QCOMPARE(second, i >= cap - 1);
    }
    QCOMPARE(tracker.senderCount(), cap);
    QCOMPARE(tracker.unfollowedReports(), 2 * (1000 - (cap - 1)));
    QVERIFY(tracker.addReport(tintora, grey, 125ms));
    QVERIFY(!tracker.addReport(tintora, grey, 126ms));
    // The flood is over; Tintora goes on. Once the made-up senders are forgotten, a new one is followed.
    std::chrono::milliseconds time = 125ms;
    // A sweep comes once per SenderForgetAfter, so the made-up senders are gone after twice that at most.
    while (time < 2 * SenderForgetAfter) {
        time += 125ms;
        QVERIFY(tracker.addReport(tintora, grey, time));
    }
    QCOMPARE(tracker.senderCount(), 1);
    const QString late = QStringLiteral("10.77.0.3:8345");
    QVERIFY(tracker.addReport(late, grey, time + 1ms));
    QVERIFY(!tracker.addReport(late, grey, time + 2ms));
    QCOMPARE(tracker.intervalsMs().count(), qsizetype(time / 125ms));
}

QTEST_GUILESS_MAIN(TestIntervalStatistics)
#include "tst_intervalstatistics.moc"
