// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huetarget.h"

#include "hueconstants.h"
#include "huelightsender.h"
#include "targetname.h"
#include "targetsettings.h"
#include "targeturl.h"

#include <QtCore/quuid.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

QString help()
{
    return u"hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID (Philips Hue Entertainment; pair with the bridge "
           "first with --hue-pair)"_s;
}

// The checks run in order and the first that fails gives the message. Only a URL that passes them
// all makes a target, returned with an empty error. No credentials are looked up here: complete()
// does that later.
ForwardTargetParse parse(const TargetUrl &url)
{
    if (const QString refusal = url.userRefusal(); !refusal.isEmpty())
        return url.refuse(refusal);
    // The bridge's ports are fixed, and its keys come from the credentials file, never the URL.
    if (url.url().port() >= 0)
        return url.refuse(u"a hue:// target takes no port; the bridge listens on %1 and %2"_s.arg(
            QString::number(HueHttpsPort), QString::number(HueStreamPort)));
    if (url.url().hasQuery())
        return url.refuse(u"a hue:// target takes no \"?\" options"_s);
    // Dropping the first character removes the slash before the id, and lower case makes an id
    // typed in capitals name the same target. A URL without a path leaves an empty id and one with
    // a slash at the end leaves 37 characters; the length check below refuses both.
    const QString id = url.url().path(QUrl::FullyDecoded).mid(1).toLower();
    // The id as CLIP v2 writes it: a UUID, 36 characters with its dashes, no braces.
    if (id.size() != HueConfigurationIdBytes || QUuid::fromString(id).isNull())
        return url.refuse(
            u"give the entertainment configuration's id after the bridge, 36 characters such as "
            "1a8d99cc-967b-44f2-9202-43f976c0fa6b (tintora-listen --hue-pair lists them)"_s);
    return { std::make_unique<HueTarget>(url.host(), id), QString() };
}

} // namespace

// Designated initialisers must keep the order in which TargetKind declares its members.
const TargetKind HueTarget::Kind {
    .scheme = HueScheme,
    .name = "Hue",
    .withoutKeepAlive = nullptr,
    .form = "hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID",
    .hostOptional = false,
    .help = &help,
    .parse = &parse,
};

// The credentials stay unset until complete() has loaded them.
HueTarget::HueTarget(const QString &bridge, const QString &entertainmentConfiguration)
    : ForwardTarget(bridge, HueHttpsPort)
    , m_entertainmentConfiguration(entertainmentConfiguration)
{ }

QString HueTarget::displayName() const
{
    // The id follows a slash, as in the URL that parse() reads.
    return TargetName { .scheme = HueScheme, .host = host(), .path = u'/' + m_entertainmentConfiguration }
        .text();
}

std::optional<std::chrono::milliseconds> HueTarget::keepAlivePeriod() const
{
    return HueKeepAlive;
}

// Returns an empty string on success, else the reason. The result replaces whatever was held
// before, so a failed call also drops credentials loaded earlier.
QString HueTarget::complete(const TargetSettings &settings)
{
    QString error;
    m_credentials = loadHueCredentials(settings.hueCredentialsPath, host(), &error);
    return m_credentials ? QString() : error;
}

// Loads nothing itself: the sender gets this target as it stands, and without a successful
// complete() its credentials() is empty.
std::unique_ptr<LightSender> HueTarget::createSender() const
{
    return std::make_unique<HueLightSender>(*this);
}

} // namespace Tintora::Listen
