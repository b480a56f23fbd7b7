// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
