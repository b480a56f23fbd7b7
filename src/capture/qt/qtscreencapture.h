// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencapture.h"

namespace Tintora {

// Portable backend: asks Qt's platform plugin for a picture of the screen.
class QtScreenCapture final : public ScreenCapture
{
public:
    std::optional<QRgb> sampleMainScreen() override;
    QString errorString() const override { return m_error; }

private:
    QString m_error;
};

} // namespace Tintora
