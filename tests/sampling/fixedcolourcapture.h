// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencapture.h"

#include <QtGui/qcolor.h>

// A screen stand-in whose every sample is a new colour (the red channel counts the samples), so that
// each datagram tells which tick sent it; it fails on demand, which a real screen cannot.
class FixedColourCapture final : public Tintora::ScreenCapture
{
public:
    std::optional<QRgb> sampleMainScreen() override
    {
        ++samples;
        if (failing)
            return std::nullopt;
        return qRgb(samples % 256, 128, 0);
    }
    QString errorString() const override { return QStringLiteral("the screen is gone"); }
    QString failureSummary() const override { return QStringLiteral("The screen went away"); }

    int samples = 0;
    bool failing = false;
};
