// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "progresswheel.h"

#include "desktopconstants.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <algorithm>

namespace Tintora {

namespace {
// Spoke geometry as fractions of the indicator's radius, and the faintest spoke's opacity.
constexpr double ProgressWheelInnerRadius = 0.45;
constexpr double ProgressWheelSpokeWidth = 0.22;
constexpr double ProgressWheelFaintestOpacity = 0.15;
} // namespace

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{ }

QSize ProgressWheel::sizeHint() const
{
    return ProgressWheelGeometry.size();
}

void ProgressWheel::setTurning(bool turning)
{
    m_turning = turning;
}

void ProgressWheel::step()
{
    if (!isSpinning())
        return;
    m_leadingSpoke = (m_leadingSpoke + 1) % Spokes;
    // Marked for the next repaint of the window, together with whatever else the same sample changed.
    update();
}

void ProgressWheel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        dropFrames();
    QWidget::changeEvent(event);
}

void ProgressWheel::resizeEvent(QResizeEvent *event)
{
    dropFrames();
    QWidget::resizeEvent(event);
}

void ProgressWheel::dropFrames()
{
    m_frames.fill(QPixmap());
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    // A new palette or size drops the frames (changeEvent, resizeEvent); a move to a screen of
    // another pixel ratio shows here.
    const QPixmap &frame = m_frames.at(m_leadingSpoke);
    if (frame.isNull() || frame.devicePixelRatio() != devicePixelRatioF())
        renderFrames();

    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_leadingSpoke));
}

void ProgressWheel::renderFrames()
{
    const QColor spokeColour = palette().color(QPalette::WindowText);
    const qreal ratio = devicePixelRatioF();
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        QPixmap frame(size() * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        paintFrame(painter, spoke, size(), spokeColour);
        m_frames.at(spoke) = frame;
    }
}

void ProgressWheel::paintFrame(QPainter &painter, int leadingSpoke, const QSizeF &size, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);

    const double radius = std::min(size.width(), size.height()) / 2.0;
    const double spokeWidth = radius * ProgressWheelSpokeWidth;
    painter.setPen(QPen(colour, spokeWidth, Qt::SolidLine, Qt::RoundCap));
    painter.translate(size.width() / 2.0, size.height() / 2.0);

    const double degreesPerSpoke = 360.0 / Spokes;
    const QLineF spokeLine(QPointF(0, -radius * ProgressWheelInnerRadius),
                           QPointF(0, -radius + spokeWidth / 2));
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        // The leading spoke is the brightest; the ones behind it fade out.
        const int behind = (leadingSpoke - spoke + Spokes) % Spokes;
        const double fade = 1.0 - double(behind) / Spokes;
        painter.setOpacity(std::max(ProgressWheelFaintestOpacity, fade));
        painter.save();
        painter.rotate(spoke * degreesPerSpoke);
        painter.drawLine(spokeLine);
        painter.restore();
    }
}

} // namespace Tintora
