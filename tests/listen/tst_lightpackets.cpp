// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Packet bytes for the lights, checked against the published layouts written out by hand here:
// WLED UDP realtime (byte 0 protocol, byte 1 timeout, DNRGB's start index high byte first, then R, G, B per
// LED) and DDP (flags, sequence, data type, destination id, 32-bit offset, 16-bit length, big-endian).
#include "ddppacket.h"
#include "wledpacket.h"

#include <QtTest/qtest.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

namespace {

// One expected packet: its header in hex, then `leds` times the colour.
struct Expected
{
    QByteArray headerHex;
    int leds;
};

QList<QByteArray> build(const QList<Expected> &expected, const ForwardColour &colour)
{
    QList<QByteArray> packets;
    for (const Expected &e : expected) {
        QByteArray packet = QByteArray::fromHex(e.headerHex);
        for (int i = 0; i < e.leds; ++i)
            packet.append(char(colour.red)).append(char(colour.green)).append(char(colour.blue));
        packets.append(packet);
    }
    return packets;
}

} // namespace

Q_DECLARE_METATYPE(QList<Expected>)

class TestLightPackets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wled_data();
    void wled();
    void ddp_data();
    void ddp();
};

void TestLightPackets::wled_data()
{
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QList<Expected>>("expected");

    // DRGB (2) up to 490 LEDs: 2 + 490 * 3 = 1472 bytes, the most WLED takes in one packet.
    QTest::newRow("DRGB, 1 LED") << 1 << 2 << QList<Expected> { { "0202", 1 } };
    QTest::newRow("DRGB, 490 LEDs") << 490 << 2 << QList<Expected> { { "0202", 490 } };
    QTest::newRow("DRGB, timeout 255") << 30 << 255 << QList<Expected> { { "02ff", 30 } };
    // DNRGB (4) beyond: 489 LEDs a packet, start index 489 = 0x01e9, 978 = 0x03d2.
    QTest::newRow("DNRGB, 491 LEDs") << 491 << 2
                                     << QList<Expected> { { "04020000", 489 }, { "040201e9", 2 } };
    QTest::newRow("DNRGB, 1000 LEDs")
        << 1000 << 5 << QList<Expected> { { "04050000", 489 }, { "040501e9", 489 }, { "040503d2", 22 } };
    // The last start index still fits 16 bits: 65535 = 134 * 489 + 9, the last packet starts at 65526.
    QTest::newRow("DNRGB, 65535 LEDs, last packet") << 65535 << 2 << QList<Expected> { { "0402fff6", 9 } };
}

void TestLightPackets::wled()
{
    QFETCH(int, leds);
    QFETCH(int, timeout);
    QFETCH(QList<Expected>, expected);

    const ForwardColour colour { 255, 128, 7 };
    const QList<QByteArray> packets = wledPackets(colour, leds, timeout);
    const QList<QByteArray> wanted = build(expected, colour);
    if (leds == 65535) {
        QCOMPARE(packets.size(), 135);
        QCOMPARE(packets.constLast(), wanted.constFirst());
        return;
    }
    QCOMPARE(packets, wanted);
    for (const QByteArray &packet : packets)
        QVERIFY(packet.size() <= 1472);
}

void TestLightPackets::ddp_data()
{
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("sequenceBefore");
    QTest::addColumn<QList<Expected>>("expected");
    QTest::addColumn<int>("sequenceAfter");

    // 0x41: version 1 with push; 0x0b: RGB, 8 bits a channel; destination 1: the default output device.
    QTest::newRow("1 pixel, first packet")
        << 1 << 0 << QList<Expected> { { "41010b01000000000003", 1 } } << 1;
    QTest::newRow("480 pixels fill one packet")
        << 480 << 6 << QList<Expected> { { "41070b010000000005a0", 480 } } << 7;
    // Beyond 1440 bytes: split, offsets in bytes, push only on the last packet.
    QTest::newRow("481 pixels") << 481 << 1
                                << QList<Expected> { { "40020b010000000005a0", 480 },
                                                     { "41030b01000005a00003", 1 } }
                                << 3;
    QTest::newRow("sequence wraps from 15 to 1") << 1000 << 14
                                                 << QList<Expected> { { "400f0b010000000005a0", 480 },
                                                                      { "40010b01000005a005a0", 480 },
                                                                      { "41020b0100000b400078", 40 } }
                                                 << 2;
}

void TestLightPackets::ddp()
{
    QFETCH(int, leds);
    QFETCH(int, sequenceBefore);
    QFETCH(QList<Expected>, expected);
    QFETCH(int, sequenceAfter);

    const ForwardColour colour { 1, 2, 250 };
    quint8 sequence = quint8(sequenceBefore);
    QCOMPARE(ddpPackets(colour, leds, sequence), build(expected, colour));
    QCOMPARE(int(sequence), sequenceAfter);
}

QTEST_GUILESS_MAIN(TestLightPackets)
#include "tst_lightpackets.moc"
