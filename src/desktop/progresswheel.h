#pragma once

#include <QtCore/qtimer.h>
#include <QtGui/qcolor.h>
#include <QtGui/qpixmap.h>
#include <QtWidgets/qwidget.h>

#include <array>

namespace Tintora {

// A small spinning busy indicator. It animates only while it is visible, so a hidden wheel
// costs no timer ticks and no repaints.
class ProgressWheel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWheel(QWidget *parent = nullptr);

    bool isSpinning() const { return m_timer.isActive(); }
    // A visible wheel turns unless told to stand still, as while nothing is being sampled.
    void setTurning(bool turning);
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();
    // The wheel repaints many times a second while it spins; drawing its frames once and
    // blitting them keeps each repaint cheap. They are drawn again whenever what they show
    // would change: the colour of the spokes, the size or the device pixel ratio.
    void renderFrames();
    void paintFrame(QPainter &painter, int leadingSpoke, const QSizeF &size) const;

    void followTurning();

    // A ring of spokes whose bright spoke goes round once a second.
    static constexpr int Spokes = 12;

    QTimer m_timer;
    bool m_turning = true;
    int m_leadingSpoke = 0;
    std::array<QPixmap, Spokes> m_frames;
    QColor m_framesColour;
};

} // namespace Tintora
