// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huebridgeclient.h"

#include "hueconstants.h"
#include "printabletext.h"

#include <QtCore/qcryptographichash.h>
#include <QtCore/qjsonarray.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qurl.h>
#include <QtNetwork/qnetworkaccessmanager.h>
#include <QtNetwork/qnetworkproxy.h>
#include <QtNetwork/qnetworkreply.h>
#include <QtNetwork/qnetworkrequest.h>
#include <QtNetwork/qsslconfiguration.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

HueBridgeClient::HueBridgeClient(const QString &bridge, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_manager(new QNetworkAccessManager(this))
{
    // The bridge is on the local network: never through a proxy the environment may name.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

HueBridgeClient::~HueBridgeClient()
{
    abortAll();
}

QByteArray HueBridgeClient::sha256(const QSslCertificate &certificate)
{
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

QString HueBridgeClient::fingerprint(const QByteArray &sha256)
{
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < sha256.size(); i += 2)
        pairs << QString::fromLatin1(sha256.mid(i, 2)).toUpper();
    return pairs.join(u':');
}

void HueBridgeClient::abortAll()
{
    const QList<QPointer<QNetworkReply>> replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool HueBridgeClient::checkCertificate(QNetworkReply *reply)
{
    const QSslCertificate shown = reply->sslConfiguration().peerCertificate();
    if (shown.isNull())
        return false;
    const QByteArray digest = sha256(shown);
    if (m_pinned.isEmpty()) {
        m_pinned = digest;
        m_certificate = shown;
        return true;
    }
    if (digest != m_pinned)
        return false;
    m_certificate = shown;
    return true;
}

void HueBridgeClient::request(const QByteArray &verb, const QString &path, const QJsonDocument &body,
                              Callback done)
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(m_bridge);
    url.setPort(HueHttpsPort);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setTransferTimeout(int(HueRequestTimeout.count()));
    if (!body.isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!m_applicationKey.isEmpty())
        request.setRawHeader("hue-application-key", m_applicationKey.toUtf8());
    // The bridge's certificate is for its id, not for the name or address it is reached by: the pin,
    // checked below, stands for the chain and the name.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(tls);

    QNetworkReply *reply = body.isNull()
        ? m_manager->sendCustomRequest(request, verb)
        : m_manager->sendCustomRequest(request, verb, body.toJson(QJsonDocument::Compact));
    m_replies.append(reply);
    auto refused = std::make_shared<bool>(false);
    // Both run before a byte of the request goes out: an error list the pinned certificate explains is
    // ignored, anything else ends the request. A certificate some CA of the system vouches for must
    // still be the pinned one.
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply, refused](const QList<QSslError> &) {
        if (checkCertificate(reply))
            reply->ignoreSslErrors();
        else
            *refused = true;
    });
    connect(reply, &QNetworkReply::encrypted, this, [this, reply, refused] {
        if (!*refused && !checkCertificate(reply)) {
            *refused = true;
            reply->abort();
        }
    });
    // A reply is held whole until it ends: one that says or turns out to be larger than any answer of
    // the bridge is ended at once.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64 total) {
        if (!*tooLarge && (received > HueReplyMaxBytes || total > HueReplyMaxBytes)) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, refused, tooLarge, done = std::move(done)] {
        m_replies.removeAll(reply);
        reply->deleteLater();
        HueBridgeResult result;
        const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply is closed, and reading it would only make Qt complain.
        if (!*tooLarge && reply->isOpen())
            result.json = QJsonDocument::fromJson(reply->readAll());
        if (*tooLarge) {
            result.error = u"the bridge's answer is larger than %1 bytes, far more than any it gives; it was "
                           "cut off"_s.arg(HueReplyMaxBytes);
        } else if (*refused) {
            result.error = u"the bridge showed a certificate (SHA-256 %1) that is not the one pinned when "
                           "pairing (SHA-256 %2); nothing was sent to it. If the bridge was replaced or "
                           "reset, pair again with tintora-listen --hue-pair %3"_s.arg(
                               fingerprint(sha256(reply->sslConfiguration().peerCertificate())),
                               fingerprint(m_pinned), m_bridge);
        } else if (reply->error() != QNetworkReply::NoError && httpStatus == 0) {
            result.error = reply->errorString();
        } else if (httpStatus < 200 || httpStatus > 299) {
            // CLIP v2 says why in its error list.
            const QString why = printableText(result.json.object()
                                                  .value(u"errors"_s)
                                                  .toArray()
                                                  .first()
                                                  .toObject()
                                                  .value(u"description"_s)
                                                  .toString());
            result.error = u"the bridge answered %1%2"_s.arg(QString::number(httpStatus),
                                                             why.isEmpty() ? QString() : u": "_s + why);
        } else {
            result.ok = true;
        }
        done(result);
    });
}

} // namespace Tintora::Listen
