// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colourreport.h"
#include "colourreportparser.h"

#include <QtTest/qtest.h>

using namespace Qt::StringLiterals;

// The bytes on the wire and the texts on screen for a sampled colour, and that every report reads back.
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

    // Every one of the 2^24 colours formats to a report that parses back to it.
    void everyColourRoundTrip()
    {
        for (quint32 rgb = 0; rgb <= 0xffffff; ++rgb) {
            const QRgb colour = 0xff000000u | rgb;
            const QByteArray report = Tintora::colourReport(colour);
            const std::optional<Tintora::ReportColour> back = Tintora::parseColourReport(report);
            const Tintora::ReportColour expected { quint8(qRed(colour)), quint8(qGreen(colour)),
                                                   quint8(qBlue(colour)) };
            if (!back || *back != expected)
                QFAIL(report.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestColourReport)
#include "tst_colourreport.moc"
