// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ScreenCapture::create(), the loader: the one place that knows which backends this build has. It
// stands apart from the rest of the seam (screencapture.cpp), which every backend builds on.
#include "capturebackend.h"
#include "capturelog.h"
#include "qtscreencapture.h"
#include "sampledscreen.h"
#include "screencapture.h"
#include "tintora-config.h"
#include "unavailablecapture.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qstringlist.h>
#include <QtGui/qguiapplication.h>

#if TINTORA_HAVE_XCB
#include "xcbscreencapture.h"
#endif
#if TINTORA_HAVE_WAYLAND
#include "wlrscreencopycapture.h"
#endif
#if TINTORA_HAVE_PIPEWIRE
#include "portalscreencapture.h"
#endif

using namespace Qt::StringLiterals;
using namespace Tintora;

namespace {

// A Wayland session: the compositor is named, Qt talks to it, or the X server is XWayland.
bool isWaylandSession()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        QGuiApplication::platformName().startsWith("wayland"_L1))
        return true;
#if TINTORA_HAVE_XCB
    return XcbScreenCapture::applicationRunsOnXWayland();
#else
    return false;
#endif
}

std::unique_ptr<ScreenCapture> createBackend(CaptureBackend backend, bool waylandSession, QString *why)
{
    switch (backend) {
    case CaptureBackend::X11:
#if TINTORA_HAVE_XCB
        if (waylandSession) {
            *why = u"on XWayland the X11 root window shows no Wayland windows"_s;
            return nullptr;
        }
        return XcbScreenCapture::createForApplication(why);
#else
        *why = u"this build has no X11 support"_s;
        return nullptr;
#endif
    case CaptureBackend::WlrScreencopy:
#if TINTORA_HAVE_WAYLAND
        return WlrScreencopyCapture::connectToCompositor(why);
#else
        *why = u"this build has no Wayland support"_s;
        return nullptr;
#endif
    case CaptureBackend::Portal:
#if TINTORA_HAVE_PIPEWIRE
        // Whether the portal answers is known only once it is asked, on Start; until then and after a
        // failure the window says why.
        return std::make_unique<PortalScreenCapture>();
#else
        *why = u"this build has no screen-sharing portal support"_s;
        return nullptr;
#endif
    case CaptureBackend::Qt:
        return std::make_unique<QtScreenCapture>();
    case CaptureBackend::Auto:
        break;
    }
    *why = u"no backend was named"_s;
    return nullptr;
}

CaptureBackend requestedBackend()
{
    const QString name = qEnvironmentVariable(CaptureBackendVariable);
    if (name.isEmpty())
        return CaptureBackend::Auto;
    if (const auto backend = captureBackendFromName(name))
        return *backend;
    qCWarning(lcCapture).noquote() << CaptureBackendVariable << "names no known backend:" << name
                                   << "- choosing one automatically";
    return CaptureBackend::Auto;
}

} // namespace

namespace Tintora {

std::unique_ptr<ScreenCapture> ScreenCapture::create()
{
    const CaptureBackend requested = requestedBackend();
    const bool waylandSession = isWaylandSession();
    QStringList reasons;
    for (const CaptureBackend backend : captureBackendOrder(requested, waylandSession)) {
        QString why;
        if (auto capture = createBackend(backend, waylandSession, &why)) {
            qCInfo(lcCaptureChoice).noquote() << "reading the screen with" << captureBackendName(backend);
            // The desktop's dialog is where the user picks the monitor; a name given here has no say.
            if (backend == CaptureBackend::Portal && SampledScreen::isNamed())
                qCWarning(lcCaptureChoice).noquote()
                    << "--screen" << SampledScreen::chosenName()
                    << "is ignored: the desktop's screen-sharing dialog chooses the screen";
            return capture;
        }
        reasons << captureBackendName(backend) + u": "_s + why;
    }
    const QString details = reasons.join(u"; "_s);
    qCWarning(lcCaptureChoice).noquote() << "no way to read the screen here:" << details;
    const QString summary = requested == CaptureBackend::Portal
        ? QCoreApplication::translate("Tintora::ScreenCapture",
                                      "Screen sharing through the desktop portal is not available")
        : QCoreApplication::translate("Tintora::ScreenCapture",
                                      "This desktop does not let applications read the screen");
    return std::make_unique<UnavailableCapture>(summary, details);
}

} // namespace Tintora
