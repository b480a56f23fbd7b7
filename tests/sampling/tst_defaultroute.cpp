// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "defaultroute.h"

#include <QtTest/qtest.h>

// Which interface's broadcast address the reports go to.
class TestDefaultRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultRoute_data()
    {
        using Routes = QList<Tintora::RouteEntry>;
        QTest::addColumn<Routes>("routes");
        QTest::addColumn<int>("expected");

        // prefix length, unicast, interface index, metric; 0 means no default route
        const Tintora::RouteEntry subnet { 24, true, 2, 0 };
        QTest::newRow("no routes") << Routes {} << 0;
        QTest::newRow("only a subnet route") << Routes { subnet } << 0;
        // The subnet's metric 0 is lower than 600, yet its prefix length of 24 rules it out, which
        // leaves interface 3.
        QTest::newRow("default route") << Routes { subnet, { 0, true, 3, 600 } } << 3;
        QTest::newRow("lowest metric wins") << Routes { { 0, true, 3, 600 }, { 0, true, 2, 100 } } << 2;
        // The first entry has the better metric, 0 against 50, so it would win if the unicast flag
        // were not looked at before the metrics.
        QTest::newRow("unreachable default is no way out")
            << Routes { { 0, false, 0, 0 }, { 0, true, 4, 50 } } << 4;
        QTest::newRow("default without an interface") << Routes { { 0, true, 0, 0 } } << 0;
    }
    void defaultRoute()
    {
        QFETCH(QList<Tintora::RouteEntry>, routes);
        QFETCH(int, expected);
        // No route comes back as an empty optional, which value_or turns into the 0 that the table
        // uses for it.
        QCOMPARE(Tintora::defaultRouteInterface(routes).value_or(0), expected);
    }
};

QTEST_GUILESS_MAIN(TestDefaultRoute)
#include "tst_defaultroute.moc"
