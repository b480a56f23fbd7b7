// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardtarget.h"
#include "targetkind.h"

#include <QtCore/qurl.h>

#include <optional>

namespace Tintora::Listen {

// mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC, and mqtts://... with ?cafile=PATH, certfile=PATH and
// keyfile=PATH over TLS: the colour, published to a topic of an MQTT broker.
class MqttTarget final : public ForwardTarget
{
public:
    static const TargetKind Kind;
    static const TargetKind TlsKind;

    MqttTarget(const QString &host, quint16 port, bool tls);

    const QString &user() const { return m_user; }
    const std::optional<QString> &password() const { return m_password; }
    const QString &topic() const { return m_topic; }
    // Over TLS the broker's certificate is verified against caFile(), or the system's CA store when it is
    // empty, and its host name checked; certFile() and keyFile() are a client certificate, both or
    // neither.
    bool tls() const { return m_tls; }
    const QString &caFile() const { return m_caFile; }
    const QString &certFile() const { return m_certFile; }
    const QString &keyFile() const { return m_keyFile; }
    // Whether a Home Assistant discovery config goes to the broker too.
    bool haDiscovery() const { return m_haDiscovery; }

    QString displayName() const override;
    std::optional<std::chrono::milliseconds> keepAlivePeriod() const override;
    QString complete(const TargetSettings &settings) override;
    QString unsupported() const override;
    std::unique_ptr<LightSender> createSender() const override;

private:
    static QString help();
    static QString tlsHelp();
    static ForwardTargetParse parse(const TargetUrl &url);
    static ForwardTargetParse parseTls(const TargetUrl &url);
    static ForwardTargetParse read(const TargetUrl &url, bool tls);
    // The options of an mqtts:// target; the reason why they are wrong, or an empty text.
    QString readTlsOptions(const QUrl &url);

    QString m_user;
    std::optional<QString> m_password;
    QString m_topic;
    bool m_tls;
    QString m_caFile;
    QString m_certFile;
    QString m_keyFile;
    bool m_haDiscovery = false;
};

} // namespace Tintora::Listen
