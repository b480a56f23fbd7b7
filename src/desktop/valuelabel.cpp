#include "valuelabel.h"

#include "serverdrawnarea.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qhash.h>
#include <QtGui/qfont.h>
#include <QtGui/qimage.h>
#include <QtGui/qpalette.h>

namespace Tintora {

namespace {

// What a label looks like, apart from its text: labels that look alike share their images, so that
// each text is drawn and handed to the window system once for all of them.
struct Look
{
    QFont font;
    QRgb text = 0;
    QRgb background = 0;
    QSize size;
    qreal devicePixelRatio = 1;
    int alignment = 0;
    friend bool operator==(const Look &, const Look &) = default;
};

size_t qHash(const Look &look, size_t seed = 0)
{
    return qHashMulti(seed, look.font, look.text, look.background, look.size.width(), look.size.height(),
                      look.devicePixelRatio, look.alignment);
}

// The images of the texts shown so far, by look and text. Bounded by what the labels show: for the
// colour channels, 257 texts of one look.
QHash<std::pair<Look, QString>, QImage> &drawnTexts()
{
    static QHash<std::pair<Look, QString>, QImage> texts;
    return texts;
}

} // namespace

ValueLabel::ValueLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

ValueLabel::~ValueLabel() = default;

void ValueLabel::showText(const QString &text)
{
    if (text == this->text())
        return;
    // While the window system draws the label, updates are off: the new text asks Qt for no repaint.
    setText(text);
    if (m_serverArea && !showOnServer())
        paintHere();
}

bool ValueLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // On a screen of another pixel ratio the text needs an image of that ratio.
    bool ratioMayChange = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    ratioMayChange = ratioMayChange || event->type() == QEvent::DevicePixelRatioChange;
#endif
    if (ratioMayChange && m_serverArea && isVisible() && !showOnServer())
        paintHere();
    return handled;
}

void ValueLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (!m_serverArea) {
        m_serverArea = ServerDrawnArea::create(this);
        if (m_serverArea)
            setUpdatesEnabled(false);
    }
    if (m_serverArea && !showOnServer())
        paintHere();
}

void ValueLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The images of another font or palette are other images: the look is part of their key.
    if (m_serverArea && isVisible() &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) && !showOnServer())
        paintHere();
}

bool ValueLabel::showOnServer()
{
    const Look look { font(),
                      palette().color(foregroundRole()).rgba(),
                      palette().color(backgroundRole()).rgba(),
                      size(),
                      devicePixelRatioF(),
                      int(alignment()) };
    QImage &image = drawnTexts()[std::pair(look, text())];
    if (image.isNull()) {
        image = QImage(size() * look.devicePixelRatio, QImage::Format_RGB32);
        image.setDevicePixelRatio(look.devicePixelRatio);
        // Drawn by the label's own painting, on the background it stands on.
        image.fill(palette().color(backgroundRole()));
        render(&image, QPoint(), QRegion(), RenderFlags());
    }
    return m_serverArea->showImage(image);
}

void ValueLabel::paintHere()
{
    m_serverArea.reset();
    setUpdatesEnabled(true);
    update();
}

} // namespace Tintora
