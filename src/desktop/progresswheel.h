// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGui/qpixmap.h>
#include <QtWidgets/qwidget.h>

#include <array>

namespace Tintora {

// A small busy indicator that turns with the work it shows: each step() moves it on by one spoke.
// It keeps no timer of its own, so it is a heartbeat: it turns while work is done and stands still
// when the work stalls, and a hidden or stopped wheel costs nothing at all.
class ProgressWheel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWheel(QWidget *parent = nullptr);

    // The spoke that is brightest now, 0 to spokes() - 1; step() moves it on by one.
    int leadingSpoke() const { return m_leadingSpoke; }
    static constexpr int spokes() { return Spokes; }
    // Whether the next step() turns the wheel: it is visible and not told to stand still.
    bool isSpinning() const { return m_turning && isVisible(); }
    // A wheel told to stand still, as while nothing can be sampled, ignores step() until it may turn again.
    void setTurning(bool turning);
    // One unit of work done: the wheel moves on by one spoke, unless it is hidden or standing still.
    void step();
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The wheel repaints many times a second while it turns; drawing its frames once and
    // blitting them keeps each repaint cheap. They are drawn again whenever what they show
    // would change: the colour of the spokes, the size or the device pixel ratio.
    void renderFrames();
    void dropFrames();
    static void paintFrame(QPainter &painter, int leadingSpoke, const QSizeF &size, const QColor &colour);

    // A ring of spokes whose bright spoke goes round once every twelve steps.
    static constexpr int Spokes = 12;

    bool m_turning = true;
    int m_leadingSpoke = 0;
    std::array<QPixmap, Spokes> m_frames;
};

} // namespace Tintora
