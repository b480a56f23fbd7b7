// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datagramescape.h"

#include <QtTest/qtest.h>

using namespace Tintora::Listen;

// How a malformed datagram is shown: escaped, printable and bounded.
class TestDatagramEscape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void escapeKeepsOnlyPrintableAscii();
};

void TestDatagramEscape::escape_data()
{
    // Three columns: the raw bytes, the text to show for them, and whether bytes were left out of
    // that text.
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<bool>("truncated");

    QTest::newRow("plain text") << QByteArray("1, 2, 3") << QByteArray("1, 2, 3") << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
    // The backslash is itself escaped, so a literal \x1b in a datagram cannot be confused with an
    // escaped control byte.
    QTest::newRow("backslash and quote") << QByteArray("a\\b\"c") << QByteArray("a\\\\b\\\"c") << false;
    QTest::newRow("terminal escape") << QByteArray("\x1b[2J\x1b]0;x\x07")
                                     << QByteArray("\\x1b[2J\\x1b]0;x\\x07") << false;
    // The explicit length is needed because the data starts with NUL, where a plain C string would
    // end.
    QTest::newRow("NUL, newline, CR, tab")
        << QByteArray("\0\n\r\t", 4) << QByteArray("\\x00\\x0a\\x0d\\x09") << false;
    QTest::newRow("DEL and high bytes")
        << QByteArray("\x7f\x80\x9b\xff") << QByteArray("\\x7f\\x80\\x9b\\xff") << false;
    QTest::newRow("exactly 64 bytes") << QByteArray(64, 'a') << QByteArray(64, 'a') << false;
    // The limit counts input bytes, not output characters, and the cut leaves no mark in the text;
    // only isShownTruncated() tells.
    QTest::newRow("65 bytes, first 64 shown") << QByteArray(64, 'a') + 'b' << QByteArray(64, 'a') << true;
    // Each byte grows to four characters, so the longest possible output is 64 * 4 = 256.
    QTest::newRow("64 control bytes, widest")
        << QByteArray(100, '\x01') << QByteArray("\\x01").repeated(64) << true;
}

void TestDatagramEscape::escape()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, escaped);
    QFETCH(bool, truncated);
    QCOMPARE(escapeDatagram(datagram), escaped);
    QCOMPARE(isShownTruncated(datagram), truncated);
}

void TestDatagramEscape::escapeKeepsOnlyPrintableAscii()
{
    QByteArray all;
    for (int byte = 0; byte <= 255; ++byte)
        all.append(char(byte));
    // Slices of 64 bytes stay within the display limit, so all 256 byte values really pass through
    // the escaping.
    for (qsizetype start = 0; start < all.size(); start += 64) {
        const QByteArray escaped = escapeDatagram(all.mid(start, 64));
        // Plain char may be signed, and then bytes from 0x80 up would compare as negative.
        for (const char c : escaped)
            QVERIFY2(uchar(c) >= 0x20 && uchar(c) < 0x7f, escaped.constData());
    }
}

QTEST_GUILESS_MAIN(TestDatagramEscape)
#include "tst_datagramescape.moc"
