// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// DMX over the network, checked against the published layouts written out by hand here: E1.31 (sACN) data
// packets (root layer: preamble and post-amble sizes, "ASC-E1.17", flags and length, vector 4, CID;
// framing layer: flags and length, vector 2, 64-byte source name, priority, sync address, sequence,
// options, universe; DMP layer: flags and length, vector 2, type 0xa1, first address 0, increment 1,
// count, START code), their multicast groups, ArtDmx ("Art-Net", opcode 0x5000 little-endian, version 14,
// sequence, physical, SubUni, Net, big-endian length) and how pixels spread over universes.
#include "artnetpacket.h"
#include "artnetstream.h"
#include "dmxlayout.h"
#include "sacnpacket.h"
#include "sacnstream.h"

#include <QtTest/qtest.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

namespace {

// The 16 bytes must appear in the packet in the order in which they are written here, as the
// expected hex in sacn() shows.
const QUuid Cid(u"00112233-4455-6677-8899-aabbccddeeff"_s);
// "Tintora", NUL-padded to 64 bytes.
const QByteArray SourceNameHex = "54696e746f7261" + QByteArray(57 * 2, '0');

// Yields 1, 8, 15 and so on, modulo 256. As 7 and 256 have no common factor, no value repeats
// within 256 slots, so shifted or swapped slots show up in a comparison.
QByteArray slotsOf(int count)
{
    // This variable name compiles only with QT_NO_KEYWORDS defined, since Qt otherwise makes it a
    // macro; hence Q_SLOTS in the classes.
    QByteArray slots;
    for (int i = 0; i < count; ++i)
        slots.append(char(i * 7 + 1));
    return slots;
}

} // namespace

// Makes the list usable as a test data column in spans_data(). The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<DmxSpan>)

class TestDmxPackets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sacn_data();
    void sacn();
    void sacnMulticastGroup_data();
    void sacnMulticastGroup();
    void spans_data();
    void spans();
    void sacnStream();
    void artDmx_data();
    void artDmx();
    void artNetStream();
};

void TestDmxPackets::sacn_data()
{
    QTest::addColumn<int>("universe");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("slotCount");
    // The upper four bits of a length field are the flags, 7 here, and the lower twelve the
    // length: 0x7071 is 0x71 = 113 bytes. The framing length has no column because sacn() computes
    // it.
    QTest::addColumn<QByteArray>("rootLength");
    // Seven bytes: in the first row 64 is priority 100, 0000 the sync address, 05 the sequence, 00
    // the options and 0001 the universe.
    QTest::addColumn<QByteArray>("framingAfterName");
    // Ends with the START code, which is counted as a value: 3 slots give a count of 4. The slots
    // themselves are appended in sacn().
    QTest::addColumn<QByteArray>("dmpHex");

    // 3 slots: 129 bytes; the root PDU is 113 (0x71) long, framing 91 (0x5b), DMP 14 (0x0e), 4 values.
    QTest::newRow("universe 1, 3 slots") << 1 << 100 << 5 << 0 << 3 << "7071"_ba
                                         << "6400000500"
                                            "0001"_ba
                                         << "700e"
                                            "02a1"
                                            "0000"
                                            "0001"
                                            "0004"
                                            "00"_ba;
    // 512 slots: the full 638 bytes; root 622 (0x26e), framing 600 (0x258), DMP 523 (0x20b), 513 values.
    QTest::newRow("universe 63999, 512 slots, priority 200") << 63999 << 200 << 255 << 0 << 512 << "726e"_ba
                                                             << "c8"
                                                                "0000"
                                                                "ff"
                                                                "00"
                                                                "f9ff"_ba
                                                             << "720b"
                                                                "02a1"
                                                                "0000"
                                                                "0001"
                                                                "0201"
                                                                "00"_ba;
    // One slot makes 127 bytes, so the root length is 111 (0x6f) and the DMP length 12 (0x0c).
    // Option 0x40 marks the end of the stream, and priority 0 must be written as it is, not
    // replaced by a default.
    QTest::newRow("stream terminated, priority 0") << 2 << 0 << 0 << 0x40 << 1 << "706f"_ba
                                                   << "0000000040"
                                                      "0002"_ba
                                                   << "700c"
                                                      "02a1"
                                                      "0000"
                                                      "0001"
                                                      "0002"
                                                      "00"_ba;
}

void TestDmxPackets::sacn()
{
    QFETCH(int, universe);
    QFETCH(int, priority);
    QFETCH(int, sequence);
    QFETCH(int, options);
    QFETCH(int, slotCount);
    QFETCH(QByteArray, rootLength);
    QFETCH(QByteArray, framingAfterName);
    QFETCH(QByteArray, dmpHex);

    // 126 bytes come before the first slot, the START code being the last of them.
    const qsizetype total = 126 + slotCount;
    // The framing layer starts at byte 38 and runs to the end: for 3 slots 129 - 38 = 91, which
    // gives 705b. The flag nibble keeps the number at four hex digits, so no padding is needed.
    const QByteArray framingLength = QByteArray::number(0x7000 | (total - 38), 16);
    // The expected packet is put together by hand from the layout, not with helpers from the code
    // under test, so that an error there cannot hide here. The slots are raw bytes and are
    // therefore added after fromHex().
    const QByteArray expected =
        QByteArray::fromHex("0010"
                            "0000"
                            "4153432d45312e3137000000" +
                            rootLength +
                            "00000004"
                            "00112233445566778899aabbccddeeff" +
                            framingLength + "00000002" + SourceNameHex + framingAfterName + dmpHex) +
        slotsOf(slotCount);
    const QByteArray packet =
        sacnPacket({ Cid, priority }, universe, quint8(sequence), quint8(options), slotsOf(slotCount));
    QCOMPARE(packet.size(), total);
    // Compared as hex so that a failure prints readable bytes; the size check before it reports a
    // wrong length first.
    QCOMPARE(packet.toHex(), expected.toHex());
}

void TestDmxPackets::sacnMulticastGroup_data()
{
    // The last two bytes of the group are the universe, high byte first: 63999 is 0xf9ff, which
    // gives 249.255.
    QTest::addColumn<int>("universe");
    QTest::addColumn<QString>("group");
    QTest::newRow("1") << 1 << u"239.255.0.1"_s;
    QTest::newRow("256") << 256 << u"239.255.1.0"_s;
    QTest::newRow("63999") << 63999 << u"239.255.249.255"_s;
}

void TestDmxPackets::sacnMulticastGroup()
{
    QFETCH(int, universe);
    QFETCH(QString, group);
    // The full qualification is required because the test slot of the same name hides the free
    // function inside this class.
    QCOMPARE(Tintora::Listen::sacnMulticastGroup(universe), QHostAddress(group));
}

void TestDmxPackets::spans_data()
{
    QTest::addColumn<int>("universe");
    // The start is a DMX channel counted from 1, while the second number of an expected span is a
    // slot counted from 0: start 100 becomes slot 99.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QList<DmxSpan>>("expected");

    QTest::newRow("1 pixel") << 1 << 1 << 1 << QList<DmxSpan> { { 1, 0, 1 } };
    // 170 * 3 = 510. The two slots left over stay unused, since a pixel is never split between
    // universes.
    QTest::newRow("170 pixels fill 510 slots") << 1 << 1 << 170 << QList<DmxSpan> { { 1, 0, 170 } };
    QTest::newRow("171 pixels: one more universe")
        << 1 << 1 << 171 << QList<DmxSpan> { { 1, 0, 170 }, { 2, 0, 1 } };
    // From channel 100: (512 - 99) / 3 = 137 pixels fit, the rest from channel 1 of the next universe.
    QTest::newRow("start 100") << 7 << 100 << 400
                               << QList<DmxSpan> { { 7, 99, 137 }, { 8, 0, 170 }, { 9, 0, 93 } };
    // Slots 509 to 511 hold exactly one pixel, and the second one moves to the start of universe
    // 4.
    QTest::newRow("start 510: the last whole pixel")
        << 3 << 510 << 2 << QList<DmxSpan> { { 3, 509, 1 }, { 4, 0, 1 } };
    // Only two slots remain, too few for a pixel. The result is empty; the pixel does not move on
    // to the next universe.
    QTest::newRow("start 511: no room") << 1 << 511 << 1 << QList<DmxSpan>();
    // Zero is a valid number here because the same function also serves Art-Net, whose addresses
    // start at 0.
    QTest::newRow("Art-Net port-address 0") << 0 << 1 << 3 << QList<DmxSpan> { { 0, 0, 3 } };
}

void TestDmxPackets::spans()
{
    QFETCH(int, universe);
    QFETCH(int, start);
    QFETCH(int, pixels);
    QFETCH(QList<DmxSpan>, expected);
    const QList<DmxSpan> spans = dmxSpans(universe, start, pixels);
    QCOMPARE(spans, expected);
    // Each span is also turned into slot data, which ties dmxSlots() to the spans. A row that
    // expects an empty list skips this loop.
    for (const DmxSpan &span : spans) {
        const QByteArray slots = dmxSlots({ 9, 8, 7 }, span);
        // The data ends right after the last pixel and is not filled up to 512: the span { 7, 99,
        // 137 } gives 99 + 411 = 510 slots.
        QCOMPARE(slots.size(), span.firstSlot + span.pixels * 3);
        QVERIFY(slots.size() <= 512);
        // The channels before the start address are sent as zeros, because slot data always begins
        // at the first channel.
        QCOMPARE(slots.first(span.firstSlot), QByteArray(span.firstSlot, '\0'));
        QCOMPARE(slots.sliced(span.firstSlot, 3), "\x09\x08\x07"_ba);
        // Looks at the last pixel as well as the first, so a fill that stops early is noticed.
        QCOMPARE(slots.last(3), "\x09\x08\x07"_ba);
    }
}

void TestDmxPackets::sacnStream()
{
    // 171 pixels over universes 5 and 6; each colour gives one packet a universe, with one sequence number.
    SacnStream stream({ Cid, 100 }, dmxSpans(5, 1, 171));
    // Before any colour was sent there is nothing to end, so no packets may come out.
    QVERIFY(stream.termination().isEmpty());
    // Offsets into the whole packet: the 64-byte name ends at 107, priority is 108, the sync
    // address 109 and 110, then sequence, options and the two universe bytes.
    const auto sequenceOf = [](const DmxDatagram &d) { return quint8(d.bytes.at(111)); };
    const auto optionsOf = [](const DmxDatagram &d) { return quint8(d.bytes.at(112)); };
    const auto universeOf = [](const DmxDatagram &d) {
        // Each byte goes through quint8 first, since a signed char from 0x80 up would otherwise
        // spread its sign bits over the result.
        return int(quint8(d.bytes.at(113))) << 8 | quint8(d.bytes.at(114));
    };
    // 256 rounds use every sequence number from 0 to 255 once, so that the next call shows the
    // wrap.
    for (int frame = 0; frame < 256; ++frame) {
        const QList<DmxDatagram> datagrams = stream.frames({ quint8(frame), 0, 0 });
        QCOMPARE(datagrams.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(datagrams[i].universe, 5 + i);
            QCOMPARE(universeOf(datagrams[i]), 5 + i);
            QCOMPARE(sequenceOf(datagrams[i]), quint8(frame));
            QCOMPARE(optionsOf(datagrams[i]), quint8(0));
        }
        // 170 pixels fill 510 slots in the first universe; the one pixel left takes 3 slots in the
        // second.
        QCOMPARE(datagrams[0].bytes.size(), 126 + 510);
        QCOMPARE(datagrams[1].bytes.size(), 126 + 3);
    }
    // 255 wraps to 0; the last colour goes out three times more with the termination option.
    const QList<DmxDatagram> last = stream.frames({ 1, 2, 3 });
    QCOMPARE(sequenceOf(last[0]), quint8(0));
    const QList<DmxDatagram> termination = stream.termination();
    // Three rounds over two universes. In the checks below i % 2 picks the universe and i / 2 the
    // round: i = 4 is universe 5 in the third round, with sequence 3.
    QCOMPARE(termination.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(termination[i].universe, 5 + i % 2);
        QCOMPARE(sequenceOf(termination[i]), quint8(1 + i / 2));
        QCOMPARE(optionsOf(termination[i]), quint8(0x40));
        // From byte 126 on there are only slots, so the terminating packets must repeat the last
        // colour and not go dark.
        QCOMPARE(termination[i].bytes.sliced(126), last[i % 2].bytes.sliced(126));
    }
}

void TestDmxPackets::artDmx_data()
{
    QTest::addColumn<int>("portAddress");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("slotCount");
    // The header includes the length field, which already counts the padding: 3 slots are
    // announced as 4.
    QTest::addColumn<QByteArray>("headerHex");
    // Number of zero bytes expected after the slots, 0 or 1.
    QTest::addColumn<int>("padding");

    // "Art-Net\0", opcode 0x5000 low byte first, version 14, sequence, physical 0, SubUni, Net, length.
    QTest::newRow("port-address 0, 6 slots") << 0 << 1 << 6
                                             << "4172742d4e657400"
                                                "0050"
                                                "000e"
                                                "01"
                                                "00"
                                                "00"
                                                "00"
                                                "0006"_ba
                                             << 0;
    // Net 1, sub-net 2, universe 3: port-address 0x123.
    QTest::newRow("net 1, sub-net 2, universe 3") << 0x123 << 200 << 510
                                                  << "4172742d4e657400"
                                                     "0050"
                                                     "000e"
                                                     "c8"
                                                     "00"
                                                     "23"
                                                     "01"
                                                     "01fe"_ba
                                                  << 0;
    // The largest port-address, 0x7fff: its low byte ff goes into SubUni and the upper seven bits,
    // 7f, into Net.
    QTest::newRow("port-address 32767, 512 slots") << 32767 << 255 << 512
                                                   << "4172742d4e657400"
                                                      "0050"
                                                      "000e"
                                                      "ff"
                                                      "00"
                                                      "ff"
                                                      "7f"
                                                      "0200"_ba
                                                   << 0;
    // Lengths are even and at least 2: odd counts get a zero slot.
    QTest::newRow("1 slot padded to 2") << 5 << 1 << 1
                                        << "4172742d4e657400"
                                           "0050"
                                           "000e"
                                           "01"
                                           "00"
                                           "05"
                                           "00"
                                           "0002"_ba
                                        << 1;
    QTest::newRow("3 slots padded to 4") << 5 << 1 << 3
                                         << "4172742d4e657400"
                                            "0050"
                                            "000e"
                                            "01"
                                            "00"
                                            "05"
                                            "00"
                                            "0004"_ba
                                         << 1;
    // Padding still fits at the upper end, 511 + 1 = 512. Port-address 16 is 0x10, that is sub-net
    // 1, universe 0.
    QTest::newRow("511 slots padded to 512") << 16 << 9 << 511
                                             << "4172742d4e657400"
                                                "0050"
                                                "000e"
                                                "09"
                                                "00"
                                                "10"
                                                "00"
                                                "0200"_ba
                                             << 1;
}

void TestDmxPackets::artDmx()
{
    QFETCH(int, portAddress);
    QFETCH(int, sequence);
    QFETCH(int, slotCount);
    QFETCH(QByteArray, headerHex);
    QFETCH(int, padding);
    // The padding comes after the slots, so it never shifts a channel.
    const QByteArray expected =
        QByteArray::fromHex(headerHex) + slotsOf(slotCount) + QByteArray(padding, '\0');
    QCOMPARE(artDmxPacket(portAddress, quint8(sequence), slotsOf(slotCount)).toHex(), expected.toHex());
}

void TestDmxPackets::artNetStream()
{
    // 171 pixels from port-address 5 on; each colour gives one ArtDmx a universe, with one sequence number.
    ArtNetStream stream(dmxSpans(5, 1, 171));
    // Counts from 1 because the first sequence number is 1, unlike in the sACN stream, which
    // starts at 0. Round 256 is the one that wraps, and its red value becomes 0.
    for (int frame = 1; frame <= 256; ++frame) {
        const QList<DmxDatagram> datagrams = stream.frames({ quint8(frame), 2, 3 });
        QCOMPARE(datagrams.size(), 2);
        // 1 to 255 and round again: 0 would tell the node to ignore the order.
        const quint8 sequence = quint8(frame == 256 ? 1 : frame);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(datagrams[i].universe, 5 + i);
            const DmxSpan span = dmxSpans(5, 1, 171).at(i);
            // Whole packets are compared with the output of artDmxPacket(), whose bytes artDmx()
            // checks against handwritten hex; what is tested here is the universe, the sequence
            // and the colour given to it.
            QCOMPARE(datagrams[i].bytes,
                     artDmxPacket(5 + i, sequence, dmxSlots({ quint8(frame), 2, 3 }, span)));
        }
    }
}

QTEST_GUILESS_MAIN(TestDmxPackets)
#include "tst_dmxpackets.moc"
