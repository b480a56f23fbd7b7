// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pure parts of the portal backend: how each PipeWire video format's bytes become a colour, which
// pixel of a stream frame is sampled, and what each portal response means for the window.

#include "coordinatepattern.h"
#include "portalresponse.h"
#include "streamframe.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qobject.h>
#include <QtTest/qtest.h>

#include <spa/param/video/raw.h>

#include <vector>

using namespace Tintora;

// Lets the enum be a column type in the response table. The macro has to stand outside every
// namespace, hence the qualified name, and ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Tintora::PortalOutcome)

namespace {
// Writes one pixel of the given format, byte by byte in memory order.
void writePixel(uchar *at, quint32 videoFormat, QRgb colour)
{
    const uchar r = uchar(qRed(colour));
    const uchar g = uchar(qGreen(colour));
    const uchar b = uchar(qBlue(colour));
    constexpr uchar Pad = 0x5a; // neither 0 nor 255: padding and alpha must never leak into the colour
    // SPA names give the bytes in memory order, so BGRx really starts with blue. The wl_shm names
    // run the other way, which is why this table cannot be carried over from there.
    switch (videoFormat) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        at[0] = b, at[1] = g, at[2] = r, at[3] = Pad;
        break;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        at[0] = r, at[1] = g, at[2] = b, at[3] = Pad;
        break;
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
        at[0] = Pad, at[1] = r, at[2] = g, at[3] = b;
        break;
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
        at[0] = Pad, at[1] = b, at[2] = g, at[3] = r;
        break;
    case SPA_VIDEO_FORMAT_RGB:
        // Three bytes and no more: a fourth would overwrite the start of the next pixel or, at the
        // end of the last row, reach past an unpadded buffer.
        at[0] = r, at[1] = g, at[2] = b;
        break;
    case SPA_VIDEO_FORMAT_BGR:
        at[0] = b, at[1] = g, at[2] = r;
        break;
    default:
        // QFAIL marks the test as failed but returns only from this helper; the calling test
        // carries on with the pixel unwritten.
        QFAIL("no writer for this format");
    }
}
} // namespace

// Tests the portal backend's pure functions on frames built in memory, with no portal, PipeWire
// stream or display involved. writePixel lays down bytes by its own table of formats, and the
// tests read them back through pixelFormatForVideoFormat, decode and sampleStreamFrame, so an
// error on either side shows as a wrong colour. The slots ending in _data fill the rows for the
// slot of the same name. Responses are checked separately, from the portal's number to an outcome
// and on to its summary text.
class TestPortalFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesEachFormat_data();
    void decodesEachFormat();
    void refusesOtherFormats_data();
    void refusesOtherFormats();
    void samplesTheFramePixel_data();
    void samplesTheFramePixel();
    void refusesShortFrames();
    void mapsResponses_data();
    void mapsResponses();
};

void TestPortalFrame::decodesEachFormat_data()
{
    QTest::addColumn<quint32>("videoFormat");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::newRow("BGRx") << quint32(SPA_VIDEO_FORMAT_BGRx) << 4;
    QTest::newRow("BGRA") << quint32(SPA_VIDEO_FORMAT_BGRA) << 4;
    QTest::newRow("RGBx") << quint32(SPA_VIDEO_FORMAT_RGBx) << 4;
    QTest::newRow("RGBA") << quint32(SPA_VIDEO_FORMAT_RGBA) << 4;
    QTest::newRow("xRGB") << quint32(SPA_VIDEO_FORMAT_xRGB) << 4;
    QTest::newRow("ARGB") << quint32(SPA_VIDEO_FORMAT_ARGB) << 4;
    QTest::newRow("xBGR") << quint32(SPA_VIDEO_FORMAT_xBGR) << 4;
    QTest::newRow("ABGR") << quint32(SPA_VIDEO_FORMAT_ABGR) << 4;
    QTest::newRow("RGB") << quint32(SPA_VIDEO_FORMAT_RGB) << 3;
    QTest::newRow("BGR") << quint32(SPA_VIDEO_FORMAT_BGR) << 3;
}

void TestPortalFrame::decodesEachFormat()
{
    QFETCH(quint32, videoFormat);
    QFETCH(int, bytesPerPixel);
    const auto format = pixelFormatForVideoFormat(videoFormat);
    // Stops the row before the optional is dereferenced below.
    QVERIFY(format);
    QCOMPARE(format->bytesPerPixel(), bytesPerPixel);
    // Channels that differ from each other and from their neighbours' bytes, plus both extremes.
    for (const QRgb colour : { qRgb(255, 128, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(1, 2, 3) }) {
        // Always four bytes. For the three-byte formats decode is thus given one byte more than it
        // needs, which must not make it refuse.
        uchar bytes[4] = {};
        writePixel(bytes, videoFormat, colour);
        // The comparison includes alpha: qRgb sets it to 255, so decode has to return an opaque
        // colour although the alpha byte in memory is 0x5a.
        QCOMPARE(format->decode(bytes, std::size(bytes)), std::optional<QRgb>(colour));
    }
}

void TestPortalFrame::refusesOtherFormats_data()
{
    QTest::addColumn<quint32>("videoFormat");
    // 10-bit and YUV formats are never asked for; if one came anyway it must not be misread.
    QTest::newRow("xRGB_210LE") << quint32(SPA_VIDEO_FORMAT_xRGB_210LE);
    // I420 and NV12 keep brightness and colour in separate planes, so no single run of bytes at
    // one address holds a whole pixel.
    QTest::newRow("I420") << quint32(SPA_VIDEO_FORMAT_I420);
    QTest::newRow("NV12") << quint32(SPA_VIDEO_FORMAT_NV12);
    QTest::newRow("unknown") << quint32(SPA_VIDEO_FORMAT_UNKNOWN);
}

void TestPortalFrame::refusesOtherFormats()
{
    QFETCH(quint32, videoFormat);
    QVERIFY(!pixelFormatForVideoFormat(videoFormat));
}

void TestPortalFrame::samplesTheFramePixel_data()
{
    QTest::addColumn<quint32>("videoFormat");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("padding"); // bytes after each row
    QTest::addColumn<QPoint>("expected");

    // 1920x1080: region 768,432 384x216, centre 192,108.
    QTest::newRow("BGRx 1920x1080") << quint32(SPA_VIDEO_FORMAT_BGRx) << QSize(1920, 1080) << 0
                                    << QPoint(960, 540);
    // The stride is 1920 * 4 + 64 = 7744 bytes. A reader that took 7680 from the width would be
    // 540 * 64 = 34560 bytes off by row 540 and return another pixel's colour.
    QTest::newRow("RGBA 1920x1080, padded rows")
        << quint32(SPA_VIDEO_FORMAT_RGBA) << QSize(1920, 1080) << 64 << QPoint(960, 540);
    // 1366x768: region 546,307 273x153, centre 136,76; truncated, never rounded.
    QTest::newRow("RGBx 1366x768") << quint32(SPA_VIDEO_FORMAT_RGBx) << QSize(1366, 768) << 8
                                   << QPoint(682, 383);
    QTest::newRow("BGRA 3840x2160") << quint32(SPA_VIDEO_FORMAT_BGRA) << QSize(3840, 2160) << 0
                                    << QPoint(1920, 1080);
    // A row is 1001 * 3 + 1 = 3004 bytes, so the stride is not a multiple of the pixel size and
    // has to be counted in bytes. The region starts at 400,310 and its centre is 100,77, which
    // gives 500,387.
    QTest::newRow("BGR 1001x777, odd stride")
        << quint32(SPA_VIDEO_FORMAT_BGR) << QSize(1001, 777) << 1 << QPoint(500, 387);
}

void TestPortalFrame::samplesTheFramePixel()
{
    QFETCH(quint32, videoFormat);
    QFETCH(QSize, pixels);
    QFETCH(int, padding);
    QFETCH(QPoint, expected);

    const auto format = pixelFormatForVideoFormat(videoFormat);
    QVERIFY(format);
    const int stride = pixels.width() * format->bytesPerPixel() + padding;
    std::vector<uchar> bytes(std::size_t(stride) * std::size_t(pixels.height()));
    // The whole frame is filled with a colour computed from each position, so a sample taken from
    // a wrong row or column can be told from the right one. Padding keeps the vector's zeros.
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            writePixel(&bytes[std::size_t(y) * std::size_t(stride) +
                              std::size_t(x) * std::size_t(format->bytesPerPixel())],
                       videoFormat, Test::patternAt(x, y));
    }
    // The frame is handed the vector's raw pointer, so the vector must stay alive and unresized
    // until the sample has been taken.
    const StreamFrame frame { bytes.data(), bytes.size(), stride, pixels };
    QCOMPARE(sampleStreamFrame(frame, *format),
             std::optional<QRgb>(Test::patternAt(expected.x(), expected.y())));
}

void TestPortalFrame::refusesShortFrames()
{
    const auto format = pixelFormatForVideoFormat(SPA_VIDEO_FORMAT_BGRx);
    QVERIFY(format);
    // These are 4147200 bytes, rows 0 to 539. The pixel to sample is in row 540, the very first
    // one missing, at offset 4147200 + 960 * 4, so reading it would run past the end.
    std::vector<uchar> bytes(std::size_t(1920) * 4 * 540); // only the top half arrived
    QCOMPARE(sampleStreamFrame({ bytes.data(), bytes.size(), 1920 * 4, QSize(1920, 1080) }, *format),
             std::nullopt);
    // No data at all, with a stride and size that look valid: the answer must come from the
    // pointer or length before anything is read.
    QCOMPARE(sampleStreamFrame({ nullptr, 0, 1920 * 4, QSize(1920, 1080) }, *format), std::nullopt);
    // QSize() is -1 by -1. The bytes are there, but such a size gives no pixel to sample.
    QCOMPARE(sampleStreamFrame({ bytes.data(), bytes.size(), 1920 * 4, QSize() }, *format), std::nullopt);
}

void TestPortalFrame::mapsResponses_data()
{
    QTest::addColumn<quint32>("response");
    QTest::addColumn<PortalOutcome>("outcome");
    QTest::newRow("0: granted") << 0u << PortalOutcome::Granted;
    QTest::newRow("1: cancelled") << 1u << PortalOutcome::Cancelled;
    QTest::newRow("2: failed") << 2u << PortalOutcome::Refused;
    // A code without a meaning of its own is treated like 2, so a number not listed here can never
    // count as permission.
    QTest::newRow("unknown code") << 7u << PortalOutcome::Refused;
}

void TestPortalFrame::mapsResponses()
{
    QFETCH(quint32, response);
    QFETCH(PortalOutcome, outcome);
    QCOMPARE(portalOutcomeFromResponse(response), outcome);
    // Every failure has its own line for the window; success has none.
    QCOMPARE(portalOutcomeSummary(outcome).isEmpty(), outcome == PortalOutcome::Granted);
    // Granted is left out because its summary is empty. StreamEnded comes from none of the
    // responses tested here, so its text must differ from that of a request that was cancelled or
    // refused.
    if (outcome != PortalOutcome::Granted)
        QVERIFY(portalOutcomeSummary(outcome) != portalOutcomeSummary(PortalOutcome::StreamEnded));
}

// No GUI application is created, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPortalFrame)
#include "tst_portalframe.moc"
