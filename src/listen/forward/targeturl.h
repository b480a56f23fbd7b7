// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardtarget.h"
#include "targetkind.h"

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qstringview.h>
#include <QtCore/qurl.h>

#include <span>

namespace Tintora::Listen {

// A number among a target URL's "?" options: within its bounds, and given at most once.
struct NumberOption
{
    QStringView key;
    int *value;
    int min;
    int max;
    // What a refusal says the value must be, before its bounds.
    QStringView what = u"a number";
    // The refusal when the option is left out; empty when it may be.
    QStringView missing = {};
    bool seen = false;
};

// A --forward URL that has passed the checks every target makes: a URL with a known scheme, a host unless
// its kind takes none, no port 0, no "#" part, and a zone (the interface of a link-local address) that
// this machine has. Its kind reads the rest. Refusals quote the URL as given, without its password.
class TargetUrl
{
public:
    // The target that `text` names, read by the kind of its scheme, or why it names none.
    static ForwardTargetParse parse(const QString &text, std::span<const TargetKind *const> kinds);
    // A refusal with this message.
    static ForwardTargetParse refusal(const QString &message);

    const QUrl &url() const { return m_url; }
    // In lower case.
    QString scheme() const { return m_url.scheme(); }
    // Decoded; an IPv6 address without its brackets, with its zone.
    QString host() const { return m_url.host(QUrl::FullyDecoded); }
    // The port that the URL names, else `defaultPort`.
    quint16 port(quint16 defaultPort) const { return quint16(m_url.port(defaultPort)); }
    // The interface through which a link-local address is reached; empty for any other host.
    const QString &zone() const { return m_zone; }
    // The URL as given, quoted, without its password.
    const QString &shown() const { return m_shown; }

    // A refusal of this URL: the URL, then why.
    ForwardTargetParse refuse(const QString &why) const;
    // Why the URL of a kind that takes no user name or password cannot be this one; an empty text when it
    // can.
    QString userRefusal() const;
    // The same for a kind whose URL takes nothing but a host, a port and "?" options: no user name, no
    // password, no path.
    QString userOrPathRefusal() const;
    // Reads `options` from the "?" part, each value decoded; why they are wrong, or an empty text.
    QString readNumbers(std::span<NumberOption> options) const;

private:
    TargetUrl(const QUrl &url, const QString &shown, const QString &zone);

    QUrl m_url;
    QString m_shown;
    QString m_zone;
};

// "A, B, C or D", with `conjunction` before the last.
QString enumerated(const QStringList &items, QStringView conjunction);

} // namespace Tintora::Listen
