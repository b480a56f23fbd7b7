#include "progresswheel.h"

#include "desktopconstants.h"
#include "serverdrawnarea.h"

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

ProgressWheel::~ProgressWheel() = default;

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
    // The wheel turns with every sample, so a step can wait for the next one and go along with it.
    if (showOnServer(ServerDrawnArea::Delivery::WithNextSample))
        return;
    // Marked for the next repaint of the window, together with whatever else the same sample changed.
    update();
}

void ProgressWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window exists by now. Where its window system can draw the wheel, a step is a few bytes to
    // it instead of a repaint and a flush here, eight times a second for hours.
    if (!m_serverArea)
        m_serverArea = ServerDrawnArea::create(this);
    showOnServer();
}

void ProgressWheel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        dropFrames();
        if (isVisible())
            showOnServer();
    }
    QWidget::changeEvent(event);
}

void ProgressWheel::resizeEvent(QResizeEvent *event)
{
    dropFrames();
    if (isVisible())
        showOnServer();
    QWidget::resizeEvent(event);
}

bool ProgressWheel::showOnServer(ServerDrawnArea::Delivery delivery)
{
    if (!m_serverArea)
        return false;
    // A move to a screen of another pixel ratio shows here.
    QImage &frame = m_opaqueFrames.at(m_leadingSpoke);
    if (frame.isNull() || frame.devicePixelRatio() != devicePixelRatioF())
        frame = frameOnBackground(m_leadingSpoke);
    return m_serverArea->showImage(frame, delivery);
}

void ProgressWheel::dropFrames()
{
    m_frames.fill(QPixmap());
    m_opaqueFrames.fill(QImage());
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

QImage ProgressWheel::frameOnBackground(int leadingSpoke) const
{
    // The window system shows the frame as it is, with nothing beneath it.
    const qreal ratio = devicePixelRatioF();
    QImage frame(size() * ratio, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    frame.fill(palette().color(QPalette::Window));
    QPainter painter(&frame);
    paintFrame(painter, leadingSpoke, size(), palette().color(QPalette::WindowText));
    return frame;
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
