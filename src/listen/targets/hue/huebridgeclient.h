// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>
#include <QtCore/qstring.h>
#include <QtNetwork/qsslcertificate.h>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace Tintora::Listen {

// What a request to a Hue bridge brought.
struct HueBridgeResult
{
    bool ok = false;
    QJsonDocument json;
    // Why it failed, for a warning.
    QString error;
};

// Talks to a Hue bridge over HTTPS: CLIP v2 requests with the application key, and the pairing request.
// The bridge's certificate is pinned: a bridge shows its own certificate (signed by the maker's CA for
// the bridge's id, or self-signed on older bridges), which no system CA vouches for. Pairing, done by
// the user with the bridge at hand, takes the certificate the bridge shows and records it (trust on
// first use); every later request goes through only if the bridge shows that same certificate again,
// and is refused, before anything is sent, otherwise.
class HueBridgeClient : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const HueBridgeResult &)>;

    explicit HueBridgeClient(const QString &bridge, QObject *parent = nullptr);
    ~HueBridgeClient() override;

    void setApplicationKey(const QString &key) { m_applicationKey = key; }
    // The SHA-256 (hex) of the only certificate accepted; empty to take the first one shown and pin it.
    void setPinnedCertificate(const QByteArray &sha256) { m_pinned = sha256; }
    const QByteArray &pinnedCertificate() const { return m_pinned; }
    // The certificate the bridge showed, once it has shown one.
    const QSslCertificate &certificate() const { return m_certificate; }

    // A request to https://BRIDGE/PATH with `body` (nothing when it is null); `done` is called once,
    // unless this client goes first.
    void request(const QByteArray &verb, const QString &path, const QJsonDocument &body, Callback done);
    // Ends every request under way without calling back.
    void abortAll();

    static QByteArray sha256(const QSslCertificate &certificate);
    // The SHA-256 as colon-separated pairs of upper-case hex digits, as certificate tools show it.
    static QString fingerprint(const QByteArray &sha256);

private:
    // True when the reply's certificate may be trusted; it is pinned here if nothing was.
    bool checkCertificate(QNetworkReply *reply);

    QString m_bridge;
    QString m_applicationKey;
    QByteArray m_pinned;
    QSslCertificate m_certificate;
    QNetworkAccessManager *m_manager;
    QList<QPointer<QNetworkReply>> m_replies;
};

} // namespace Tintora::Listen
