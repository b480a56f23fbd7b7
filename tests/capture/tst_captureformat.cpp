// Pure pieces of the capture: the region arithmetic and the decoding of X server pixels.
#include "captureregion.h"
#include "xcbpixelformat.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>
#include <QtTest/qtest.h>

#include <optional>

using Tintora::XcbPixelFormat;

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
};

void TestCaptureFormat::region_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Tintora::CaptureRegion>("expected");

    QTest::newRow("1920x1080") << QSize(1920, 1080) << Tintora::CaptureRegion { 768, 432, 384, 216 };
    // 546.4, 307.2, 273.2 and 153.6 all truncate; 153.6 must not round up to 154.
    QTest::newRow("1366x768") << QSize(1366, 768) << Tintora::CaptureRegion { 546, 307, 273, 153 };
    QTest::newRow("odd 1001x777") << QSize(1001, 777) << Tintora::CaptureRegion { 400, 310, 200, 155 };
    QTest::newRow("odd 9x9") << QSize(9, 9) << Tintora::CaptureRegion { 3, 3, 1, 1 };
    QTest::newRow("too small for a pixel") << QSize(4, 4) << Tintora::CaptureRegion { 1, 1, 0, 0 };
    QTest::newRow("3840x2160") << QSize(3840, 2160) << Tintora::CaptureRegion { 1536, 864, 768, 432 };
}

void TestCaptureFormat::region()
{
    QFETCH(QSize, screen);
    QFETCH(Tintora::CaptureRegion, expected);
    const Tintora::CaptureRegion r = Tintora::captureRegionFor(screen);
    QCOMPARE(QRect(r.left, r.top, r.width, r.height),
             QRect(expected.left, expected.top, expected.width, expected.height));
}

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

void TestCaptureFormat::sampledPixel_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("expected");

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
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QRgb>>("expected");

    const XcbPixelFormat rgb32Lsb(32, false, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat rgb32Msb(32, true, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat bgr32Lsb(32, false, 0x0000ff, 0x00ff00, 0xff0000);
    const XcbPixelFormat rgb24Lsb(24, false, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat rgb24Msb(24, true, 0xff0000, 0x00ff00, 0x0000ff);
    const XcbPixelFormat rgb565Lsb(16, false, 0xf800, 0x07e0, 0x001f);
    const XcbPixelFormat rgb565Msb(16, true, 0xf800, 0x07e0, 0x001f);

    // Distinct channel values, so that any swapped byte or channel shows.
    QTest::newRow("32bpp LSB") << rgb32Lsb << QByteArray("\x56\x34\x12\x00", 4)
                               << std::optional(qRgb(0x12, 0x34, 0x56));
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
    QTest::newRow("16bpp 565 LSB red")
        << rgb565Lsb << QByteArray("\x00\xf8", 2) << std::optional(qRgb(255, 0, 0));
    QTest::newRow("16bpp 565 LSB green")
        << rgb565Lsb << QByteArray("\xe0\x07", 2) << std::optional(qRgb(0, 255, 0));
    QTest::newRow("16bpp 565 MSB blue")
        << rgb565Msb << QByteArray("\x00\x1f", 2) << std::optional(qRgb(0, 0, 255));
    // r = 16/31, g = 32/63, b = 1/31 of full scale.
    QTest::newRow("16bpp 565 MSB mid")
        << rgb565Msb << QByteArray("\x84\x01", 2) << std::optional(qRgb(132, 130, 8));
    QTest::newRow("too few bytes") << rgb32Lsb << QByteArray("\x56\x34\x12", 3) << std::optional<QRgb>();
    QTest::newRow("no bytes") << rgb565Lsb << QByteArray() << std::optional<QRgb>();
    QTest::newRow("4bpp unsupported")
        << XcbPixelFormat(4, false, 0x4, 0x2, 0x1) << QByteArray("\xff", 1) << std::optional<QRgb>();
    QTest::newRow("gappy mask unsupported") << XcbPixelFormat(32, false, 0xf0f000, 0x00ff00, 0x0000ff)
                                            << QByteArray("\x00\x00\x00\x00", 4) << std::optional<QRgb>();
    QTest::newRow("empty mask unsupported") << XcbPixelFormat(32, false, 0, 0x00ff00, 0x0000ff)
                                            << QByteArray("\x00\x00\x00\x00", 4) << std::optional<QRgb>();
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
    QCOMPARE(colour.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(QString::number(*colour, 16), QString::number(*expected, 16));
}

QTEST_GUILESS_MAIN(TestCaptureFormat)
#include "tst_captureformat.moc"
