#include "screencapture.h"

#include "sampledscreen.h"

#include <QtCore/qcoreapplication.h>

namespace Tintora {

ScreenCapture::~ScreenCapture() = default;

QString ScreenCapture::failureSummary() const
{
    if (!SampledScreen::screen())
        return SampledScreen::missingSummary();
    return QCoreApplication::translate("Tintora::ScreenCapture", "The screen cannot be read");
}

QStringList ScreenCapture::screenNames()
{
    return SampledScreen::knownNames();
}

} // namespace Tintora
