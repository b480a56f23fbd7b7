// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sacntarget.h"

#include "sacnconstants.h"
#include "sacnpacket.h"
#include "sacnstream.h"
#include "targetname.h"
#include "udplightsender.h"

#include <QtCore/quuid.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

QString help()
{
    return u"sacn://[HOST][:PORT]?universe=U&channels=N[&start=S][&priority=P] (E1.31, N RGB pixels from "
           "channel S, multicast without HOST, port %1)"_s.arg(QString::number(SacnDefaultPort));
}

ForwardTargetParse parse(const TargetUrl &url)
{
    if (const QString refusal = url.userOrPathRefusal(); !refusal.isEmpty())
        return url.refuse(refusal);
    DmxPatch patch;
    // Starts at the default, as the priority may be left out of the URL; read() is given its
    // address along with the allowed range.
    int priority = SacnDefaultPriority;
    if (const QString refusal =
            patch.read(url, SacnMinUniverse, SacnMaxUniverse,
                       NumberOption { u"priority", &priority, SacnMinPriority, SacnMaxPriority });
        !refusal.isEmpty())
        return url.refuse(refusal);
    return { std::make_unique<SacnTarget>(url.host(), url.port(SacnDefaultPort), patch, priority),
             QString() };
}

} // namespace

const TargetKind SacnTarget::Kind {
    .scheme = SacnScheme,
    .name = "sACN",
    .withoutKeepAlive = nullptr,
    .form = "sacn://[HOST]?universe=U&channels=N",
    // Without a host, each universe goes to its multicast group.
    .hostOptional = true,
    .help = &help,
    .parse = &parse,
};

SacnTarget::SacnTarget(const QString &host, quint16 port, const DmxPatch &patch, int priority)
    : ForwardTarget(host, port)
    , m_patch(patch)
    , m_priority(priority)
{ }

QString SacnTarget::displayName() const
{
    // Without a host, the port is shown only when it is not the default.
    const bool groupOnDefaultPort = host().isEmpty() && port() == SacnDefaultPort;
    // The priority is listed even when it is the default of 100.
    return TargetName { .scheme = SacnScheme,
                        .host = host(),
                        .port = groupOnDefaultPort ? std::nullopt : std::optional<quint16>(port()),
                        .options = m_patch.options() << u"priority="_s + QString::number(m_priority) }
        .text();
}

std::optional<std::chrono::milliseconds> SacnTarget::keepAlivePeriod() const
{
    // Even with one repeat lost, the next comes after 1.8 s, within the 2.5 s that receivers wait.
    return SacnKeepAlive;
}

std::unique_ptr<LightSender> SacnTarget::createSender() const
{
    // A fresh component identifier each run: receivers see a new source after a restart.
    const auto stream =
        std::make_shared<SacnStream>(SacnSource { QUuid::createUuid(), m_priority }, m_patch.spans());
    // Null when a host is given, since the packets then go to that host and not to a group for
    // each universe.
    QHostAddress (*const groupOf)(int) = host().isEmpty() ? &sacnMulticastGroup : nullptr;
    // The callbacks hold the stream and the function pointer by value and nothing of this target,
    // so they stay valid after it is gone. The stream lives as long as a callback that holds it.
    return std::make_unique<UdpLightSender>(
        displayName(), host(), port(),
        [stream, groupOf](const ForwardColour &colour) {
            return udpDatagrams(stream->frames(colour), groupOf);
        },
        [stream, groupOf] { return udpDatagrams(stream->termination(), groupOf); });
}

} // namespace Tintora::Listen
