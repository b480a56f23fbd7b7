// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huecredentials.h"

#include "hueconstants.h"

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qsavefile.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qurl.h>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// Loads and saves the keys and the certificate hash of paired bridges in one JSON file, whose
// "bridges" object has one entry per bridge. Loading and saving both name the entry with
// hueBridgeKey(), so they agree on it however the host was typed. Saving reads the file again,
// changes that one entry and writes the whole back; a file it cannot understand stops it. Failures
// come back as nullopt or false with the reason in `error`, which must not be null.
constexpr QFileDevice::Permissions UserOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions UserOnlyDirectory =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// An empty text passes, so callers check the length as well.
bool isHex(const QByteArray &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// The file's JSON object, or an empty one when there is no file. A file that is there but cannot be read
// or is no JSON object gives nullopt and the reason: it may hold other bridges' keys, so it is never
// taken for empty.
std::optional<QJsonObject> readCredentialsFile(const QString &path, QString *error)
{
    QFile file(path);
    // Having no file is normal before the first pairing: the save then starts from an empty
    // object.
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            u"cannot read \"%1\": %2; it may hold the keys of other bridges, so it is left as it is"_s.arg(
                path, file.errorString());
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // An empty file is no JSON object either, so it is refused like a damaged one.
    if (!document.isObject()) {
        *error = u"\"%1\" is there but is no credentials file; it is left as it is"_s.arg(path);
        return std::nullopt;
    }
    return document.object();
}

} // namespace

// Empty when the client key is unusable, which callers take as the sign of a bad key. The check
// comes first because fromHex() skips characters that are no hex digits and would give a shorter
// key; 32 digits give 16 bytes.
QByteArray HueCredentials::preSharedKey() const
{
    if (clientKey.size() != 2 * HueClientKeyBytes || !isHex(clientKey))
        return QByteArray();
    return QByteArray::fromHex(clientKey);
}

// The first that is not empty wins: the path given, the environment variable, then the user's
// configuration directory.
QString hueCredentialsPath(const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (const QString fromEnvironment = qEnvironmentVariable(HueCredentialsVariable);
        !fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
        QLatin1StringView(HueCredentialsFile);
}

QString hueCredentialsDefault()
{
    return u"$%1, or ~/.config/%2"_s.arg(QLatin1StringView(HueCredentialsVariable),
                                         QLatin1StringView(HueCredentialsFile));
}

// QUrl brings the host to one form, for instance "HUE.local" to "hue.local" and an IPv6 address to
// one without brackets. A text that is no valid host gives an empty string.
QString hueBridgeKey(const QString &bridge)
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(bridge, QUrl::StrictMode);
    return url.isValid() ? url.host(QUrl::FullyDecoded) : QString();
}

std::optional<HueCredentials> loadHueCredentials(const QString &path, const QString &bridge, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            u"cannot read the Hue credentials \"%1\": %2; pair first with tintora-listen --hue-pair %3"_s.arg(
                path, file.errorString(), bridge);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error =
            u"the Hue credentials \"%1\" are not a JSON object: %2"_s.arg(path, parseError.errorString());
        return std::nullopt;
    }
    // A missing or wrongly typed level turns into an empty object, so the one check below covers
    // them all.
    const QJsonObject entry =
        document.object().value(u"bridges"_s).toObject().value(hueBridgeKey(bridge)).toObject();
    if (entry.isEmpty()) {
        *error = u"the Hue credentials \"%1\" hold nothing for the bridge %2; pair first with "
                 "tintora-listen --hue-pair %2"_s.arg(path, bridge);
        return std::nullopt;
    }
    HueCredentials credentials;
    credentials.applicationKey = entry.value(u"application_key"_s).toString();
    credentials.clientKey = entry.value(u"client_key"_s).toString().toLatin1();
    credentials.certificateSha256 = entry.value(u"certificate_sha256"_s).toString().toLatin1().toLower();
    // All three must be there. An empty certificate hash would make HueBridgeClient accept and pin
    // whatever certificate it is shown first, so an entry without its 64 hex digits (32 bytes) is
    // refused.
    if (credentials.applicationKey.isEmpty() || credentials.preSharedKey().isEmpty() ||
        credentials.certificateSha256.size() != 64 || !isHex(credentials.certificateSha256)) {
        *error = u"the Hue credentials \"%1\" for the bridge %2 are incomplete (an application key, a client "
                 "key of 32 hex digits and the certificate's SHA-256); pair again with tintora-listen "
                 "--hue-pair %2"_s.arg(path, bridge);
        return std::nullopt;
    }
    return credentials;
}

// Only tries the read that a save begins with; nothing is created or written, so the save itself
// can still fail.
bool canSaveHueCredentials(const QString &path, QString *error)
{
    return readCredentialsFile(path, error).has_value();
}

bool saveHueCredentials(const QString &path, const QString &bridge, const HueCredentials &credentials,
                        QString *error)
{
    const QFileInfo info(path);
    QDir directory = info.absoluteDir();
    if (!directory.exists()) {
        if (!directory.mkpath(u"."_s)) {
            *error = u"cannot make the directory \"%1\""_s.arg(directory.path());
            return false;
        }
        // Only a directory made just now is narrowed to the user; one that was there keeps its
        // permissions.
        QFile::setPermissions(directory.path(), UserOnlyDirectory);
    }
    // Read at the time of saving, so the entries of other bridges are carried over into the new
    // file.
    std::optional<QJsonObject> existing = readCredentialsFile(path, error);
    if (!existing)
        return false;
    QJsonObject root = *std::move(existing);
    QJsonObject bridges = root.value(u"bridges"_s).toObject();
    // An entry already there for this bridge is replaced, as when pairing again.
    bridges.insert(
        hueBridgeKey(bridge),
        QJsonObject { { u"application_key"_s, credentials.applicationKey },
                      { u"client_key"_s, QString::fromLatin1(credentials.clientKey) },
                      { u"certificate_sha256"_s, QString::fromLatin1(credentials.certificateSha256) } });
    // `bridges` is a copy of the value, so it has to be put back into the root.
    root.insert(u"bridges"_s, bridges);

    // The new file is the user's alone before a byte goes into it; it then takes the old one's place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(UserOnlyFile)) {
        *error = u"cannot write \"%1\": %2"_s.arg(path, file.errorString());
        return false;
    }
    // A failed write is remembered by QSaveFile and makes commit() fail, leaving the old file in
    // place.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = u"cannot write \"%1\": %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Tintora::Listen
