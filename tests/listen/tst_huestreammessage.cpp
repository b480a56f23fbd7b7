// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huestreammessage.h"

#include <QtTest/qtest.h>

using namespace Tintora::Listen;

// HueStream v2 messages against bytes written out from the published layout.
class TestHueStreamMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_data();
    void bytes();
};

namespace {

// Its 36 characters go into the message as text, not as 16 decoded bytes; they are the 36 in the
// size check below.
const QByteArray Configuration = "1a8d99cc-967b-44f2-9202-43f976c0fa6b";

// "HueStream", version 2.0, the sequence, two reserved bytes, colour space RGB (0), one reserved byte.
QByteArray header(quint8 sequence)
{
    // The length 11 is given because the literal ends in a zero byte, which would otherwise be
    // taken as the end of the string. 11 + 1 + 4 makes a header of 16 bytes.
    return QByteArray("HueStream\x02\x00", 11) + char(sequence) + QByteArray(4, '\0');
}

} // namespace

void TestHueStreamMessage::bytes_data()
{
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QList<quint8>>("channels");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QByteArray>("expected");

    // Each channel is its id, then red, green and blue in 16 bits each. An 8-bit value fills both
    // bytes, so 255 becomes ffff, 128 becomes 8080 and 0 stays 0000.
    QTest::newRow("one channel") << 0 << QList<quint8> { 0 } << 255 << 128 << 0
                                 << header(0) + Configuration + QByteArray::fromHex("00ffff80800000");
    // 255 is the highest sequence number one byte holds. The colour is repeated in full behind
    // each id.
    QTest::newRow("three channels, sequence 255") << 255 << QList<quint8> { 0, 1, 2 } << 1 << 2 << 3
                                                  << header(255) + Configuration +
            QByteArray::fromHex("00010102020303"
                                "01010102020303"
                                "02010102020303");
    // The ids 4 and 9 must appear as given, not as the positions 0 and 1 in the list.
    QTest::newRow("channel ids as the bridge numbers them") << 7 << QList<quint8> { 4, 9 } << 0 << 0 << 0
                                                            << header(7) + Configuration +
            QByteArray::fromHex("04000000000000"
                                "09000000000000");
    // Without channels the message ends after the configuration, at 52 bytes, and the colour
    // appears nowhere in it.
    QTest::newRow("no channels") << 1 << QList<quint8> {} << 9 << 9 << 9 << header(1) + Configuration;

    // A message holds at most 20 channels; the 21st is left out.
    QList<quint8> many;
    QByteArray twenty;
    // All 21 ids go into the input but only 0 to 19 into the expected bytes, so the message stops
    // at 52 + 20 * 7 = 192 bytes.
    for (quint8 id = 0; id < 21; ++id) {
        many.append(id);
        if (id < 20)
            twenty += char(id) + QByteArray::fromHex("101020203030");
    }
    QTest::newRow("21 channels") << 3 << many << 0x10 << 0x20 << 0x30 << header(3) + Configuration + twenty;
}

void TestHueStreamMessage::bytes()
{
    QFETCH(int, sequence);
    QFETCH(QList<quint8>, channels);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QByteArray, expected);

    const QByteArray message = hueStreamMessage(Configuration, quint8(sequence), channels,
                                                { quint8(red), quint8(green), quint8(blue) });
    // Compared as spaced hex so that a failure prints bytes that can be read against the layout.
    QCOMPARE(message.toHex(' '), expected.toHex(' '));
    // Header, configuration and 7 bytes a channel: three channels give 16 + 36 + 21 = 73. The type
    // is spelled out for std::min because size() and 20 differ in type.
    QCOMPARE(message.size(), 16 + 36 + 7 * std::min<qsizetype>(channels.size(), 20));
}

QTEST_APPLESS_MAIN(TestHueStreamMessage)
#include "tst_huestreammessage.moc"
