// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dmxpatch.h"
#include "forwardtarget.h"
#include "targetkind.h"

namespace Tintora::Listen {

// artnet://HOST[:PORT]?universe=U&channels=N[&start=S]: RGB pixels of an Art-Net node, as ArtDmx by unicast.
class ArtNetTarget final : public ForwardTarget
{
public:
    static const TargetKind Kind;

    ArtNetTarget(const QString &host, quint16 port, const DmxPatch &patch);

    const DmxPatch &patch() const { return m_patch; }

    QString displayName() const override;
    std::optional<std::chrono::milliseconds> keepAlivePeriod() const override;
    std::unique_ptr<LightSender> createSender() const override;

private:
    DmxPatch m_patch;
};

} // namespace Tintora::Listen
