// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "targetname.h"

#include <QtCore/qurl.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// The host as a URL writes it: an IPv6 address in brackets, with its zone (the interface of a link-local
// one) after "%25", so that the name can be given to --forward again.
QString hostText(const QString &host)
{
    if (!host.contains(u':'))
        return host;
    const qsizetype zone = host.indexOf(u'%');
    if (zone < 0)
        return u'[' + host + u']';
    return u'[' + host.first(zone) + u"%25"_s +
        QString::fromLatin1(QUrl::toPercentEncoding(host.sliced(zone + 1))) + u']';
}

} // namespace

// Joined as the parts are: URL text such as a numeric zone ("%2") is never taken for a placeholder.
QString TargetName::text() const
{
    QString text = QLatin1StringView(scheme) + u"://"_s;
    if (!user.isEmpty())
        text += user + u'@';
    text += hostText(host);
    if (port)
        text += u':' + QString::number(*port);
    text += path;
    if (!options.isEmpty())
        text += u'?' + options.join(u'&');
    return text;
}

} // namespace Tintora::Listen
