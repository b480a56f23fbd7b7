// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forwardtargets.h"

#include "artnettarget.h"
#include "ddptarget.h"
#include "huetarget.h"
#include "mqtttarget.h"
#include "sacntarget.h"
#include "targetkind.h"
#include "targeturl.h"
#include "wledconstants.h"
#include "wledtarget.h"

#include <QtCore/qstringlist.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// Every kind of target: a new kind is its folder and a row here.
const TargetKind *const Kinds[] = {
    &WledTarget::Kind, // wled://
    &DdpTarget::Kind, // ddp://
    &MqttTarget::Kind, // mqtt://
    &MqttTarget::TlsKind, // mqtts://
    &HueTarget::Kind, // hue://
    &SacnTarget::Kind, // sacn://
    &ArtNetTarget::Kind, // artnet://
};

} // namespace

// The span views the static table, so it stays valid as long as the program runs and callers need
// not copy it.
std::span<const TargetKind *const> targetKinds()
{
    return Kinds;
}

// Handing over the same table that the help texts are built from keeps the accepted schemes and
// the listed forms in step.
ForwardTargetParse parseForwardTarget(const QString &text)
{
    return TargetUrl::parse(text, Kinds);
}

// Calls each kind's help in table order, so a new row shows up here by itself.
QString targetForms()
{
    QStringList forms;
    for (const TargetKind *kind : Kinds)
        forms.append(kind->help());
    return enumerated(forms, u"or");
}

QString targetKeepAlives()
{
    QStringList kept;
    QStringList others;
    for (const TargetKind *kind : Kinds) {
        // A null withoutKeepAlive puts the kind's name in the first list; otherwise that text goes
        // to the second. Both skip what they already hold, so kinds that share a name or a text
        // are mentioned once.
        if (!kind->withoutKeepAlive && !kept.contains(QLatin1StringView(kind->name)))
            kept.append(QString::fromLatin1(kind->name));
        if (kind->withoutKeepAlive && !others.contains(QLatin1StringView(kind->withoutKeepAlive)))
            others.append(QString::fromLatin1(kind->withoutKeepAlive));
    }
    return enumerated(kept, u"and") + u" targets hear the colour again before their lights would time out"_s +
        (others.isEmpty() ? QString() : u"; "_s + others.join(u"; "_s));
}

// Builds a real target just to take its name, so the example follows the format that targets show.
// The address carries a zone, %eth0, because a link-local address is ambiguous without its
// interface.
QString linkLocalExample()
{
    constexpr int ExampleLeds = 30;
    return WledTarget(u"fe80::1%eth0"_s, WledDefaultPort, ExampleLeds, WledDefaultTimeoutSeconds)
        .displayName();
}

bool publishesToMqtt(const ForwardTarget &target)
{
    // The cast gives null for any target that is not an MqttTarget, and the pointer converts to
    // the answer.
    return dynamic_cast<const MqttTarget *>(&target);
}

} // namespace Tintora::Listen
