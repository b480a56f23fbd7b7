// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colourreportparser.h"
#include "testprinters.h"

#include <QtTest/qtest.h>

#include <optional>

using namespace Tintora;

Q_DECLARE_METATYPE(std::optional<ReportColour>)

namespace {

QByteArray bytes(const char *data, qsizetype size)
{
    return QByteArray(data, size);
}

} // namespace

class TestColourReportParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void formatRoundTrip_data();
    void formatRoundTrip();
};

void TestColourReportParser::parse_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<std::optional<ReportColour>>("expected");
    const std::optional<ReportColour> malformed;

    QTest::newRow("orange") << QByteArray("255,128,0") << std::optional(ReportColour { 255, 128, 0 });
    QTest::newRow("black, shortest") << QByteArray("0,0,0") << std::optional(ReportColour { 0, 0, 0 });
    QTest::newRow("white, longest") << QByteArray("255,255,255")
                                    << std::optional(ReportColour { 255, 255, 255 });
    QTest::newRow("one and two digits") << QByteArray("9,10,99") << std::optional(ReportColour { 9, 10, 99 });

    QTest::newRow("leading zero") << QByteArray("01,2,3") << malformed;
    QTest::newRow("double zero") << QByteArray("00,0,0") << malformed;
    QTest::newRow("leading zero last") << QByteArray("1,2,003") << malformed;
    QTest::newRow("plus sign") << QByteArray("+1,2,3") << malformed;
    QTest::newRow("minus sign") << QByteArray("1,-2,3") << malformed;
    QTest::newRow("minus zero") << QByteArray("-0,0,0") << malformed;
    QTest::newRow("space after comma") << QByteArray("1, 2,3") << malformed;
    QTest::newRow("leading space") << QByteArray(" 1,2,3") << malformed;
    QTest::newRow("trailing space") << QByteArray("1,2,3 ") << malformed;
    QTest::newRow("256") << QByteArray("256,0,0") << malformed;
    QTest::newRow("999 last") << QByteArray("0,0,999") << malformed;
    QTest::newRow("1000") << QByteArray("1000,0,0") << malformed;
    QTest::newRow("empty") << QByteArray() << malformed;
    QTest::newRow("trailing comma") << QByteArray("1,2,3,") << malformed;
    QTest::newRow("leading comma") << QByteArray(",1,2,3") << malformed;
    QTest::newRow("double comma") << QByteArray("1,,2,3") << malformed;
    QTest::newRow("empty field") << QByteArray("1,,3") << malformed;
    QTest::newRow("two fields") << QByteArray("10,20") << malformed;
    QTest::newRow("four fields") << QByteArray("1,2,3,4") << malformed;
    QTest::newRow("embedded NUL") << bytes("1,2\0,3", 6) << malformed;
    QTest::newRow("trailing NUL") << bytes("1,2,3\0", 6) << malformed;
    QTest::newRow("newline terminator") << QByteArray("1,2,3\n") << malformed;
    QTest::newRow("CRLF terminator") << QByteArray("1,2,3\r\n") << malformed;
    QTest::newRow("semicolons") << QByteArray("1;2;3") << malformed;
    QTest::newRow("hex") << QByteArray("0x1,2,3") << malformed;
    QTest::newRow("decimal point") << QByteArray("1.0,2,3") << malformed;
    QTest::newRow("full-width digit") << QByteArray("1,2,\xef\xbc\x93") << malformed;
    QTest::newRow("very long") << QByteArray(4096, '1') << malformed;
    QTest::newRow("valid report repeated") << QByteArray("1,2,31,2,3") << malformed;
}

void TestColourReportParser::parse()
{
    QFETCH(QByteArray, datagram);
    QFETCH(std::optional<ReportColour>, expected);

    const std::optional<ReportColour> colour = parseColourReport(datagram);
    QCOMPARE(colour, expected);
}

void TestColourReportParser::formatRoundTrip_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("orange") << QByteArray("255,128,0");
    QTest::newRow("black") << QByteArray("0,0,0");
    QTest::newRow("white") << QByteArray("255,255,255");
    QTest::newRow("mixed widths") << QByteArray("7,42,100");
}

void TestColourReportParser::formatRoundTrip()
{
    QFETCH(QByteArray, report);
    const std::optional<ReportColour> colour = parseColourReport(report);
    QVERIFY(colour);
    QCOMPARE(formatColourReport(*colour), report);
}

QTEST_GUILESS_MAIN(TestColourReportParser)
#include "tst_colourreportparser.moc"
