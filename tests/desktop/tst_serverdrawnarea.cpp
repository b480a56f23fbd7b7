// An area that the X server draws, on a real X server (Xvfb): what the screen shows is read back from
// the server, where its drawing and Qt's meet.

#include "serverdrawnarea.h"
#include "xcbscreencapture.h"

#include <QtGui/qguiapplication.h>
#include <QtGui/qimage.h>
#include <QtGui/qscreen.h>
#include <QtTest/qtest.h>
#include <QtWidgets/qwidget.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Tintora;

namespace {

constexpr QRgb Background = qRgb(0x40, 0x40, 0x40);

// A window with a plain background, a box in it and a target widget in the box.
struct Scene
{
    Scene()
    {
        window.setAttribute(Qt::WA_StyledBackground);
        window.setStyleSheet(u"background: #404040"_s);
        window.resize(200, 200);
        box = new QWidget(&window);
        box->setGeometry(10, 10, 60, 60);
        target = new QWidget(box);
        target->setGeometry(5, 5, 30, 20);
    }
    QWidget window;
    QWidget *box = nullptr;
    QWidget *target = nullptr;
};

QImage onScreen(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect rect = global.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

qsizetype count(const QImage &image, QRgb colour)
{
    qsizetype pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels += image.pixel(x, y) == colour ? 1 : 0;
    }
    return pixels;
}

bool uniform(const QImage &image, QRgb colour)
{
    return !image.isNull() && count(image, colour) == qsizetype(image.width()) * image.height();
}

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint()), widget->size());
}

} // namespace

class TestServerDrawnArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsItsWidget();
    void imagesComeBackAfterMany();
    void heartbeatGoesWithTheNextSample();
};

// The area keeps to the widget's rectangle less its margins, moves when an ancestor moves, and leaves
// nothing behind when the widget or an ancestor is hidden.
void TestServerDrawnArea::followsItsWidget()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    Scene scene;
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    const auto area = ServerDrawnArea::create(scene.target, QMargins(1, 2, 3, 4));
    QVERIFY(area);
    const QRgb red = qRgb(255, 0, 0);
    QVERIFY(area->showColour(qRgba(255, 0, 0, 0x10)));

    const QRect inside = globalRect(scene.target).marginsRemoved(QMargins(1, 2, 3, 4));
    QTRY_VERIFY(uniform(onScreen(inside), red));
    QCOMPARE(count(onScreen(globalRect(&scene.window)), red), qsizetype(inside.width()) * inside.height());

    // The box moves: the area goes with it and the old place shows the background again.
    scene.box->move(100, 120);
    const QRect moved = globalRect(scene.target).marginsRemoved(QMargins(1, 2, 3, 4));
    QTRY_VERIFY(uniform(onScreen(moved), red));
    QTRY_VERIFY(uniform(onScreen(inside), Background));

    // Hidden with its box, then shown again.
    scene.box->hide();
    QTRY_COMPARE(count(onScreen(globalRect(&scene.window)), red), 0);
    scene.box->show();
    QTRY_VERIFY(uniform(onScreen(moved), red));
    scene.target->hide();
    QTRY_COMPARE(count(onScreen(globalRect(&scene.window)), red), 0);
}

// Images stay on the server by their cache key, a bounded number of them: the first of many more than
// that comes back right when shown again.
void TestServerDrawnArea::imagesComeBackAfterMany()
{
    Scene scene;
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    const auto area = ServerDrawnArea::create(scene.target);
    QVERIFY(area);

    QList<QImage> images;
    for (int i = 0; i < 600; ++i) {
        QImage image(scene.target->size(), QImage::Format_RGB32);
        image.fill(qRgb(i % 256, i / 256, 200));
        images << image;
    }
    for (const QImage &image : std::as_const(images))
        QVERIFY(area->showImage(image));
    QTRY_VERIFY(uniform(onScreen(globalRect(scene.target)), qRgb(599 % 256, 599 / 256, 200)));
    for (const int i : { 0, 598, 1 }) {
        QVERIFY(area->showImage(images.at(i)));
        QTRY_VERIFY(uniform(onScreen(globalRect(scene.target)), qRgb(i % 256, i / 256, 200)));
    }
    // An empty image cannot be shown: the widget then paints itself, with nothing of the area above it.
    QVERIFY(!area->showImage(QImage()));
    QTRY_VERIFY(uniform(onScreen(globalRect(scene.target)), Background));
}

// A heartbeat's image waits in the connection while samples are read over it, and the next sample's
// request takes it to the server; without samples it goes out as promptly as any other.
void TestServerDrawnArea::heartbeatGoesWithTheNextSample()
{
    Scene scene;
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    const auto area = ServerDrawnArea::create(scene.target);
    QVERIFY(area);
    const auto image = [&scene](QRgb colour) {
        QImage filled(scene.target->size(), QImage::Format_RGB32);
        filled.fill(colour);
        return filled;
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const QImage redImage = image(red);
    const QImage blueImage = image(blue);
    const QRect rect = globalRect(scene.target);
    QVERIFY(area->showImage(redImage));
    QTRY_VERIFY(uniform(onScreen(rect), red));

    const std::unique_ptr<ScreenCapture> capture = XcbScreenCapture::createForApplication();
    QVERIFY(capture);
    capture->setSampling(true);
    QVERIFY(area->showImage(blueImage, ServerDrawnArea::Delivery::WithNextSample));
    // The event loop sleeps and wakes many times over without sending it...
    QTest::qWait(300);
    QVERIFY(uniform(onScreen(rect), red));
    // ...and once a sample's reply is in, the server has drawn it.
    QVERIFY2(capture->sampleMainScreen(), qPrintable(capture->errorString()));
    QVERIFY(uniform(onScreen(rect), blue));

    // Switching sampling off sends what waits, and from then on nothing waits.
    QVERIFY(area->showImage(redImage, ServerDrawnArea::Delivery::WithNextSample));
    capture->setSampling(false);
    QTRY_VERIFY(uniform(onScreen(rect), red));
    QVERIFY(area->showImage(blueImage, ServerDrawnArea::Delivery::WithNextSample));
    QTRY_VERIFY(uniform(onScreen(rect), blue));
}

QTEST_MAIN(TestServerDrawnArea)
#include "tst_serverdrawnarea.moc"
