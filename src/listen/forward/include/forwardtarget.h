// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>

#include <chrono>
#include <memory>
#include <optional>

namespace Tintora::Listen {

class LightSender;
struct TargetSettings;

// One --forward target, as its kind (targets/KIND/) read it from its URL: where its lights are, how it is
// shown, how often its lights want their colour again and the sender that reaches them.
class ForwardTarget
{
public:
    virtual ~ForwardTarget();

    // A name or an address; an IPv6 address without its brackets, with its zone. Empty for an sACN
    // target that multicasts.
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }

    // The target as the user can recognise it: a URL that --forward takes again, with every default
    // written out and never a password.
    virtual QString displayName() const = 0;
    // How long the target may go without hearing its colour again: lights with a realtime timeout fall
    // back to their own effect after it. nullopt for targets that keep what they were told.
    virtual std::optional<std::chrono::milliseconds> keepAlivePeriod() const = 0;
    // Takes what the command line holds for the target beyond its URL (a password, keys); the reason
    // why the target cannot be used, or an empty text.
    virtual QString complete(const TargetSettings &settings);
    // Why this build cannot serve the target; an empty text when it can.
    virtual QString unsupported() const;
    // The network end of the target.
    virtual std::unique_ptr<LightSender> createSender() const = 0;

protected:
    ForwardTarget(const QString &host, quint16 port);
    ForwardTarget(const ForwardTarget &) = default;
    ForwardTarget &operator=(const ForwardTarget &) = default;

private:
    QString m_host;
    quint16 m_port;
};

// Either a target or the reason why the text is none.
struct ForwardTargetParse
{
    std::unique_ptr<ForwardTarget> target;
    QString error;
};

} // namespace Tintora::Listen
