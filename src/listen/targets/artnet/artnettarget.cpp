// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artnettarget.h"

#include "artnetconstants.h"
#include "artnetstream.h"
#include "targetname.h"
#include "udplightsender.h"

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

QString help()
{
    return u"artnet://HOST[:PORT]?universe=U&channels=N[&start=S] (ArtDmx to port-address U, port %1)"_s.arg(
        QString::number(ArtNetDefaultPort));
}

ForwardTargetParse parse(const TargetUrl &url)
{
    if (const QString refusal = url.userOrPathRefusal(); !refusal.isEmpty())
        return url.refuse(refusal);
    // read() also checks that the pixels end within the last port-address, so no target is built
    // from a patch that runs past it.
    DmxPatch patch;
    if (const QString refusal = patch.read(url, ArtNetMinUniverse, ArtNetMaxUniverse); !refusal.isEmpty())
        return url.refuse(refusal);
    return { std::make_unique<ArtNetTarget>(url.host(), url.port(ArtNetDefaultPort), patch), QString() };
}

} // namespace

const TargetKind ArtNetTarget::Kind {
    .scheme = ArtNetScheme,
    .name = "Art-Net",
    .withoutKeepAlive = nullptr,
    .form = "artnet://HOST?universe=U&channels=N",
    .hostOptional = false,
    .help = &help,
    .parse = &parse,
};

ArtNetTarget::ArtNetTarget(const QString &host, quint16 port, const DmxPatch &patch)
    : ForwardTarget(host, port)
    , m_patch(patch)
{ }

QString ArtNetTarget::displayName() const
{
    return TargetName { .scheme = ArtNetScheme, .host = host(), .port = port(), .options = m_patch.options() }
        .text();
}

std::optional<std::chrono::milliseconds> ArtNetTarget::keepAlivePeriod() const
{
    return ArtNetKeepAlive;
}

std::unique_ptr<LightSender> ArtNetTarget::createSender() const
{
    // The stream moves into the lambda, which is mutable because frames() advances the sequence.
    // Each sender so counts from 1 on its own and needs nothing from the target afterwards.
    return std::make_unique<UdpLightSender>(
        displayName(), host(), port(),
        [stream = ArtNetStream(m_patch.spans())](const ForwardColour &colour) mutable {
            return udpDatagrams(stream.frames(colour));
        });
}

} // namespace Tintora::Listen
