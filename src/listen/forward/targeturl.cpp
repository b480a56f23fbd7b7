// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "targeturl.h"

#include "networkzone.h"

#include <QtCore/qlist.h>
#include <QtCore/qregularexpression.h>
#include <QtNetwork/qhostaddress.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// A plain decimal number without sign or leading zero, within [min, max]; nullopt otherwise.
std::optional<int> boundedNumber(QStringView text, int min, int max)
{
    // Nine digits at most keep the value under 1000000000, so the sum below cannot overflow an
    // int. "0" passes this check, while "" and "07" do not.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// A password in the target as given: from the user name's colon to the last "@" of the authority,
// whether or not the rest parses as a URL.
QString passwordIn(const QString &text)
{
    static const QRegularExpression password(uR"(^[^:/?#]+://[^/?#@:]*:([^/?#]*)@)"_s);
    return password.match(text).captured(1);
}

// Refusals go to the terminal and may go to a log, so they never show the password.
QString withoutPassword(QString text, const QString &password)
{
    // The empty case has to return early: replacing an empty string would put "***" between all
    // the characters.
    return password.isEmpty() ? text : text.replace(password, u"***"_s);
}

} // namespace

QString enumerated(const QStringList &items, QStringView conjunction)
{
    // This also keeps an empty list away from first() and last(), which need an item. One item
    // comes back as it is.
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(u", "_s) + u' ' + conjunction.toString() + u' ' + items.last();
}

ForwardTargetParse TargetUrl::refusal(const QString &message)
{
    return { nullptr, message };
}

ForwardTargetParse TargetUrl::parse(const QString &text, std::span<const TargetKind *const> kinds)
{
    // Taken from the raw text before QUrl sees it, so that the refusals for text that does not
    // parse can mask it too.
    const QString secret = passwordIn(text);
    const QString shown = u"\"%1\""_s.arg(withoutPassword(text, secret));
    if (!text.contains(u"://"_s)) {
        QStringList forms;
        for (const TargetKind *kind : kinds)
            forms.append(QString::fromLatin1(kind->form));
        // Both values go to a single arg() call, which fills the places in one pass. Chained calls
        // would take a "%2" inside the quoted URL for a placeholder.
        return refusal(u"%1 is not a target URL; use %2"_s.arg(shown, enumerated(forms, u"or")));
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return refusal(u"%1 is not a valid URL: %2"_s.arg(shown, withoutPassword(url.errorString(), secret)));

    // QUrl has already lower-cased the scheme, so an exact comparison with the table's lower-case
    // entry is enough.
    const QString scheme = url.scheme();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const TargetKind *k) {
        return scheme == QLatin1StringView(k->scheme);
    });
    if (kind == kinds.end()) {
        QStringList schemes;
        for (const TargetKind *k : kinds)
            schemes.append(QLatin1StringView(k->scheme) + u"://"_s);
        return refusal(u"%1: unknown scheme \"%2\"; use %3"_s.arg(shown, scheme, enumerated(schemes, u"or")));
    }

    const QString host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty() && !(*kind)->hostOptional)
        return refusal(u"%1 names no host"_s.arg(shown));
    // QUrl gives -1 when no port is named, so only an explicit 0 is caught here; a port above
    // 65535 has already made the URL invalid.
    if (url.port() == 0)
        return refusal(u"%1: the port must be 1 to 65535"_s.arg(shown));
    if (url.hasFragment())
        return refusal(u"%1: a target takes no \"#\" part"_s.arg(shown));
    // A link-local address is reached through the interface named after "%25": one that this machine
    // lacks would make every send fail.
    const QString zone = QHostAddress(host).scopeId();
    if (!zone.isEmpty() && zoneInterfaceIndex(zone) == 0)
        return refusal(
            u"%1: this machine has no network interface \"%2\""_s.arg(shown, withoutPassword(zone, secret)));
    // The constructor is private and this is its one call here, so a kind's parser receives only
    // URLs that passed the checks above.
    return (*kind)->parse(TargetUrl(url, shown, zone));
}

TargetUrl::TargetUrl(const QUrl &url, const QString &shown, const QString &zone)
    : m_url(url)
    , m_shown(shown)
    , m_zone(zone)
{ }

ForwardTargetParse TargetUrl::refuse(const QString &why) const
{
    return refusal(u"%1: %2"_s.arg(m_shown, why));
}

QString TargetUrl::userRefusal() const
{
    if (!m_url.userInfo().isEmpty())
        return u"a %1:// target takes no user name or password"_s.arg(scheme());
    return QString();
}

QString TargetUrl::userOrPathRefusal() const
{
    if (const QString refusal = userRefusal(); !refusal.isEmpty())
        return refusal;
    const QString path = m_url.path();
    if (!path.isEmpty() && path != u"/"_s)
        return u"a %1:// target has no path; give its options after \"?\""_s.arg(scheme());
    return QString();
}

QString TargetUrl::readNumbers(std::span<NumberOption> options) const
{
    const QString query = m_url.query(QUrl::FullyDecoded);
    // Splitting an empty text would give one empty item, which would then be refused as an unknown
    // option.
    const QList<QStringView> items = query.isEmpty() ? QList<QStringView>() : QStringView(query).split(u'&');
    for (const QStringView item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = item.first(equals < 0 ? item.size() : equals);
        // Only the first "=" divides key from value. An item without one gets an empty value,
        // which boundedNumber() refuses, as it does the "1=2" of "k=1=2".
        const QStringView value = equals < 0 ? QStringView() : item.sliced(equals + 1);
        const auto option =
            std::find_if(options.begin(), options.end(), [&](const NumberOption &o) { return key == o.key; });
        if (option == options.end())
            return u"unknown option \"%1\" for %2://"_s.arg(key, scheme());
        if (option->seen)
            return u"%1 is given twice"_s.arg(key);
        // The mark is left in the caller's array, so the entries must come in unmarked; a second
        // call with the same array would report its options as given twice.
        option->seen = true;
        const std::optional<int> number = boundedNumber(value, option->min, option->max);
        if (!number)
            return u"%1 must be %2 from %3 to %4, not \"%5\""_s.arg(
                key, option->what, QString::number(option->min), QString::number(option->max), value);
        *option->value = *number;
    }
    // Checked only after the whole query is read, since options may come in any order. One that
    // may be left out keeps the value its variable had before the call, which thus serves as the
    // default.
    const auto missing = std::find_if(options.begin(), options.end(),
                                      [](const NumberOption &o) { return !o.seen && !o.missing.isEmpty(); });
    return missing == options.end() ? QString() : missing->missing.toString();
}

} // namespace Tintora::Listen
