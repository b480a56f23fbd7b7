// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Looks at a running Tintora from the outside, the way a user or the window manager would:
// a test pattern window, screenshots, a receiver for the reports, and the window manager's close.
//
//   desktopprobe pattern COLOUR          a window over the main screen's centre in COLOUR, until killed
//   desktopprobe coordinates             a window over every screen showing the coordinate pattern of
//                                        the root window's pixels, until killed; for a display without
//                                        a window manager, which puts it exactly there
//   desktopprobe shot FILE               the whole screen as a PNG
//   desktopprobe region FILE X Y W H     "#rrggbb" when the region is one colour, else a digest
//   desktopprobe receive PORT            one line per datagram: "SRC SRCPORT DST PAYLOAD"
//   desktopprobe close WINDOW            asks the window manager to close WINDOW (_NET_CLOSE_WINDOW)

#include "coordinatepattern.h"

#include <QtCore/qcryptographichash.h>
#include <QtCore/qtextstream.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpixmap.h>
#include <QtGui/qscreen.h>
#include <QtNetwork/qnetworkdatagram.h>
#include <QtNetwork/qudpsocket.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qwidget.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int UsageError = 2;

class PatternWindow : public QWidget
{
public:
    explicit PatternWindow(const QColor &colour)
        : m_colour(colour)
    {
        setWindowTitle(u"Tintora test pattern"_s);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // Most of the screen around its centre, but not all of it: a window manager treats a
        // borderless window that covers the whole screen as full screen and lifts it above all.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.adjusted(screen.width() / 4, screen.height() / 4, -screen.width() / 4,
                                    -screen.height() / 4));
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// The coordinate pattern over the whole root window, one pixel a point (scale 1).
class CoordinatesWindow : public QWidget
{
public:
    CoordinatesWindow()
    {
        setWindowTitle(u"Tintora test coordinates"_s);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
        m_picture = QImage(all.size(), QImage::Format_RGB32);
        for (int y = 0; y < all.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
            for (int x = 0; x < all.width(); ++x)
                line[x] = Tintora::Test::patternAt(all.x() + x, all.y() + y);
        }
        setGeometry(all);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

int region(const QStringList &args)
{
    const QImage image = QImage(args.at(0)).convertToFormat(QImage::Format_RGB32);
    const QRect rect(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
    if (image.isNull() || !image.rect().contains(rect))
        return UsageError;
    const QImage crop = image.copy(rect);
    const QRgb first = crop.pixel(0, 0);
    bool uniform = true;
    for (int y = 0; y < crop.height() && uniform; ++y)
        for (int x = 0; x < crop.width() && uniform; ++x)
            uniform = crop.pixel(x, y) == first;
    QTextStream out(stdout);
    if (uniform) {
        out << QColor(first).name() << Qt::endl;
    } else {
        const QByteArray bytes(reinterpret_cast<const char *>(crop.constBits()), crop.sizeInBytes());
        out << "mixed:" << QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() << Qt::endl;
    }
    return 0;
}

int receive(quint16 port)
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        std::fprintf(stderr, "cannot bind port %u\n", port);
        return 1;
    }
    QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [&socket] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            std::printf("%s %d %s %s\n", qPrintable(datagram.senderAddress().toString()),
                        datagram.senderPort(), qPrintable(datagram.destinationAddress().toString()),
                        datagram.data().constData());
            std::fflush(stdout);
        }
    });
    std::printf("listening\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

int closeWindow(xcb_window_t window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return UsageError;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // source: a pager or other tool acting for the user
    xcb_send_event(connection, false, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();

    if (command == u"pattern" && args.size() == 1) {
        PatternWindow window { QColor(args.at(0)) };
        window.show();
        return app.exec();
    }
    if (command == u"coordinates" && args.isEmpty()) {
        CoordinatesWindow window;
        window.show();
        return app.exec();
    }
    if (command == u"shot" && args.size() == 1)
        return QGuiApplication::primaryScreen()->grabWindow(0).save(args.at(0), "PNG") ? 0 : 1;
    if (command == u"region" && args.size() == 5)
        return region(args);
    if (command == u"receive" && args.size() == 1)
        return receive(quint16(args.at(0).toUInt()));
    if (command == u"close" && args.size() == 1)
        return closeWindow(xcb_window_t(args.at(0).toULong()));

    std::fprintf(
        stderr,
        "usage: desktopprobe pattern COLOUR | coordinates | shot FILE | region FILE X Y W H | receive PORT | "
        "close WINDOW\n");
    return UsageError;
}
