// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "failurerun.h"
#include "forwardpacer.h"

#include <QtTest/qtest.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One step of a script: at `atMs`, either a report of `colour` comes in ("offer"), or the route's timer
// fires ("due"); the pacer's answer is written the way the summary counts it.
struct Step
{
    int atMs;
    QString event; // "offer" or "due"
    ForwardColour colour;
    // offer: "send", "repeat", "held", "held, replaced", "repeat, replaced";
    // due: "send", "keep-alive" or "nothing".
    QString expected;
    bool delivered = true;
};

const ForwardColour Red { 255, 0, 0 };
const ForwardColour Green { 0, 255, 0 };
const ForwardColour Blue { 0, 0, 255 };

QString describe(const ForwardPacer::Offer &offer)
{
    QString text;
    switch (offer.action) {
    case ForwardPacer::Action::Send:
        text = u"send"_s;
        break;
    case ForwardPacer::Action::Repeat:
        text = u"repeat"_s;
        break;
    case ForwardPacer::Action::Held:
        text = u"held"_s;
        break;
    }
    return offer.replacedHeld ? text + u", replaced"_s : text;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestForwardPacer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pacing_data();
    void pacing();
    void nextDue();
    void failureRun();
};

void TestForwardPacer::pacing_data()
{
    // 100 ms minimum interval, keep-alive after 1000 ms unless said otherwise.
    QTest::addColumn<int>("keepAliveMs");
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("first colour goes at once, its repeats not")
        << 1000
        << QList<Step> { { 0, u"offer"_s, Red, u"send"_s },
                         { 125, u"offer"_s, Red, u"repeat"_s },
                         { 250, u"offer"_s, Red, u"repeat"_s },
                         { 375, u"offer"_s, Green, u"send"_s } };
    QTest::newRow("a change within the interval waits, and the latest wins")
        << 1000
        << QList<Step> { { 0, u"offer"_s, Red, u"send"_s },
                         { 30, u"offer"_s, Green, u"held"_s },
                         { 60, u"offer"_s, Blue, u"held, replaced"_s },
                         { 70, u"offer"_s, Blue, u"repeat"_s },
                         { 99, u"due"_s, {}, u"nothing"_s },
                         { 100, u"due"_s, Blue, u"send"_s },
                         { 150, u"offer"_s, Blue, u"repeat"_s } };
    QTest::newRow("going back within the interval sends nothing")
        << 1000
        << QList<Step> { { 0, u"offer"_s, Red, u"send"_s },
                         { 40, u"offer"_s, Green, u"held"_s },
                         { 80, u"offer"_s, Red, u"repeat, replaced"_s },
                         { 100, u"due"_s, {}, u"nothing"_s } };
    QTest::newRow("exactly the interval later goes at once")
        << 1000 << QList<Step> { { 0, u"offer"_s, Red, u"send"_s }, { 100, u"offer"_s, Green, u"send"_s } };
    QTest::newRow("keep-alive on a still screen, counted from the last update")
        << 1000
        << QList<Step> { { 0, u"offer"_s, Red, u"send"_s },         { 500, u"offer"_s, Red, u"repeat"_s },
                         { 999, u"due"_s, {}, u"nothing"_s },       { 1000, u"due"_s, Red, u"keep-alive"_s },
                         { 1500, u"offer"_s, Green, u"send"_s },    { 2499, u"due"_s, {}, u"nothing"_s },
                         { 2500, u"due"_s, Green, u"keep-alive"_s } };
    QTest::newRow("no keep-alive without a period")
        << -1 << QList<Step> { { 0, u"offer"_s, Red, u"send"_s }, { 60000, u"due"_s, {}, u"nothing"_s } };
    QTest::newRow("a failed update is tried again with the next report, and no keep-alive before")
        << 1000
        << QList<Step> { { 0, u"offer"_s, Red, u"send"_s, false }, { 50, u"offer"_s, Red, u"held"_s },
                         { 100, u"due"_s, Red, u"send"_s, false }, { 2000, u"due"_s, {}, u"nothing"_s },
                         { 2000, u"offer"_s, Red, u"send"_s },     { 2125, u"offer"_s, Red, u"repeat"_s } };
}

void TestForwardPacer::pacing()
{
    QFETCH(int, keepAliveMs);
    QFETCH(QList<Step>, steps);

    ForwardPacer pacer(100ms,
                       keepAliveMs < 0
                           ? std::nullopt
                           : std::optional<ForwardPacer::Time>(std::chrono::milliseconds(keepAliveMs)));
    for (const Step &step : steps) {
        const ForwardPacer::Time now = std::chrono::milliseconds(step.atMs);
        const QByteArray where = u"at %1 ms"_s.arg(step.atMs).toUtf8();
        if (step.event == u"offer"_s) {
            const ForwardPacer::Offer offer = pacer.offer(step.colour, now);
            QVERIFY2(describe(offer) == step.expected, where + ": " + describe(offer).toUtf8());
            if (offer.action == ForwardPacer::Action::Send)
                pacer.sent(step.colour, now, step.delivered);
            continue;
        }
        const std::optional<ForwardPacer::Due> due = pacer.takeDue(now);
        const QString got = !due ? u"nothing"_s : due->keepAlive ? u"keep-alive"_s : u"send"_s;
        QVERIFY2(got == step.expected, where + ": " + got.toUtf8());
        if (due) {
            QVERIFY2(due->colour == step.colour, where);
            pacer.sent(due->colour, now, step.delivered);
        }
    }
}

void TestForwardPacer::nextDue()
{
    ForwardPacer pacer(100ms, 1000ms);
    QVERIFY(!pacer.nextDue());
    QCOMPARE(pacer.offer(Red, 5ms).action, ForwardPacer::Action::Send);
    pacer.sent(Red, 5ms, true);
    QCOMPARE(pacer.nextDue(), ForwardPacer::Time(1005ms));
    QCOMPARE(pacer.offer(Green, 20ms).action, ForwardPacer::Action::Held);
    // The held colour goes first, when the interval is up.
    QCOMPARE(pacer.nextDue(), ForwardPacer::Time(105ms));
}

void TestForwardPacer::failureRun()
{
    FailureRun run(3s);
    QVERIFY(!run.succeeded(0s));
    QVERIFY(run.failed(1s)); // the first failure is worth a warning
    QVERIFY(!run.failed(2s)); // the rest of the run is not
    QVERIFY(!run.succeeded(4s)); // too soon after the last failure: a refusal shows only on a later send
    QVERIFY(!run.failed(4500ms));
    QVERIFY(run.failing());
    QVERIFY(run.succeeded(7500ms)); // quiet long enough: the run is over
    QVERIFY(!run.failing());
    QVERIFY(!run.succeeded(8s));
    QVERIFY(run.failed(9s)); // a new run

    FailureRun immediate(0s);
    QVERIFY(immediate.failed(1s));
    QVERIFY(immediate.succeeded(1s));
}

QTEST_GUILESS_MAIN(TestForwardPacer)
#include "tst_forwardpacer.moc"
