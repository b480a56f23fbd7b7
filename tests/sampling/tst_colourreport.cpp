/*
 * Checks two pure text functions with table-driven cases, without a network or a GUI. Colours go
 * through colourReport, and the same text is rebuilt from valueText of each channel, so datagram
 * and labels cannot drift apart. Routing tables in the layout of Linux's /proc/net/route go
 * through defaultRouteInterface as literal bytes, so the result does not depend on the machine's
 * own routes.
 */
#include "colourreport.h"
#include "routetable.h"

#include <QtTest/qtest.h>

using namespace Qt::StringLiterals;

// The bytes on the wire and the texts on screen for a sampled colour, and where reports are routed.
class TestColourReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void report_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("black is 5 bytes") << qRgb(0, 0, 0) << "0,0,0"_ba;
        QTest::newRow("white is 11 bytes") << qRgb(255, 255, 255) << "255,255,255"_ba;
        QTest::newRow("orange is 9 bytes") << qRgb(255, 128, 0) << "255,128,0"_ba;
        // Same channels as the row above with alpha 0 instead of 255, so the text must not change.
        QTest::newRow("alpha has no effect") << qRgba(255, 128, 0, 0) << "255,128,0"_ba;
        QTest::newRow("no leading zeros") << qRgb(7, 40, 100) << "7,40,100"_ba;
    }
    void report()
    {
        QFETCH(QRgb, colour);
        QFETCH(QByteArray, expected);
        QCOMPARE(Tintora::colourReport(colour), expected);
        // The labels show the same texts that the report carries.
        const QString labels =
            QStringList { Tintora::valueText(qRed(colour)), Tintora::valueText(qGreen(colour)),
                          Tintora::valueText(qBlue(colour)) }
                .join(u',');
        QCOMPARE(labels.toLatin1(), expected);
    }

    void defaultRoute_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("expected");

        const QByteArray header =
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        QTest::newRow("no routes") << header << QString();
        QTest::newRow("empty table") << QByteArray() << QString();
        QTest::newRow("only a subnet route")
            << header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
            << QString();
        QTest::newRow("default route") << header +
                "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                                       << u"wlan0"_s;
        // Both lines are usable defaults; metric 100 beats 600 although it comes second.
        QTest::newRow("lowest metric wins") << header +
                "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                            << u"eth0"_s;
        // Flags are hex bits: 0003 is up (1) plus gateway (2), while 0002 lacks the up bit.
        QTest::newRow("route that is not up")
            << header + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
            << QString();
        QTest::newRow("truncated line") << header + "eth0\t00000000\t0101A8C0\n" << QString();
        // A failed hex conversion in Qt yields 0, so an unchecked "zz" would pass for the default
        // destination.
        QTest::newRow("garbage fields") << header + "eth0\tzz\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                        << QString();
    }
    void defaultRoute()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, expected);
        QCOMPARE(Tintora::defaultRouteInterface(table).value_or(QString()), expected);
    }
};

QTEST_GUILESS_MAIN(TestColourReport)
#include "tst_colourreport.moc"
