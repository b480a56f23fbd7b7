// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "swatchcanvas.h"

#include <QtGui/qpainter.h>

namespace Tintora {

namespace {
// A square-cornered rectangle with a thin black border, white until the first sample.
constexpr int SwatchBorderWidth = 1;
} // namespace

SwatchCanvas::SwatchCanvas(QWidget *parent)
    : QWidget(parent)
    , m_fill(Qt::white)
{ }

void SwatchCanvas::setFillColour(const QColor &colour)
{
    if (colour == m_fill)
        return;
    m_fill = colour;
    update();
}

void SwatchCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    // Half a pen width in from the edge puts the whole border inside the widget.
    const double inset = SwatchBorderWidth / 2.0;
    painter.setPen(QPen(Qt::black, SwatchBorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace Tintora
