#pragma once

#include <QtCore/qlist.h>
#include <QtCore/qmargins.h>
#include <QtCore/qobject.h>
#include <QtGui/qrgb.h>

#include <memory>

class QImage;
class QWidget;

namespace Tintora {

// A rectangle of a widget that the window system draws on its own side: one of a few images handed
// over once, or one plain colour. Showing another one costs the window system a few bytes and the
// application neither painting nor pixels sent, and the window system redraws the area when it is
// uncovered without asking the application. The area follows the widget's place and visibility.
//
// The widget keeps painting itself as well: that is what shows where there is no such area, before
// the area has something to show, and whenever a show...() call returns false.
class ServerDrawnArea : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerDrawnArea)

public:
    // An area over the widget's rectangle less the margins, where the widget's window system can
    // draw one, else nullptr. Call it once the widget's window exists, for example when it is shown.
    static std::unique_ptr<ServerDrawnArea> create(QWidget *widget, const QMargins &margins = {});
    ~ServerDrawnArea() override;

    // The images to show, each of the area's size at the widget's device pixel ratio. An empty list
    // drops the ones handed over before. Returns false where they cannot be kept.
    virtual bool setImages(const QList<QImage> &images) = 0;
    // Whether images for this device pixel ratio were handed over.
    virtual bool hasImagesFor(qreal devicePixelRatio) const = 0;
    // Shows one of the images, or a plain colour (its alpha is ignored). Returns false where it
    // cannot: then the widget must paint it itself.
    virtual bool showImage(qsizetype index) = 0;
    virtual bool showColour(QRgb colour) = 0;

protected:
    explicit ServerDrawnArea(QObject *parent);
};

} // namespace Tintora
