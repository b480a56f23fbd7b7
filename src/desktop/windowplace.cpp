// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowplace.h"

#include "applicationsettings.h"
#include "desktopconstants.h"
#include "desktoplog.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qvariant.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>
#include <QtWidgets/qwidget.h>

using namespace Qt::StringLiterals;

namespace Tintora {

WindowPlace::WindowPlace(QWidget *window)
    : m_window(window)
    , m_available(isAvailable())
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(WindowPositionWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &WindowPlace::write);
    if (m_available)
        window->installEventFilter(this);
}

WindowPlace::~WindowPlace()
{
    // A move shortly before the end is still written.
    if (m_writeTimer.isActive())
        write();
    m_window->removeEventFilter(this);
}

bool WindowPlace::isAvailable()
{
    // Under a Wayland compositor an X11 window is placed by the compositor too (XWayland).
    return QGuiApplication::platformName() == "xcb"_L1 && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::optional<QPoint> WindowPlace::placeWithin(const std::optional<QPoint> &stored, QSize windowSize,
                                               const QList<QRect> &screens)
{
    if (!stored)
        return std::nullopt;
    const QRect window(*stored, windowSize);
    for (const QRect &screen : screens) {
        if (screen.contains(window))
            return stored;
    }
    return std::nullopt;
}

void WindowPlace::restore()
{
    if (!m_available)
        return;
    const QVariant value = applicationSettings().value(QLatin1StringView(WindowPositionKey));
    const std::optional<QPoint> stored =
        value.canConvert<QPoint>() && value.isValid() ? std::optional(value.toPoint()) : std::nullopt;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    const std::optional<QPoint> place = placeWithin(stored, m_window->size(), screens);
    if (place) {
        m_window->setGeometry(QRect(*place, m_window->size()));
        qCDebug(lcDesktop) << "window put back at" << *place;
    } else if (stored) {
        qCInfo(lcDesktop) << "the window's last place" << *stored << "is on no screen now; centring it";
    }
}

bool WindowPlace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
            // Only where the user or the window manager moved the shown window.
            if (m_window->isVisible())
                m_writeTimer.start();
            break;
        case QEvent::Close:
            write();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlace::write()
{
    m_writeTimer.stop();
    if (!m_window->isVisible())
        return;
    // The content's top-left corner, which is what restore() places: the frame around it is the
    // window manager's and may differ from one to the next.
    applicationSettings().setValue(QLatin1StringView(WindowPositionKey), m_window->geometry().topLeft());
}

} // namespace Tintora
