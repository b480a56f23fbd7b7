// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtCore/qtimer.h>

#include <optional>

class QWidget;

namespace Tintora {

// Remembers where the user put the window, on X11: the place of its content is written to the
// settings file when the window moves or closes, and the next start puts it there again if it still
// lies within a screen. On Wayland the compositor places windows, also those on XWayland, so nothing
// is written or restored there.
class WindowPlace : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPlace)

public:
    // Watches the window from now on; before it is shown. The window outlives this object.
    explicit WindowPlace(QWidget *window);
    ~WindowPlace() override;

    // Whether this session lets an application choose where its window goes.
    static bool isAvailable();

    // Puts the window where it was last time, if that place is still on a screen; otherwise it stays
    // where it is (centred). Before the window is shown.
    void restore();

    // Where a window of this size goes: the stored place if the whole window lies within one of the
    // screens, else nothing.
    static std::optional<QPoint> placeWithin(const std::optional<QPoint> &stored, QSize windowSize,
                                             const QList<QRect> &screens);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write();

    QWidget *m_window;
    QTimer m_writeTimer;
    bool m_available;
};

} // namespace Tintora
