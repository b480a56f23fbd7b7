#include "screencapture.h"

#include "qtscreencapture.h"
#include "samplinglog.h"
#include "tintora-config.h"

#if TINTORA_HAVE_XCB
#include "xcbscreencapture.h"
#endif

namespace Tintora {

ScreenCapture::~ScreenCapture() = default;

std::unique_ptr<ScreenCapture> ScreenCapture::create()
{
#if TINTORA_HAVE_XCB
    if (auto x11 = XcbScreenCapture::createForApplication()) {
        qCDebug(lcCapture) << "reading pixels from the X server";
        return x11;
    }
#endif
    qCDebug(lcCapture) << "reading pixels through the platform's screen grab";
    return std::make_unique<QtScreenCapture>();
}

} // namespace Tintora
