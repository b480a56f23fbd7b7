#pragma once

#include <QtCore/qtimer.h>
#include <QtWidgets/qwidget.h>

// A small spinning busy indicator. It animates only while it is visible, so a hidden wheel
// costs no timer ticks and no repaints.
class ProgressWheel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWheel(QWidget *parent = nullptr);

    bool isSpinning() const { return m_timer.isActive(); }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();

    QTimer m_timer;
    int m_leadingSpoke = 0;
};
