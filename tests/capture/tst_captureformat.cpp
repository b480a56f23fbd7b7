// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pure pieces of the capture: the region arithmetic, the decoding of X server and wl_shm pixels, and
// the choice of backend.
#include "capturebackend.h"
#include "captureregion.h"
#include "outputcopyregion.h"
#include "shmpixelformat.h"
#include "xcbpixelformat.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>
#include <QtTest/qtest.h>

#include <optional>

using Tintora::XcbPixelFormat;

// Checks the arithmetic and decoding of the capture against fixed tables, so nothing here needs a
// display, an X server or a compositor. Qt Test first runs a slot ending in _data, which names the
// columns and fills the rows, then calls the slot of the same name once for each row. QFETCH takes
// a cell by column name and type, so both must match the addColumn call. The tables build on each
// other: the truncated region gives the picture, its halved size gives the centre, and
// sampledPixel checks the two combined with the screen's ratio.
class TestCaptureFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void region_data();
    void region();
    void pictureCentre_data();
    void pictureCentre();
    void sampledPixel_data();
    void sampledPixel();
    void decode_data();
    void decode();
    void outputCopyRegion_data();
    void outputCopyRegion();
    void shmDecode_data();
    void shmDecode();
    void backendOrder_data();
    void backendOrder();
    void backendNames();
};

// The expected region starts at 40% of each side and covers 20% of it, with each of the four
// values truncated on its own: 1920 gives 768 and 384, 1080 gives 432 and 216.
void TestCaptureFormat::region_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Tintora::CaptureRegion>("expected");

    QTest::newRow("1920x1080") << QSize(1920, 1080) << Tintora::CaptureRegion { 768, 432, 384, 216 };
    // 546.4, 307.2, 273.2 and 153.6 all truncate; 153.6 must not round up to 154.
    QTest::newRow("1366x768") << QSize(1366, 768) << Tintora::CaptureRegion { 546, 307, 273, 153 };
    // 1001 gives 400.4 and 200.2, 777 gives 310.8 and 155.4. The 310.8 is the telling one, as
    // rounding would make it 311.
    QTest::newRow("odd 1001x777") << QSize(1001, 777) << Tintora::CaptureRegion { 400, 310, 200, 155 };
    QTest::newRow("odd 9x9") << QSize(9, 9) << Tintora::CaptureRegion { 3, 3, 1, 1 };
    // 20% of 4 is 0.8, which truncates to an empty region. The function reports it as it is, with
    // its origin still at 1,1, and does not widen it to one pixel, so callers have to expect a
    // zero size.
    QTest::newRow("too small for a pixel") << QSize(4, 4) << Tintora::CaptureRegion { 1, 1, 0, 0 };
    QTest::newRow("3840x2160") << QSize(3840, 2160) << Tintora::CaptureRegion { 1536, 864, 768, 432 };
}

void TestCaptureFormat::region()
{
    QFETCH(QSize, screen);
    QFETCH(Tintora::CaptureRegion, expected);
    const Tintora::CaptureRegion r = Tintora::captureRegionFor(screen);
    // Both sides go into a QRect because Qt Test can print one: a mismatch then shows all four
    // numbers at once.
    QCOMPARE(QRect(r.left, r.top, r.width, r.height),
             QRect(expected.left, expected.top, expected.width, expected.height));
}

// The centre is each side halved with integer division, counted from the picture's own top left
// corner. 273 gives 136 and 153 gives 76; an even side such as 384 gives 192, the first pixel past
// the middle.
void TestCaptureFormat::pictureCentre_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("384x216") << QSize(384, 216) << QPoint(192, 108);
    QTest::newRow("273x153") << QSize(273, 153) << QPoint(136, 76);
    QTest::newRow("1x1") << QSize(1, 1) << QPoint(0, 0);
    QTest::newRow("3x2") << QSize(3, 2) << QPoint(1, 1);
}

void TestCaptureFormat::pictureCentre()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, expected);
    QCOMPARE(Tintora::pictureCentre(picture), expected);
}

// Sizes are in points and results in device pixels. The region is truncated in points before the
// ratio is applied, so the order of the steps shows in the result: 1366x768 at ratio 1 samples row
// 307 + 76 = 383, while 683x384 at ratio 2, the same number of pixels, samples row 306 + 76 = 382.
void TestCaptureFormat::sampledPixel_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("expected");

    // The expectations are written as region origin plus picture centre, so that a failure can be
    // traced to one of the two.
    QTest::newRow("1920x1080 @1") << QSize(1920, 1080) << 1.0 << QPoint(768 + 192, 432 + 108);
    QTest::newRow("1366x768 @1") << QSize(1366, 768) << 1.0 << QPoint(546 + 136, 307 + 76);
    QTest::newRow("1001x777 @1") << QSize(1001, 777) << 1.0 << QPoint(400 + 100, 310 + 77);
    // 960x540 points on a 1920x1080 panel: region 384,216 192x108 points, a picture of 384x216 pixels
    // starting at pixel 768,432.
    QTest::newRow("960x540 @2") << QSize(960, 540) << 2.0 << QPoint(768 + 192, 432 + 108);
    // 683x384 points: region 273,153 136x76 points, a picture of 272x152 pixels from pixel 546,306.
    QTest::newRow("683x384 @2") << QSize(683, 384) << 2.0 << QPoint(546 + 136, 306 + 76);
    // 1280x720 points at 1.5: region 512,288 256x144, picture 384x216 from pixel 768,432.
    QTest::newRow("1280x720 @1.5") << QSize(1280, 720) << 1.5 << QPoint(768 + 192, 432 + 108);
}

void TestCaptureFormat::sampledPixel()
{
    QFETCH(QSize, screen);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, expected);
    QCOMPARE(Tintora::sampledDevicePixel(screen, ratio), expected);
}

void TestCaptureFormat::decode_data()
{
    QTest::addColumn<XcbPixelFormat>("format");
    // Each literal is given with its length, because a QByteArray made from a plain C string would
    // end at the first zero byte, and many of these pixels contain one.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QRgb>>("expected");

    // The arguments are the bits per pixel, whether the most significant byte comes first, and the
    // red, green and blue masks. The masks apply to the assembled number, not to the bytes: 56 34
    // 12 00 read least significant byte first is 0x00123456, whose red mask selects 0x12.
    const XcbPixelFormat rgb32Lsb(32, false, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat rgb32Msb(32, true, 0xff0000, 0x00ff00, 0x0000ff);
    // Only the red and blue masks are exchanged, so the same four bytes must give 0x56 as red and
    // 0x12 as blue.
    const XcbPixelFormat bgr32Lsb(32, false, 0x0000ff, 0x00ff00, 0xff0000);
    const XcbPixelFormat rgb24Lsb(24, false, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat rgb24Msb(24, true, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat rgb565Lsb(16, false, 0xf800, 0x07e0, 0x001f);
    // 565 has five bits of red, six of green and five of blue. The bytes 84 01 read most
    // significant first are 0x8401, which holds 16, 32 and 1: 16 * 255 / 31 is 131.6, 32 * 255 /
    // 63 is 129.5 and 255 / 31 is 8.2, giving 132, 130 and 8.
    const XcbPixelFormat rgb565Msb(16, true, 0xf800, 0x07e0, 0x001f);

    // Distinct channel values, so that any swapped byte or channel shows.
    QTest::newRow("32bpp LSB") << rgb32Lsb << QByteArray("\x56\x34\x12\x00", 4)
                               << std::optional(qRgb(0x12, 0x34, 0x56));
    // The number is 0xff123456 here, and no mask covers its top byte, so the result must equal
    // that of the row before.
    QTest::newRow("32bpp LSB, padding byte ignored")
        << rgb32Lsb << QByteArray("\x56\x34\x12\xff", 4) << std::optional(qRgb(0x12, 0x34, 0x56));
    QTest::newRow("32bpp MSB") << rgb32Msb << QByteArray("\x00\x12\x34\x56", 4)
                               << std::optional(qRgb(0x12, 0x34, 0x56));
    QTest::newRow("32bpp BGR masks") << bgr32Lsb << QByteArray("\x56\x34\x12\x00", 4)
                                     << std::optional(qRgb(0x56, 0x34, 0x12));
    QTest::newRow("24bpp LSB") << rgb24Lsb << QByteArray("\x56\x34\x12", 3)
                               << std::optional(qRgb(0x12, 0x34, 0x56));
    QTest::newRow("24bpp MSB") << rgb24Msb << QByteArray("\x12\x34\x56", 3)
                               << std::optional(qRgb(0x12, 0x34, 0x56));
    // 565: full channels are 255, empty ones 0, and the in-between values scale with rounding.
    QTest::newRow("16bpp 565 LSB white")
        << rgb565Lsb << QByteArray("\xff\xff", 2) << std::optional(qRgb(255, 255, 255));
    // 00 f8 is 0xf800 with the low byte first, which is the whole red mask. Read in the other
    // order it would be 0x00f8 and no longer a pure red.
    QTest::newRow("16bpp 565 LSB red")
        << rgb565Lsb << QByteArray("\x00\xf8", 2) << std::optional(qRgb(255, 0, 0));
    QTest::newRow("16bpp 565 LSB green")
        << rgb565Lsb << QByteArray("\xe0\x07", 2) << std::optional(qRgb(0, 255, 0));
    QTest::newRow("16bpp 565 MSB blue")
        << rgb565Msb << QByteArray("\x00\x1f", 2) << std::optional(qRgb(0, 0, 255));
    // r = 16/31, g = 32/63, b = 1/31 of full scale.
    QTest::newRow("16bpp 565 MSB mid")
        << rgb565Msb << QByteArray("\x84\x01", 2) << std::optional(qRgb(132, 130, 8));
    // A 32-bit pixel needs four bytes. With three the result is empty, not a colour made from what
    // is there.
    QTest::newRow("too few bytes") << rgb32Lsb << QByteArray("\x56\x34\x12", 3) << std::optional<QRgb>();
    QTest::newRow("no bytes") << rgb565Lsb << QByteArray() << std::optional<QRgb>();
    // The masks are contiguous and a byte is present, so the depth alone is the reason for the
    // refusal: the pixel is smaller than a byte.
    QTest::newRow("4bpp unsupported")
        << XcbPixelFormat(4, false, 0x4, 0x2, 0x1) << QByteArray("\xff", 1) << std::optional<QRgb>();
    // The red mask has two runs of bits with a gap between them, so shifting it down does not give
    // one continuous channel value. The array holds a full pixel, which rules out its length as
    // the cause.
    QTest::newRow("gappy mask unsupported") << XcbPixelFormat(32, false, 0xf0f000, 0x00ff00, 0x0000ff)
                                            << QByteArray("\x00\x00\x00\x00", 4) << std::optional<QRgb>();
    // A mask without bits has no largest value to scale a channel by, so the format as a whole is
    // refused, although green and blue could be read.
    QTest::newRow("empty mask unsupported") << XcbPixelFormat(32, false, 0, 0x00ff00, 0x0000ff)
                                            << QByteArray("\x00\x00\x00\x00", 4) << std::optional<QRgb>();
    // A format built without arguments is a valid object that decodes nothing, even from a
    // full-length array.
    QTest::newRow("default format") << XcbPixelFormat() << QByteArray("\x00\x00\x00\x00", 4)
                                    << std::optional<QRgb>();
}

void TestCaptureFormat::decode()
{
    QFETCH(XcbPixelFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QRgb>, expected);
    const auto colour =
        format.decode(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()));
    // Whether there is a colour is compared first. QCOMPARE leaves the function when it fails, so
    // the dereferences below happen only when both sides hold a value.
    QCOMPARE(colour.has_value(), expected.has_value());
    // The colours are compared as hexadecimal text so that a failure shows the channels, as in
    // ff123456, and not one large decimal number.
    if (expected)
        QCOMPARE(QString::number(*colour, 16), QString::number(*expected, 16));
}

// The logical origin is the pixel divided by the scale and rounded down. The place within the copy
// is the pixel minus that origin scaled back up and rounded. Whole scales ask for one unit,
// fractional ones for two each way.
void TestCaptureFormat::outputCopyRegion_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Tintora::OutputCopyRegion>("expected");

    QTest::newRow("@1") << QPoint(960, 540) << 1.0
                        << Tintora::OutputCopyRegion { { 960, 540, 1, 1 }, { 0, 0 } };
    // At scale 2 one logical unit is copied as 2x2 pixels; the pixel is the one it asks for within.
    QTest::newRow("@2 even") << QPoint(960, 540) << 2.0
                             << Tintora::OutputCopyRegion { { 480, 270, 1, 1 }, { 0, 0 } };
    QTest::newRow("@2 odd") << QPoint(961, 541) << 2.0
                            << Tintora::OutputCopyRegion { { 480, 270, 1, 1 }, { 1, 1 } };
    // 1000 / 3 gives unit 333, which starts at pixel 999, so x is 1. 500 / 3 gives unit 166, which
    // starts at 498, so y is 2, the last pixel of the three.
    QTest::newRow("@3") << QPoint(1000, 500) << 3.0
                        << Tintora::OutputCopyRegion { { 333, 166, 1, 1 }, { 1, 2 } };
    // Fractional scales: two units, and the copy starts at the rounded scaled origin.
    QTest::newRow("@1.5 on an edge") << QPoint(960, 540) << 1.5
                                     << Tintora::OutputCopyRegion { { 640, 360, 2, 2 }, { 0, 0 } };
    // Unit 640 covers 960 to 961.5 and so only half of pixel 961. This is where a single unit
    // would fall short.
    QTest::newRow("@1.5 inside") << QPoint(961, 541) << 1.5
                                 << Tintora::OutputCopyRegion { { 640, 360, 2, 2 }, { 1, 1 } };
    // 639 * 1.5 = 958.5 rounds to 959: the copy starts at the pixel itself.
    QTest::newRow("@1.5 half-way origin")
        << QPoint(959, 539) << 1.5 << Tintora::OutputCopyRegion { { 639, 359, 2, 2 }, { 0, 0 } };
    // 1001 / 1.25 is 800.8, so unit 800 starting at pixel 1000, and x is 1. The zero row still
    // asks for two units, as the size follows from the scale and not from the position.
    QTest::newRow("@1.25") << QPoint(1001, 0) << 1.25
                           << Tintora::OutputCopyRegion { { 800, 0, 2, 2 }, { 1, 0 } };
}

void TestCaptureFormat::outputCopyRegion()
{
    QFETCH(QPoint, pixel);
    QFETCH(double, scale);
    QFETCH(Tintora::OutputCopyRegion, expected);
    const Tintora::OutputCopyRegion region = Tintora::outputCopyRegionFor(pixel, scale);
    QCOMPARE(region.logical, expected.logical);
    QCOMPARE(region.pixelInCopy, expected.pixelInCopy);
}

namespace {
// Packs four characters with the first in the lowest byte: "AB24" becomes 0x34324241. The array of
// five counts the terminating zero, so a literal of another length does not compile.
constexpr quint32 fourcc(const char (&code)[5])
{
    // Each character passes through uchar so that a negative char cannot spread its sign over the
    // higher bytes, and is widened to quint32 before the shift so that a shift by 24 stays
    // unsigned.
    return quint32(uchar(code[0])) | quint32(uchar(code[1])) << 8 | quint32(uchar(code[2])) << 16 |
        quint32(uchar(code[3])) << 24;
}
} // namespace

void TestCaptureFormat::shmDecode_data()
{
    QTest::addColumn<quint32>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QRgb>>("expected");

    // Spelled out as an optional because a cell must have exactly its column's type; a bare QRgb
    // would not match.
    const std::optional<QRgb> c123456 = qRgb(0x12, 0x34, 0x56);
    // Distinct channel values, so that any swapped byte or channel shows; alpha never counts.
    QTest::newRow("ARGB8888 (0)") << 0u << QByteArray("\x56\x34\x12\x80", 4) << c123456;
    QTest::newRow("XRGB8888 (1)") << 1u << QByteArray("\x56\x34\x12\x00", 4) << c123456;
    // These names list the channels from the highest bits down in a little-endian number, so
    // memory holds them in reverse: ABGR8888 lies as R, G, B, A. ARGB8888 and XRGB8888 above use 0
    // and 1 because wl_shm gives those two their own values in place of the four-character code.
    QTest::newRow("ABGR8888") << fourcc("AB24") << QByteArray("\x12\x34\x56\xff", 4) << c123456;
    QTest::newRow("XBGR8888") << fourcc("XB24") << QByteArray("\x12\x34\x56\x00", 4) << c123456;
    QTest::newRow("RGBX8888") << fourcc("RX24") << QByteArray("\x00\x56\x34\x12", 4) << c123456;
    QTest::newRow("RGBA8888") << fourcc("RA24") << QByteArray("\xff\x56\x34\x12", 4) << c123456;
    QTest::newRow("BGRX8888") << fourcc("BX24") << QByteArray("\x00\x12\x34\x56", 4) << c123456;
    QTest::newRow("BGRA8888") << fourcc("BA24") << QByteArray("\xff\x12\x34\x56", 4) << c123456;
    QTest::newRow("RGB888") << fourcc("RG24") << QByteArray("\x56\x34\x12", 3) << c123456;
    QTest::newRow("BGR888") << fourcc("BG24") << QByteArray("\x12\x34\x56", 3) << c123456;
    QTest::newRow("RGB565 red") << fourcc("RG16") << QByteArray("\x00\xf8", 2)
                                << std::optional(qRgb(255, 0, 0));
    // Red sits in the low five bits here, so full red is 0x001f, where RGB565 has it as 0xf800.
    QTest::newRow("BGR565 red") << fourcc("BG16") << QByteArray("\x1f\x00", 2)
                                << std::optional(qRgb(255, 0, 0));
    // The number is 0x03e0. Green has five bits in this layout, so 31 is already full scale; read
    // as 565 it would be only about half.
    QTest::newRow("XRGB1555 green") << fourcc("XR15") << QByteArray("\xe0\x03", 2)
                                    << std::optional(qRgb(0, 255, 0));
    // The number is 0xf00f: alpha and blue are full, red and green empty. Alpha must not show in
    // the result.
    QTest::newRow("ARGB4444 blue") << fourcc("AR12") << QByteArray("\x0f\xf0", 2)
                                   << std::optional(qRgb(0, 0, 255));

    // Ten bits a channel: R 1023, G 512, B 0 is 255, 128, 0; the two alpha bits never count.
    const std::optional<QRgb> orange = qRgb(255, 128, 0);
    // The number is 0x3ff80000, red 1023 in bits 20 to 29 and green 512 in bits 10 to 19. 512 *
    // 255 / 1023 is 127.6, which rounds to 128.
    QTest::newRow("XRGB2101010") << fourcc("XR30") << QByteArray("\x00\x00\xf8\x3f", 4) << orange;
    QTest::newRow("ARGB2101010") << fourcc("AR30") << QByteArray("\x00\x00\xf8\xff", 4) << orange;
    QTest::newRow("XBGR2101010") << fourcc("XB30") << QByteArray("\xff\x03\x08\x00", 4) << orange;
    QTest::newRow("ABGR2101010") << fourcc("AB30") << QByteArray("\xff\x03\x08\xc0", 4) << orange;
    // The two spare bits are at the bottom here, so each channel lies two bits higher: 0xffe00000
    // is 1023 shifted by 22 plus 512 shifted by 12.
    QTest::newRow("RGBX1010102") << fourcc("RX30") << QByteArray("\x00\x00\xe0\xff", 4) << orange;
    QTest::newRow("BGRA1010102") << fourcc("BA30") << QByteArray("\xfc\x0f\x20\x00", 4) << orange;
    // An 8-bit colour widened to 10 bits the usual way (c << 2 | c >> 6) comes back unchanged.
    QTest::newRow("XRGB2101010 widened 0x123456")
        << fourcc("XR30") << QByteArray("\x59\x41\x83\x04", 4) << c123456;

    // Sixteen bits a channel, in memory as blue, green, red, padding. Green is 0x8080, and 32896 *
    // 255 / 65535 is exactly 128.
    QTest::newRow("XRGB16161616") << fourcc("XR48") << QByteArray("\x00\x00\x80\x80\xff\xff\x00\x00", 8)
                                  << orange;
    // Half floats 1.0, 0.5 and -1.0 (clipped to 0).
    QTest::newRow("ABGR16161616F") << fourcc("AB4H") << QByteArray("\x00\x3c\x00\x38\x00\xbc\x00\x3c", 8)
                                   << orange;

    QTest::newRow("too few bytes") << 1u << QByteArray("\x56\x34\x12", 3) << std::optional<QRgb>();
    QTest::newRow("YUV is not read") << fourcc("YUYV") << QByteArray("\x00\x00\x00\x00", 4)
                                     << std::optional<QRgb>();
}

void TestCaptureFormat::shmDecode()
{
    QFETCH(quint32, format);
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QRgb>, expected);
    const auto layout = Tintora::ShmPixelFormat::fromShmFormat(format);
    if (!layout) {
        // An unknown format is a pass only for rows that expect no colour. For the others this is
        // the failure, so dropping support for a listed format cannot go unnoticed.
        QVERIFY2(!expected, "the format is not known");
        return;
    }
    const auto colour =
        layout->decode(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()));
    QCOMPARE(colour.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(QString::number(*colour, 16), QString::number(*expected, 16));
}

void TestCaptureFormat::backendOrder_data()
{
    using Tintora::CaptureBackend;
    QTest::addColumn<CaptureBackend>("requested");
    QTest::addColumn<bool>("wayland");
    // The order in the list is part of the expectation, as QList compares element by element.
    QTest::addColumn<QList<CaptureBackend>>("expected");

    QTest::newRow("auto on X11") << CaptureBackend::Auto << false
                                 << QList { CaptureBackend::X11, CaptureBackend::Qt };
    // The Qt backend ends the list on X11 but is absent here; on Wayland it appears only when it
    // is asked for by name.
    QTest::newRow("auto on Wayland") << CaptureBackend::Auto << true
                                     << QList { CaptureBackend::WlrScreencopy, CaptureBackend::Portal };
    // A forced backend is the only one tried, even where it cannot work.
    QTest::newRow("x11 on Wayland") << CaptureBackend::X11 << true << QList { CaptureBackend::X11 };
    QTest::newRow("screencopy on X11")
        << CaptureBackend::WlrScreencopy << false << QList { CaptureBackend::WlrScreencopy };
    QTest::newRow("portal") << CaptureBackend::Portal << true << QList { CaptureBackend::Portal };
    QTest::newRow("qt") << CaptureBackend::Qt << true << QList { CaptureBackend::Qt };
}

void TestCaptureFormat::backendOrder()
{
    QFETCH(Tintora::CaptureBackend, requested);
    QFETCH(bool, wayland);
    QFETCH(QList<Tintora::CaptureBackend>, expected);
    QCOMPARE(Tintora::captureBackendOrder(requested, wayland), expected);
}

void TestCaptureFormat::backendNames()
{
    using Tintora::CaptureBackend;
    // Each name must lead back to its own backend, so two backends cannot share one. The list is
    // written by hand: a new enumerator is covered only once it is added here.
    for (const auto backend : { CaptureBackend::Auto, CaptureBackend::X11, CaptureBackend::WlrScreencopy,
                                CaptureBackend::Portal, CaptureBackend::Qt })
        QCOMPARE(Tintora::captureBackendFromName(Tintora::captureBackendName(backend)),
                 std::optional(backend));
    // The round trip would still pass if a name changed in both directions at once, so one
    // spelling is pinned down.
    QCOMPARE(Tintora::captureBackendName(CaptureBackend::WlrScreencopy), QStringLiteral("wlr-screencopy"));
    QVERIFY(!Tintora::captureBackendFromName(u"wayland"));
    // Names are matched with their case: the backend is called "x11", and the capital form is
    // refused.
    QVERIFY(!Tintora::captureBackendFromName(u"X11"));
    QVERIFY(!Tintora::captureBackendFromName(u""));
}

// Runs with a QCoreApplication only, so the test also works where no display is available.
QTEST_GUILESS_MAIN(TestCaptureFormat)
#include "tst_captureformat.moc"
