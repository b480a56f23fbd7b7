#include "colourreport.h"
#include "defaultroute.h"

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
        using Routes = QList<Tintora::RouteEntry>;
        QTest::addColumn<Routes>("routes");
        QTest::addColumn<int>("expected");

        // prefix length, unicast, interface index, metric; 0 means no default route
        const Tintora::RouteEntry subnet { 24, true, 2, 0 };
        QTest::newRow("no routes") << Routes {} << 0;
        QTest::newRow("only a subnet route") << Routes { subnet } << 0;
        QTest::newRow("default route") << Routes { subnet, { 0, true, 3, 600 } } << 3;
        QTest::newRow("lowest metric wins") << Routes { { 0, true, 3, 600 }, { 0, true, 2, 100 } } << 2;
        QTest::newRow("unreachable default is no way out")
            << Routes { { 0, false, 0, 0 }, { 0, true, 4, 50 } } << 4;
        QTest::newRow("default without an interface") << Routes { { 0, true, 0, 0 } } << 0;
    }
    void defaultRoute()
    {
        QFETCH(QList<Tintora::RouteEntry>, routes);
        QFETCH(int, expected);
        QCOMPARE(Tintora::defaultRouteInterface(routes).value_or(0), expected);
    }
};

QTEST_GUILESS_MAIN(TestColourReport)
#include "tst_colourreport.moc"
