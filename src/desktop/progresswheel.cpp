#include "progresswheel.h"

#include "desktopconstants.h"

#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>

#include <algorithm>

using namespace Tintora;

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(ProgressWheelRevolution / ProgressWheelSpokes);
    connect(&m_timer, &QTimer::timeout, this, &ProgressWheel::advance);
}

QSize ProgressWheel::sizeHint() const
{
    return ProgressWheelGeometry.size();
}

void ProgressWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ProgressWheel::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ProgressWheel::advance()
{
    m_leadingSpoke = (m_leadingSpoke + 1) % ProgressWheelSpokes;
    update();
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const double radius = std::min(width(), height()) / 2.0;
    const double spokeWidth = radius * ProgressWheelSpokeWidth;
    QPen pen(palette().color(QPalette::WindowText), spokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter.translate(width() / 2.0, height() / 2.0);

    const double degreesPerSpoke = 360.0 / ProgressWheelSpokes;
    for (int spoke = 0; spoke < ProgressWheelSpokes; ++spoke) {
        // The leading spoke is the brightest; the ones behind it fade out.
        const int behind = (m_leadingSpoke - spoke + ProgressWheelSpokes) % ProgressWheelSpokes;
        const double fade = 1.0 - double(behind) / ProgressWheelSpokes;
        painter.setOpacity(std::max(ProgressWheelFaintestOpacity, fade));
        painter.setPen(pen);
        painter.save();
        painter.rotate(spoke * degreesPerSpoke);
        painter.drawLine(QPointF(0, -radius * ProgressWheelInnerRadius),
                         QPointF(0, -radius + spokeWidth / 2));
        painter.restore();
    }
}
