// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGui/qcolor.h>
#include <QtWidgets/qwidget.h>

namespace Tintora {

// The colour swatch: a rectangle filled with one colour inside a thin black border with square
// corners. The border lies inside the widget's rectangle.
class SwatchCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit SwatchCanvas(QWidget *parent = nullptr);

    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

} // namespace Tintora
