// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "listensummary.h"
#include "receiveconstants.h"
#include "reportprinter.h"

#include <QtCore/qjsonarray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qtimezone.h>
#include <QtTest/qtest.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

namespace {

// A fixed moment with a fixed offset, so that the lines do not depend on the machine's zone.
const DatagramOrigin Origin { QDateTime(QDate(2024, 5, 1), QTime(14, 3, 22, 125), QTimeZone(7200)),
                              u"10.77.0.1"_s, 8345 };

// Takes one printed line and gives back its JSON object. Exactly one newline, at the end, is
// required, so that a reader can split the output by lines.
QJsonObject parseJsonLine(const QByteArray &line)
{
    // QVERIFY and QCOMPARE return without a value when they fail, which a function with a result
    // cannot do. The lambda gives them a void body; by default the failure is recorded and
    // parseJsonLine() goes on.
    [&] { QVERIFY(line.endsWith('\n') && line.count('\n') == 1); }();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    [&] { QCOMPARE(error.error, QJsonParseError::NoError); }();
    return document.object();
}

// True for any byte outside printable ASCII, 0x20 to 0x7e. That includes bytes from 0x80 up, such
// as 0x9b, which some terminals take as the start of a control sequence.
bool hasControlBytes(QByteArrayView text)
{
    for (const char c : text) {
        if (uchar(c) < 0x20 || uchar(c) >= 0x7f)
            return true;
    }
    return false;
}

} // namespace

// ReportPrinter returns its lines as bytes, so the slots check them without a terminal or a
// socket. The format and the wish for swatches are fixed in its constructor. Text is compared
// literally, while JSON goes through parseJsonLine() and is read by key.
class TestReportPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textReport();
    void swatchOnlyWhenAsked();
    void trueColourDetection_data();
    void trueColourDetection();
    void jsonReport();
    void malformedText_data();
    void malformedText();
    void malformedJson();
    void summaryText();
    void summaryWithoutFigures();
    void summaryJson();
    void summaryForwards();
};

void TestReportPrinter::textReport()
{
    const ReportPrinter printer(ReportPrinter::Format::Text, false);
    // The time has three digits for milliseconds and no offset. The last argument leaves no trace
    // in text; in jsonReport() it comes out as tick_start.
    QCOMPARE(printer.reportLine(Origin, { 255, 128, 0 }, true), "14:03:22.125  10.77.0.1:8345  255,128,0\n");
}

void TestReportPrinter::swatchOnlyWhenAsked()
{
    const ReportPrinter printer(ReportPrinter::Format::Text, true);
    // 48;2;255;128;0 sets the background to the reported colour, four spaces show it, and 0m
    // resets it before the newline, so that the colour does not run into the next line.
    QCOMPARE(printer.reportLine(Origin, { 255, 128, 0 }, true),
             "14:03:22.125  10.77.0.1:8345  255,128,0  \x1b[48;2;255;128;0m    \x1b[0m\n");
}

// Both must hold, a known colorTerm value and a terminal: truecolor into a pipe gives false. An
// empty value stands for an unset variable.
void TestReportPrinter::trueColourDetection_data()
{
    QTest::addColumn<QByteArray>("colorTerm");
    QTest::addColumn<bool>("isTty");
    QTest::addColumn<bool>("expected");
    QTest::newRow("truecolor tty") << QByteArray("truecolor") << true << true;
    QTest::newRow("24bit tty") << QByteArray("24bit") << true << true;
    QTest::newRow("truecolor into a pipe") << QByteArray("truecolor") << false << false;
    QTest::newRow("unset") << QByteArray() << true << false;
    QTest::newRow("other value") << QByteArray("yes") << true << false;
}

void TestReportPrinter::trueColourDetection()
{
    QFETCH(QByteArray, colorTerm);
    QFETCH(bool, isTty);
    QFETCH(bool, expected);
    QCOMPARE(ReportPrinter::terminalHasTrueColour(colorTerm, isTty), expected);
}

void TestReportPrinter::jsonReport()
{
    // Swatches never go into JSON, even when asked for.
    const ReportPrinter printer(ReportPrinter::Format::Json, true);
    const QJsonObject object = parseJsonLine(printer.reportLine(Origin, { 255, 128, 0 }, false));
    QCOMPARE(object.value(u"time"_s).toString(), u"2024-05-01T14:03:22.125+02:00"_s);
    QCOMPARE(object.value(u"from"_s).toString(), u"10.77.0.1"_s);
    QCOMPARE(object.value(u"port"_s).toInt(), 8345);
    QCOMPARE(object.value(u"red"_s).toInt(), 255);
    QCOMPARE(object.value(u"green"_s).toInt(), 128);
    QCOMPARE(object.value(u"blue"_s).toInt(), 0);
    // The fallback true differs from the expected false, so a missing tick_start key fails here
    // and does not pass as false.
    QCOMPARE(object.value(u"tick_start"_s).toBool(true), false);
}

void TestReportPrinter::malformedText_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("line");
    // The terminator counts: 1,2,3 and the newline are 6 bytes. Shown as \x0a, it cannot break the
    // output line in two.
    QTest::newRow("newline terminator") << QByteArray("1,2,3\n")
                                        << QByteArray("14:03:22.125  10.77.0.1:8345  malformed, 6 bytes: "
                                                      "\"1,2,3\\x0a\"\n");
    // Holds sequences that would set a window title and clear the screen. The 17 bytes are counted
    // before escaping. Quote and backslash are escaped too, so that the end of the quoted text
    // stays unambiguous.
    QTest::newRow("terminal attack") << QByteArray("\x1b]2;owned\x07\x1b[2J\x9b\"\\")
                                     << QByteArray("14:03:22.125  10.77.0.1:8345  malformed, 17 bytes: "
                                                   "\"\\x1b]2;owned\\x07\\x1b[2J\\x9b\\\"\\\\\"\n");
    // The limit counts datagram bytes, not printed characters: 64 escape bytes become 256
    // characters, while the size still says 1000. The literal 64 in the text must change along
    // with MaxShownDatagramBytes.
    QTest::newRow("long") << QByteArray(1000, '\x1b')
                          << QByteArray("14:03:22.125  10.77.0.1:8345  malformed, 1000 bytes: \"") +
            QByteArray("\\x1b").repeated(MaxShownDatagramBytes) + "\" (first 64 shown)\n";
}

void TestReportPrinter::malformedText()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, line);
    // Swatches on: the malformed path must stay free of escape sequences all the same.
    const ReportPrinter printer(ReportPrinter::Format::Text, true);
    const QByteArray printed = printer.malformedLine(Origin, datagram);
    QCOMPARE(printed, line);
    // The closing newline is left out, as the one control byte the line may hold.
    QVERIFY(!hasControlBytes(QByteArrayView(printed).chopped(1)));
}

void TestReportPrinter::malformedJson()
{
    const ReportPrinter printer(ReportPrinter::Format::Json, false);
    // The length 6 is given because a plain C string would end at the leading zero byte. With 100
    // more bytes the datagram has 106, of which 64 are shown: these 6 and 58 times x.
    const QByteArray datagram = QByteArray("\0\x1b[31m", 6) + QByteArray(100, 'x');
    const QByteArray line = printer.malformedLine(Origin, datagram);
    QVERIFY(!hasControlBytes(QByteArrayView(line).chopped(1)));
    const QJsonObject object = parseJsonLine(line);
    QCOMPARE(object.value(u"malformed"_s).toString(), u"\\x00\\x1b[31m"_s + QString(58, u'x'));
    QCOMPARE(object.value(u"size"_s).toInt(), 106);
    QCOMPARE(object.value(u"truncated"_s).toBool(), true);
    QCOMPARE(object.value(u"from"_s).toString(), u"10.77.0.1"_s);
}

void TestReportPrinter::summaryText()
{
    const ReportPrinter printer(ReportPrinter::Format::Text, false);
    // 10 reports over 0.625 s give 16.00 per second, and 5 ticks enclose 4 intervals. The median
    // 125.0125 is printed with three decimals as 125.013.
    const ListenSummary summary { 10, 1, 0.625, 5, IntervalSummary { 4, 125.0125, 126.5 } };
    QCOMPARE(printer.summary(summary),
             "--- summary\n"
             "reports received:    10\n"
             "malformed datagrams: 1\n"
             "reports per second:  16.00 over 0.625 s of listening\n"
             "ticks:               5\n"
             "tick interval:       median 125.013 ms, p99 126.500 ms over 4 intervals\n");
}

void TestReportPrinter::summaryWithoutFigures()
{
    const ReportPrinter printer(ReportPrinter::Format::Text, false);
    // With 0 seconds there is no rate to work out, and without an IntervalSummary no median, so
    // both lines say n/a. The malformed count does not depend on either and still shows 3.
    const QByteArray text = printer.summary(ListenSummary { 0, 3, 0, 0, std::nullopt });
    QVERIFY(text.contains("reports received:    0\n"));
    QVERIFY(text.contains("malformed datagrams: 3\n"));
    QVERIFY(text.contains("reports per second:  n/a over 0.000 s of listening\n"));
    QVERIFY(text.contains("tick interval:       n/a"));
}

void TestReportPrinter::summaryJson()
{
    const ReportPrinter printer(ReportPrinter::Format::Json, false);
    QJsonObject summary =
        parseJsonLine(printer.summary({ 10, 1, 0.625, 5, IntervalSummary { 4, 125.0, 126.5 } }))
            .value(u"summary"_s)
            .toObject();
    QCOMPARE(summary.value(u"reports"_s).toInt(), 10);
    QCOMPARE(summary.value(u"malformed"_s).toInt(), 1);
    QCOMPARE(summary.value(u"seconds"_s).toDouble(), 0.625);
    QCOMPARE(summary.value(u"reports_per_second"_s).toDouble(), 16.0);
    QCOMPARE(summary.value(u"ticks"_s).toInt(), 5);
    const QJsonObject interval = summary.value(u"tick_interval_ms"_s).toObject();
    QCOMPARE(interval.value(u"count"_s).toInt(), 4);
    QCOMPARE(interval.value(u"median"_s).toDouble(), 125.0);
    QCOMPARE(interval.value(u"p99"_s).toDouble(), 126.5);

    summary = parseJsonLine(printer.summary({})).value(u"summary"_s).toObject();
    // isNull() is true for a key that holds null, but not for a missing one, so both keys have to
    // be written even without figures.
    QVERIFY(summary.value(u"reports_per_second"_s).isNull());
    QVERIFY(summary.value(u"tick_interval_ms"_s).isNull());
}

void TestReportPrinter::summaryForwards()
{
    ListenSummary summary { 10, 0, 0.625, 5, std::nullopt };
    // The numbers after the URL are sent, keep-alives, repeats, replaced and errors. The text
    // shows keep-alives as a part of those sent: 7, of which 2.
    summary.forwards = { { u"wled://10.77.0.1:21324?leds=30&timeout=2"_s, 7, 2, 40, 1, 0 },
                         { u"mqtt://10.77.0.1:1883/t"_s, 4, 0, 40, 0, 3 } };

    const QByteArray text = ReportPrinter(ReportPrinter::Format::Text, false).summary(summary);
    // The forward lines come last in the summary, one per target in the order of the list.
    QVERIFY(text.endsWith(
        "forward wled://10.77.0.1:21324?leds=30&timeout=2: sent 7 (2 keep-alive), skipped as "
        "repeats 40, replaced while held back 1, errors 0\n"
        "forward mqtt://10.77.0.1:1883/t: sent 4 (0 keep-alive), skipped as repeats 40, replaced "
        "while held back 0, errors 3\n"));

    const QJsonArray forwards =
        parseJsonLine(ReportPrinter(ReportPrinter::Format::Json, false).summary(summary))
            .value(u"summary"_s)
            .toObject()
            .value(u"forward"_s)
            .toArray();
    QCOMPARE(forwards.size(), 2);
    const QJsonObject wled = forwards.at(0).toObject();
    QCOMPARE(wled.value(u"target"_s).toString(), u"wled://10.77.0.1:21324?leds=30&timeout=2"_s);
    QCOMPARE(wled.value(u"sent"_s).toInt(), 7);
    QCOMPARE(wled.value(u"keep_alives"_s).toInt(), 2);
    QCOMPARE(wled.value(u"repeats"_s).toInt(), 40);
    QCOMPARE(wled.value(u"replaced"_s).toInt(), 1);
    QCOMPARE(forwards.at(1).toObject().value(u"errors"_s).toInt(), 3);

    // Without targets the summary stays as it was.
    QVERIFY(!parseJsonLine(ReportPrinter(ReportPrinter::Format::Json, false).summary({}))
                 .value(u"summary"_s)
                 .toObject()
                 .contains(u"forward"_s));
}

QTEST_GUILESS_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
