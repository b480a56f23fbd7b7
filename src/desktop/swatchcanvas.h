#pragma once

#include <QtGui/qcolor.h>
#include <QtWidgets/qwidget.h>

#include <memory>

namespace Tintora {

class ServerDrawnArea;

// The colour swatch: a rectangle filled with one colour inside a thin black border with square
// corners. The border lies inside the widget's rectangle.
class SwatchCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit SwatchCanvas(QWidget *parent = nullptr);
    ~SwatchCanvas() override;

    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor &colour);
    // Whether the window system fills the swatch, so that a new colour costs no repaint here.
    bool isDrawnByServer() const { return m_serverArea != nullptr; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    std::unique_ptr<ServerDrawnArea> m_serverArea;
};

} // namespace Tintora
