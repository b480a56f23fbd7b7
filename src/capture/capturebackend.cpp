// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "capturebackend.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
constexpr std::array<std::pair<CaptureBackend, QLatin1StringView>, 5> Names { {
    { CaptureBackend::Auto, "auto"_L1 },
    { CaptureBackend::X11, "x11"_L1 },
    { CaptureBackend::WlrScreencopy, "wlr-screencopy"_L1 },
    { CaptureBackend::Portal, "portal"_L1 },
    { CaptureBackend::Qt, "qt"_L1 },
} };
} // namespace

std::optional<CaptureBackend> captureBackendFromName(QStringView name)
{
    for (const auto &[backend, text] : Names) {
        if (name == text)
            return backend;
    }
    return std::nullopt;
}

QString captureBackendName(CaptureBackend backend)
{
    for (const auto &[known, text] : Names) {
        if (known == backend)
            return text;
    }
    return {};
}

QList<CaptureBackend> captureBackendOrder(CaptureBackend requested, bool waylandSession)
{
    if (requested != CaptureBackend::Auto)
        return { requested };
    // On Wayland the compositor has to hand out the pixels: screencopy costs one tiny copy per sample
    // and asks nobody, the portal works on more desktops but needs the user's consent.
    if (waylandSession)
        return { CaptureBackend::WlrScreencopy, CaptureBackend::Portal };
    return { CaptureBackend::X11, CaptureBackend::Qt };
}

} // namespace Tintora
