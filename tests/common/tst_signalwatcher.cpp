// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signalwatcher.h"

#include <QtCore/qregularexpression.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Tintora::SignalWatcher;

namespace {

bool hasDefaultHandler(int signalNumber)
{
    struct sigaction current = {};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

} // namespace

// The self-pipe watcher that tintora-listen and the keep-awake helper end on.
class TestSignalWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalArrivesOnTheEventLoop()
    {
        // Twice: a second watcher after the first is gone must find the pipe closed and make its own.
        for (int round = 0; round < 2; ++round) {
            SignalWatcher watcher;
            QVERIFY(watcher.watch({ SIGUSR1, SIGUSR2 }));
            QVERIFY(!hasDefaultHandler(SIGUSR1));
            QSignalSpy spy(&watcher, &SignalWatcher::signalReceived);
            QCOMPARE(raise(SIGUSR2), 0);
            QVERIFY(spy.wait(5000));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toInt(), SIGUSR2);
        }
        QVERIFY(hasDefaultHandler(SIGUSR1));
        QVERIFY(hasDefaultHandler(SIGUSR2));
    }

    void unknownSignalLeavesDefaults()
    {
        SignalWatcher watcher;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot handle signal"_s));
        // SIGKILL cannot be caught; SIGUSR1 before it must be given back.
        QVERIFY(!watcher.watch({ SIGUSR1, SIGKILL }));
        QVERIFY(hasDefaultHandler(SIGUSR1));
        // The pipe is gone with the failure, so a later watcher can start afresh.
        SignalWatcher second;
        QVERIFY(second.watch({ SIGUSR1 }));
    }

    // With no descriptor left, the pipe cannot be made: the watcher says so and hands the notifier
    // nothing (-1 would make Qt warn about an invalid socket).
    void noDescriptorsLeft()
    {
        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        const int lowestFree = fcntl(STDERR_FILENO, F_DUPFD, 0);
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);

        SignalWatcher watcher;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot create the signal pipe"_s));
        QTest::failOnWarning(QRegularExpression(u"QSocketNotifier"_s));
        const bool watching = watcher.watch({ SIGUSR1 });
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        QVERIFY(!watching);
        QVERIFY(hasDefaultHandler(SIGUSR1));
    }
};

QTEST_GUILESS_MAIN(TestSignalWatcher)
#include "tst_signalwatcher.moc"
