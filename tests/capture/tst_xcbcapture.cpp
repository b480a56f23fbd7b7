// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The X11 capture on a real X server. The test paints the root window with a pattern in which each
// pixel's colour encodes its own position, so a sampled colour tells exactly which pixel was read.
// TINTORA_TEST_SAMPLED_PIXEL names, as "x,y" in root pixels, the pixel that must be read.
#include "captureregion.h"
#include "coordinatepattern.h"
#include "qtscreencapture.h"
#include "testprinters.h"
#include "xcbrootreader.h"
#include "xcbscreencapture.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qprocess.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qtemporaryfile.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qscreen.h>
#include <QtTest/qtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Tintora;

namespace {
using Tintora::Test::patternAt;

constexpr int ChannelMask = 0xff;
// Requests are kept well below the server's limit so that painting works on any server.
constexpr std::size_t MaxPutImageBytes = 1 << 20;
// Room for the request header of a PutImage within the server's request limit.
constexpr std::size_t PutImageHeaderBytes = 64;
constexpr int BitsPerByte = 8;
constexpr int BytesPerRequestUnit = 4;
// How long a second Xvfb may take to answer, and how often to look.
constexpr int ServerStartMs = 5000;
constexpr int ServerPollMs = 50;

QString describe(QRgb colour)
{
    return u"rgb(%1,%2,%3)"_s.arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

void freeReply(void *p)
{
    std::free(p);
}
} // namespace

class TestXcbCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createPicksTheX11Backend();
    void samplesTheNamedPixel_data();
    void samplesTheNamedPixel();
    void wholeRegionGivesTheSameColour();
    void portableBackendGivesTheSameColour();
    void failuresAreReportedNotFatal();

private:
    bool paintPattern(QString *why);
    // An Xvfb of the same size and depth on a free display, its name once it answers; empty if none.
    QByteArray startAnotherServer(QProcess &process) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    QSize m_rootSize;
    QPoint m_expectedPixel;
};

QByteArray TestXcbCapture::startAnotherServer(QProcess &process) const
{
    QTemporaryFile displayFile;
    if (!displayFile.open())
        return {};
    // Xvfb picks a free display itself and writes its number where it is told.
    process.setProgram(u"sh"_s);
    process.setArguments({ u"-c"_s, u"exec Xvfb -displayfd 3 -screen 0 \"$1\" -nolisten tcp 3>\"$2\""_s,
                           u"sh"_s, u"%1x%2x24"_s.arg(m_rootSize.width()).arg(m_rootSize.height()),
                           displayFile.fileName() });
    process.start();
    if (!process.waitForStarted())
        return {};
    QByteArray number;
    for (int waited = 0; number.isEmpty() && waited < ServerStartMs; waited += ServerPollMs) {
        QTest::qWait(ServerPollMs);
        number = displayFile.readAll().trimmed();
    }
    return number.isEmpty() ? QByteArray() : ':' + number;
}

bool TestXcbCapture::paintPattern(QString *why)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const xcb_screen_t *screen = nullptr;
    for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == m_root)
            screen = it.data;
    }
    if (!screen) {
        *why = u"root window not found"_s;
        return false;
    }
    m_rootSize = QSize(screen->width_in_pixels, screen->height_in_pixels);

    const xcb_visualtype_t *visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual)
                visual = v.data;
        }
    }
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen->root_depth) {
            bitsPerPixel = f.data->bits_per_pixel;
            scanlinePad = f.data->scanline_pad;
        }
    }
    const auto is8Bits = [](quint32 mask) { return mask && (mask >> std::countr_zero(mask)) == ChannelMask; };
    if (!visual || (bitsPerPixel != 3 * BitsPerByte && bitsPerPixel != 4 * BitsPerByte) ||
        !is8Bits(visual->red_mask) || !is8Bits(visual->green_mask) || !is8Bits(visual->blue_mask)) {
        *why = u"the root visual has no 8-bit channels"_s;
        return false;
    }

    const int bytesPerPixel = bitsPerPixel / BitsPerByte;
    const int padBytes = scanlinePad / BitsPerByte;
    const std::size_t stride =
        std::size_t((m_rootSize.width() * bytesPerPixel + padBytes - 1) / padBytes * padBytes);
    const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const int redShift = std::countr_zero(visual->red_mask);
    const int greenShift = std::countr_zero(visual->green_mask);
    const int blueShift = std::countr_zero(visual->blue_mask);

    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, screen->root_depth, pixmap, m_root, quint16(m_rootSize.width()),
                      quint16(m_rootSize.height()));
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);

    const std::size_t maxRequestBytes =
        std::size_t(xcb_get_maximum_request_length(m_connection)) * BytesPerRequestUnit;
    const std::size_t chunkBytes = std::min(MaxPutImageBytes, maxRequestBytes - PutImageHeaderBytes);
    const int rowsPerChunk = std::max(1, int(chunkBytes / stride));
    QByteArray rows;
    for (int top = 0; top < m_rootSize.height(); top += rowsPerChunk) {
        const int count = std::min(rowsPerChunk, m_rootSize.height() - top);
        rows.fill('\0', qsizetype(stride) * count);
        auto *out = reinterpret_cast<uchar *>(rows.data());
        for (int y = top; y < top + count; ++y) {
            uchar *row = out + std::size_t(y - top) * stride;
            for (int x = 0; x < m_rootSize.width(); ++x) {
                const QRgb c = patternAt(x, y);
                const quint32 value = quint32(qRed(c)) << redShift | quint32(qGreen(c)) << greenShift |
                    quint32(qBlue(c)) << blueShift;
                uchar *px = row + std::size_t(x) * bytesPerPixel;
                for (int i = 0; i < bytesPerPixel; ++i)
                    px[i] = uchar(value >> (BitsPerByte * (msbFirst ? bytesPerPixel - 1 - i : i)));
            }
        }
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, quint16(m_rootSize.width()),
                      quint16(count), 0, qint16(top), 0, screen->root_depth, quint32(rows.size()),
                      reinterpret_cast<const uchar *>(rows.constData()));
    }
    const quint32 background = pixmap;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXMAP, &background);
    xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
    xcb_free_gc(m_connection, gc);
    xcb_free_pixmap(m_connection, pixmap);
    // A round trip makes sure the server has painted before anything reads.
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&freeReply)> sync(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &freeReply);
    if (!sync || xcb_connection_has_error(m_connection)) {
        *why = u"the X server did not take the pattern"_s;
        return false;
    }
    return true;
}

void TestXcbCapture::initTestCase()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        QSKIP("needs Qt's xcb platform on an X server (run through with-xvfb.sh)");
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    m_connection = x11->connection();
    QVERIFY(m_connection);
    m_root = XcbRootReader::defaultRoot(m_connection);
    QVERIFY(m_root != XCB_NONE);

    const QList<QByteArray> expected = qgetenv("TINTORA_TEST_SAMPLED_PIXEL").split(',');
    QVERIFY2(expected.size() == 2, "TINTORA_TEST_SAMPLED_PIXEL must be x,y");
    m_expectedPixel = QPoint(expected[0].toInt(), expected[1].toInt());

    QString why;
    QVERIFY2(paintPattern(&why), qPrintable(why));

    const QScreen *screen = QGuiApplication::screens().value(0);
    QVERIFY(screen);
    qInfo("root %dx%d; main screen %d,%d %dx%d points at ratio %g; expecting pixel %d,%d", m_rootSize.width(),
          m_rootSize.height(), screen->geometry().x(), screen->geometry().y(), screen->size().width(),
          screen->size().height(), screen->devicePixelRatio(), m_expectedPixel.x(), m_expectedPixel.y());

    // The pattern itself must read back, corners included, or nothing below proves anything.
    XcbRootReader reader(m_connection, m_root);
    const QPoint last(m_rootSize.width() - 1, m_rootSize.height() - 1);
    for (const QPoint p : { QPoint(0, 0), last, m_expectedPixel }) {
        const auto colour = reader.readPixel(p);
        QVERIFY2(colour, qPrintable(reader.errorString()));
        QCOMPARE(describe(*colour), describe(patternAt(p.x(), p.y())));
    }
}

void TestXcbCapture::createPicksTheX11Backend()
{
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    QVERIFY(capture);
    QVERIFY(dynamic_cast<XcbScreenCapture *>(capture.get()));
}

void TestXcbCapture::samplesTheNamedPixel_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("ownConnection");

    // The backend reads over a connection of its own to Qt's X server; where DISPLAY does not lead
    // there, it shares Qt's. An empty display stands for another X server, alike in all but its
    // pixels, started for the row.
    QTest::newRow("own connection") << qgetenv("DISPLAY") << true;
    QTest::newRow("nothing at DISPLAY") << QByteArray(":65000") << false;
    QTest::newRow("another X server at DISPLAY") << QByteArray() << false;
}

void TestXcbCapture::samplesTheNamedPixel()
{
    QFETCH(QByteArray, display);
    QFETCH(bool, ownConnection);

    QProcess other;
    const auto stopOther = qScopeGuard([&other] {
        other.terminate();
        other.waitForFinished();
    });
    if (display.isEmpty()) {
        display = startAnotherServer(other);
        if (display.isEmpty())
            QSKIP("cannot start a second Xvfb");
    }
    const QByteArray qtDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", display);
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    qputenv("DISPLAY", qtDisplay);
    auto *x11 = dynamic_cast<XcbScreenCapture *>(capture.get());
    QVERIFY(x11);
    QCOMPARE(x11->hasOwnConnection(), ownConnection);
    const auto colour = capture->sampleMainScreen();
    QVERIFY2(colour, qPrintable(capture->errorString()));
    QCOMPARE(describe(*colour), describe(patternAt(m_expectedPixel.x(), m_expectedPixel.y())));
    QCOMPARE(XcbScreenCapture::nativeSampledPixelOfMainScreen(), std::optional(m_expectedPixel));
}

void TestXcbCapture::wholeRegionGivesTheSameColour()
{
    // The literal reading: a picture of the whole region, read at its centre.
    const QRect region = XcbScreenCapture::nativeRegionOfMainScreen();
    QVERIFY(!region.isEmpty());
    QCOMPARE(region.topLeft() + Tintora::pictureCentre(region.size()), m_expectedPixel);

    XcbRootReader reader(m_connection, m_root);
    const QImage picture = reader.grab(region);
    QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(picture.size(), region.size());
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    // Every pixel of the picture is where it belongs, so its centre is the region's centre.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint root = region.topLeft() + QPoint(x, y);
            if (picture.pixel(x, y) != patternAt(root.x(), root.y()))
                QFAIL(qPrintable(u"picture pixel %1,%2 is %3, not %4"_s.arg(x).arg(y).arg(
                    describe(picture.pixel(x, y)), describe(patternAt(root.x(), root.y())))));
        }
    }

    XcbScreenCapture capture(m_connection, m_root);
    const auto literal = capture.sampleWholeRegion();
    QVERIFY2(literal, qPrintable(capture.errorString()));
    const auto sampled = capture.sampleMainScreen();
    QVERIFY2(sampled, qPrintable(capture.errorString()));
    QCOMPARE(describe(*literal), describe(*sampled));
}

void TestXcbCapture::portableBackendGivesTheSameColour()
{
    QtScreenCapture capture;
    const auto colour = capture.sampleMainScreen();
    QVERIFY2(colour, qPrintable(capture.errorString()));
    QCOMPARE(describe(*colour), describe(patternAt(m_expectedPixel.x(), m_expectedPixel.y())));
}

void TestXcbCapture::failuresAreReportedNotFatal()
{
    XcbRootReader reader(m_connection, m_root);
    // Outside the root window the server answers with an X error.
    QVERIFY(!reader.readPixel(QPoint(m_rootSize.width(), 0)));
    QVERIFY(!reader.errorString().isEmpty());
    QVERIFY(reader.grab(QRect(QPoint(m_rootSize.width() - 1, 0), QSize(2, 2))).isNull());
    QVERIFY(reader.grab(QRect()).isNull());

    // A window that does not exist is an X error too.
    XcbRootReader noWindow(m_connection, xcb_generate_id(m_connection));
    QVERIFY(!noWindow.readPixel(QPoint(0, 0)));
    QVERIFY(!noWindow.errorString().isEmpty());

    // A broken connection fails every read without touching the server.
    xcb_connection_t *broken = xcb_connect("unix:/nonexistent-tintora-display", nullptr);
    QVERIFY(xcb_connection_has_error(broken));
    XcbRootReader disconnected(broken, m_root);
    QVERIFY(!disconnected.readPixel(QPoint(0, 0)));
    QVERIFY(disconnected.grab(QRect(0, 0, 2, 2)).isNull());
    QVERIFY(!disconnected.errorString().isEmpty());
    xcb_disconnect(broken);

    // Qt's connection survives all of it.
    QVERIFY(reader.readPixel(m_expectedPixel));
}

QTEST_MAIN(TestXcbCapture)
#include "tst_xcbcapture.moc"
