// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>

#include <optional>

namespace Tintora::Listen {

// What pairing with a Hue bridge gave, kept in a JSON file readable only by the user, one entry per
// bridge as its name or address was given:
//   {"bridges": {"BRIDGE": {"application_key": ..., "client_key": ..., "certificate_sha256": ...}}}
// The application key names the application in every request and is the DTLS identity; the client key
// is the DTLS pre-shared key; the certificate's SHA-256 is the bridge's HTTPS certificate as first seen
// when pairing, which every later connection must show again.
struct HueCredentials
{
    QString applicationKey;
    // 32 hex digits, as the bridge gave it.
    QByteArray clientKey;
    // The DER certificate's SHA-256, in hex.
    QByteArray certificateSha256;

    // The client key as the 16 bytes DTLS takes; empty when it is not 32 hex digits.
    QByteArray preSharedKey() const;
};

// The file given (--hue-credentials), else the one $TINTORA_HUE_CREDENTIALS names, else
// ~/.config/tintora/hue-credentials.json.
QString hueCredentialsPath(const QString &given);
// Where the credentials are kept when --hue-credentials names no file, as --help says it:
// "$TINTORA_HUE_CREDENTIALS, or ~/.config/tintora/hue-credentials.json".
QString hueCredentialsDefault();

// The name a bridge is filed under: its host as a URL would hold it (lower case, IPv6 without brackets);
// empty when it is no host.
QString hueBridgeKey(const QString &bridge);

// The credentials for `bridge`, or nullopt with the reason in `error`.
std::optional<HueCredentials> loadHueCredentials(const QString &path, const QString &bridge, QString *error);

// Whether saveHueCredentials() can keep what `path` holds: true when there is no file or it can be read
// and parsed; otherwise false with the reason in `error`. Pairing asks before it asks the bridge.
bool canSaveHueCredentials(const QString &path, QString *error);

// Files `credentials` for `bridge`, keeping the other bridges' entries. A file that is there but cannot
// be read or parsed is left untouched, and nothing is saved. The file and the directory it
// makes are the user's alone (0600 and 0700), whatever the umask, also when the file was there before.
bool saveHueCredentials(const QString &path, const QString &bridge, const HueCredentials &credentials,
                        QString *error);

} // namespace Tintora::Listen
