// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencapture.h"

namespace Tintora {

// What sampling uses when no backend can read the screen here: every sample fails, with the reason
// in plain words for the window and the details for the log.
class UnavailableCapture final : public ScreenCapture
{
public:
    UnavailableCapture(QString summary, QString details);

    std::optional<QRgb> sampleMainScreen() override { return std::nullopt; }
    QString errorString() const override { return m_details; }
    QString failureSummary() const override { return m_summary; }

private:
    QString m_summary;
    QString m_details;
};

} // namespace Tintora
