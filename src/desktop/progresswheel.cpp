#include "progresswheel.h"

#include "desktopconstants.h"

#include <QtGui/qpainter.h>

#include <algorithm>
#include <chrono>

namespace Tintora {

namespace {
constexpr std::chrono::milliseconds ProgressWheelRevolution { 1000 };
// Spoke geometry as fractions of the indicator's radius, and the faintest spoke's opacity.
constexpr double ProgressWheelInnerRadius = 0.45;
constexpr double ProgressWheelSpokeWidth = 0.22;
constexpr double ProgressWheelFaintestOpacity = 0.15;
} // namespace

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(ProgressWheelRevolution / Spokes);
    connect(&m_timer, &QTimer::timeout, this, &ProgressWheel::advance);
}

QSize ProgressWheel::sizeHint() const
{
    return ProgressWheelGeometry.size();
}

void ProgressWheel::setTurning(bool turning)
{
    m_turning = turning;
    followTurning();
}

void ProgressWheel::followTurning()
{
    if (!m_turning || !isVisible())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void ProgressWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTurning();
}

void ProgressWheel::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ProgressWheel::advance()
{
    m_leadingSpoke = (m_leadingSpoke + 1) % Spokes;
    update();
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    const QPixmap &frame = m_frames.at(m_leadingSpoke);
    if (frame.isNull() || frame.deviceIndependentSize() != QSizeF(size()) ||
        frame.devicePixelRatio() != devicePixelRatioF() ||
        m_framesColour != palette().color(QPalette::WindowText))
        renderFrames();

    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_leadingSpoke));
}

void ProgressWheel::renderFrames()
{
    m_framesColour = palette().color(QPalette::WindowText);
    const qreal ratio = devicePixelRatioF();
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        QPixmap frame(size() * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        paintFrame(painter, spoke, size());
        m_frames.at(spoke) = frame;
    }
}

void ProgressWheel::paintFrame(QPainter &painter, int leadingSpoke, const QSizeF &size) const
{
    painter.setRenderHint(QPainter::Antialiasing);

    const double radius = std::min(size.width(), size.height()) / 2.0;
    const double spokeWidth = radius * ProgressWheelSpokeWidth;
    painter.setPen(QPen(m_framesColour, spokeWidth, Qt::SolidLine, Qt::RoundCap));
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
