// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardtarget.h"
#include "targetkind.h"

namespace Tintora::Listen {

// wled://HOST[:PORT]?leds=N[&timeout=S]: every LED of a WLED strip gets the colour, over WLED's UDP
// realtime protocol.
class WledTarget final : public ForwardTarget
{
public:
    static const TargetKind Kind;

    WledTarget(const QString &host, quint16 port, int leds, int timeoutSeconds);

    int leds() const { return m_leds; }
    // How long WLED keeps the colour after the last packet before it returns to its own effect.
    int timeoutSeconds() const { return m_timeoutSeconds; }

    QString displayName() const override;
    std::optional<std::chrono::milliseconds> keepAlivePeriod() const override;
    std::unique_ptr<LightSender> createSender() const override;

private:
    int m_leds;
    int m_timeoutSeconds;
};

} // namespace Tintora::Listen
