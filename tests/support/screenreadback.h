// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading back what widgets put on the screen, for the widget tests: their painted pictures, and which
// repaints reached the window and what they covered.

#include <QtCore/qcoreevent.h>
#include <QtCore/qlist.h>
#include <QtGui/qevent.h>
#include <QtGui/qimage.h>
#include <QtGui/qregion.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qwidget.h>

#include <functional>

// What the widget paints now, as a picture.
inline QImage paintedImage(QWidget *widget)
{
    return widget->grab().toImage();
}

// Whether any pixel of the picture is one the predicate looks for.
inline bool hasPixel(const QImage &image, const std::function<bool(QRgb)> &wanted)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixel(x, y)))
                return true;
    return false;
}

// What reaches the screen of one window while the recorder lives: at each of its repaints (one update
// request is one pass of painting and one flush to the window system) the count that the caller
// stamps it with, and, in the window's coordinates, the area that its widgets painted.
class RepaintRecorder : public QObject
{
public:
    RepaintRecorder(QWidget *window, std::function<int()> stamp)
        : m_window(window)
        , m_stamp(std::move(stamp))
    {
        qApp->installEventFilter(this);
    }
    ~RepaintRecorder() override { qApp->removeEventFilter(this); }

    QList<int> repaintStamps;
    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == m_window) {
            repaintStamps << m_stamp();
        } else if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == m_window)
                painted +=
                    static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint()));
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<int()> m_stamp;
};
