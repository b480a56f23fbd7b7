#pragma once

#include <QtCore/qmargins.h>
#include <QtCore/qobject.h>
#include <QtGui/qrgb.h>

#include <memory>

class QImage;
class QWidget;

namespace Tintora {

// A rectangle of a widget that the window system draws on its own side: an image it keeps, or one
// plain colour. Showing another one costs the window system a few bytes and the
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

    // Returns once the window system has drawn all that the areas were shown so far, including what
    // would wait for the next sample: what the screen shows from then on is what they show.
    static void waitUntilDrawn();

    // When a new image or colour must reach the window system.
    enum class Delivery {
        // Before the event loop sleeps again.
        Prompt,
        // By the next sample: for what changes with every sample anyway, such as a heartbeat. Where the
        // sample is read over the same channel, it goes along with the sample's request at no cost.
        WithNextSample,
    };

    // Shows the image, which should have the area's size at the widget's device pixel ratio, or a
    // plain colour (its alpha is ignored). The window system keeps a copy of each image it was shown,
    // by QImage::cacheKey(), so showing the same image again sends nothing but its key: keep the images
    // that come back, rather than drawing them anew. Returns false where the area cannot show it now:
    // then the widget must paint it itself.
    virtual bool showImage(const QImage &image, Delivery delivery = Delivery::Prompt) = 0;
    virtual bool showColour(QRgb colour) = 0;

protected:
    // Owned by whoever create() hands it to, not by the widget.
    ServerDrawnArea();
};

} // namespace Tintora
