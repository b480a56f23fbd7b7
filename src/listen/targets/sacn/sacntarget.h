// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dmxpatch.h"
#include "forwardtarget.h"
#include "targetkind.h"

namespace Tintora::Listen {

// sacn://[HOST][:PORT]?universe=U&channels=N[&start=S][&priority=P]: RGB pixels of DMX fixtures or a pixel
// controller over E1.31 (streaming ACN); without a host, each universe to its multicast group.
class SacnTarget final : public ForwardTarget
{
public:
    static const TargetKind Kind;

    SacnTarget(const QString &host, quint16 port, const DmxPatch &patch, int priority);

    const DmxPatch &patch() const { return m_patch; }
    int priority() const { return m_priority; }

    QString displayName() const override;
    std::optional<std::chrono::milliseconds> keepAlivePeriod() const override;
    std::unique_ptr<LightSender> createSender() const override;

private:
    DmxPatch m_patch;
    int m_priority;
};

} // namespace Tintora::Listen
