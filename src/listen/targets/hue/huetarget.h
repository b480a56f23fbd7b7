// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardtarget.h"
#include "huecredentials.h"
#include "targetkind.h"

#include <optional>

namespace Tintora::Listen {

// hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID: every light of a Philips Hue entertainment area, streamed
// through the bridge's Entertainment API.
class HueTarget final : public ForwardTarget
{
public:
    static const TargetKind Kind;

    HueTarget(const QString &bridge, const QString &entertainmentConfiguration);

    // 36 characters, lower case.
    const QString &entertainmentConfiguration() const { return m_entertainmentConfiguration; }
    // What pairing gave, which the command line reads from the credentials file, never from the URL.
    const std::optional<HueCredentials> &credentials() const { return m_credentials; }

    QString displayName() const override;
    std::optional<std::chrono::milliseconds> keepAlivePeriod() const override;
    QString complete(const TargetSettings &settings) override;
    std::unique_ptr<LightSender> createSender() const override;

private:
    QString m_entertainmentConfiguration;
    std::optional<HueCredentials> m_credentials;
};

} // namespace Tintora::Listen
