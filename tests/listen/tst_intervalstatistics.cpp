#include "intervalstatistics.h"
#include "listenconstants.h"
#include "ticktracker.h"

#include <QtTest/qtest.h>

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
    void ticks_data();
    void ticks();
    void sendersKeepTheirOwnTicks();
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
    QVERIFY(!summariseIntervals({}, TickIntervalPercentile));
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
    QCOMPARE(tracker.intervalsMs(), intervals);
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
    QCOMPARE(tracker.intervalsMs(), (std::vector<double> { 125, 200 }));
}

QTEST_GUILESS_MAIN(TestIntervalStatistics)
#include "tst_intervalstatistics.moc"
