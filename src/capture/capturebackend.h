// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qlist.h>
#include <QtCore/qstring.h>

#include <optional>

namespace Tintora {

// The ways of reading the screen. Which ones exist depends on the build; which one is used depends
// on the session and on TINTORA_CAPTURE.
enum class CaptureBackend {
    Auto,
    X11,
    WlrScreencopy,
    Portal,
    Qt,
};

// The environment variable that forces a backend, and its accepted values.
inline constexpr char CaptureBackendVariable[] = "TINTORA_CAPTURE";

// "auto", "x11", "wlr-screencopy", "portal" or "qt"; nothing for any other name.
std::optional<CaptureBackend> captureBackendFromName(QStringView name);
QString captureBackendName(CaptureBackend backend);

// The backends to try, best first; the first one that works is used, and when none does the screen
// cannot be read. A Wayland session never gets the X11 root-window read on its own: under XWayland the
// root window holds no picture of Wayland windows.
QList<CaptureBackend> captureBackendOrder(CaptureBackend requested, bool waylandSession);

} // namespace Tintora
