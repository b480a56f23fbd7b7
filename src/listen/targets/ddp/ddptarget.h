// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardtarget.h"
#include "targetkind.h"

namespace Tintora::Listen {

// ddp://HOST[:PORT]?leds=N: every pixel of a DDP receiver gets the colour.
class DdpTarget final : public ForwardTarget
{
public:
    static const TargetKind Kind;

    DdpTarget(const QString &host, quint16 port, int leds);

    int leds() const { return m_leds; }

    QString displayName() const override;
    std::optional<std::chrono::milliseconds> keepAlivePeriod() const override;
    std::unique_ptr<LightSender> createSender() const override;

private:
    int m_leds;
};

} // namespace Tintora::Listen
