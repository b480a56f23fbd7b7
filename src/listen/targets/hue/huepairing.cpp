// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huepairing.h"

#include "huebridgeclient.h"
#include "hueconstants.h"
#include "huecredentials.h"
#include "huetarget.h"
#include "printabletext.h"

#include <QtCore/qjsonarray.h>
#include <QtCore/qjsonobject.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

// Pairs with a bridge from the command line: ask() sends the pairing request and answered() sorts
// the reply, polling again through m_poll until the link button is pressed or the time is up. With
// the keys in hand it asks for the entertainment configurations, and listed() saves the keys and
// prints the list. Every end goes through finish(), which emits the exit status. A single
// HueBridgeClient serves all requests, so the certificate pinned by the first answer holds for the
// later ones.
HuePairing::HuePairing(const QString &bridge, const QString &credentialsPath, FILE *out, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_path(credentialsPath)
    , m_out(out)
    , m_client(std::make_unique<HueBridgeClient>(bridge))
{
    // Single shot: the next question is timed from the last answer, so two never overlap.
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &HuePairing::ask);
}

HuePairing::~HuePairing() = default;

void HuePairing::start()
{
    // Before the user walks to the bridge: a credentials file that could not be kept ends it here.
    if (QString error; !canSaveHueCredentials(m_path, &error)) {
        finish(1, error);
        return;
    }
    // Set once, so the limit covers the whole wait and not each question.
    m_deadline = std::chrono::steady_clock::now() + HuePairTimeout;
    std::fprintf(m_out, "Pairing with the Hue bridge %s.\n", qPrintable(m_bridge));
    std::fflush(m_out);
    ask();
}

// Without generateclientkey the bridge gives only the application key, and the stream could not be
// encrypted.
void HuePairing::ask()
{
    const QJsonObject body { { u"devicetype"_s, QString::fromLatin1(HueDeviceType) },
                             { u"generateclientkey"_s, true } };
    m_client->request("POST", u"/api"_s, QJsonDocument(body),
                      [this](const HueBridgeResult &result) { answered(result); });
}

// Tells three answers apart: keys, button not pressed yet, or a refusal. Only the second leads to
// another question.
void HuePairing::answered(const HueBridgeResult &result)
{
    if (!result.ok) {
        finish(1, u"no answer from the bridge: %1"_s.arg(result.error));
        return;
    }
    // Still false only at the first answer, so the certificate is shown once, also when the button
    // had been pressed beforehand and the keys come at once.
    if (!m_askedForButton) {
        // The first answer came over TLS: the certificate the bridge showed is the one kept from now on.
        const QSslCertificate &certificate = m_client->certificate();
        std::fprintf(m_out,
                     "The bridge's HTTPS certificate: %s, SHA-256 %s.\n"
                     "It is trusted on first use: it is pinned with the keys, and tintora-listen refuses a\n"
                     "bridge that later shows any other certificate.\n",
                     qPrintable(printableText(certificate.subjectDisplayName())),
                     qPrintable(HueBridgeClient::fingerprint(m_client->pinnedCertificate())));
    }
    // CLIP v1 answers with a list of one "success" or "error".
    const QJsonObject answer = result.json.array().first().toObject();
    const QJsonObject success = answer.value(u"success"_s).toObject();
    const QJsonObject error = answer.value(u"error"_s).toObject();
    if (!success.isEmpty()) {
        m_applicationKey = success.value(u"username"_s).toString();
        m_clientKey = success.value(u"clientkey"_s).toString().toLatin1();
        // Made only to put the client key through the same test as loading does: keys that could
        // not be loaded later are not saved.
        HueCredentials check { m_applicationKey, m_clientKey, m_client->pinnedCertificate() };
        if (m_applicationKey.isEmpty() || check.preSharedKey().isEmpty()) {
            finish(1,
                   u"the bridge gave no application key and client key; it may be too old for the "
                   "Entertainment API"_s);
            return;
        }
        // The list is a CLIP v2 request and needs the new key, so the key is set first.
        m_client->setApplicationKey(m_applicationKey);
        m_client->request("GET", u"/clip/v2/resource/entertainment_configuration"_s, QJsonDocument(),
                          [this](const HueBridgeResult &result) { listed(result); });
        return;
    }
    // An answer with neither part has no type, which reads as 0, so it ends the pairing too
    // instead of being polled on.
    if (error.value(u"type"_s).toInt() != HueLinkButtonNotPressed) {
        finish(1,
               u"the bridge refused the pairing: %1"_s.arg(
                   printableText(error.value(u"description"_s).toString())));
        return;
    }
    if (!m_askedForButton) {
        m_askedForButton = true;
        std::fprintf(m_out, "Press the link button on the bridge now (waiting up to %lld s).\n",
                     qlonglong(HuePairTimeout.count()));
        std::fflush(m_out);
    }
    // Gives up when the next question would fall after the deadline. With 60 s allowed, an answer
    // at 58.5 s leads to a question at 59.5 s; one at 59.2 s ends it, as the next would come at
    // 60.2 s.
    if (std::chrono::steady_clock::now() + HuePairPoll > m_deadline) {
        finish(1, u"the link button was not pressed within %1 s"_s.arg(HuePairTimeout.count()));
        return;
    }
    m_poll.start(HuePairPoll);
}

// Saves before looking at `result`: the bridge has already given the keys, and a list that fails
// must not lose them. The exit status is still 1 in that case.
void HuePairing::listed(const HueBridgeResult &result)
{
    const HueCredentials credentials { m_applicationKey, m_clientKey, m_client->pinnedCertificate() };
    QString error;
    if (!saveHueCredentials(m_path, m_bridge, credentials, &error)) {
        finish(1, error);
        return;
    }
    std::fprintf(m_out, "Paired. The keys are in %s, readable only by you.\n", qPrintable(m_path));
    if (!result.ok) {
        finish(1, u"cannot list the entertainment configurations: %1"_s.arg(result.error));
        return;
    }
    const QJsonArray configurations = result.json.object().value(u"data"_s).toArray();
    if (configurations.isEmpty()) {
        std::fprintf(m_out, "The bridge has no entertainment configuration yet; make one in the Hue app.\n");
    } else {
        // Written as the target is everywhere else: an IPv6 bridge in brackets, its zone after %25.
        std::fprintf(m_out, "Entertainment configurations (use %s):\n",
                     qPrintable(HueTarget(m_bridge, u"ID"_s).displayName()));
        // Names and ids come from the bridge, so they pass through printableText() before they
        // reach the terminal.
        for (const QJsonValue value : configurations) {
            const QJsonObject configuration = value.toObject();
            const QString id = printableText(configuration.value(u"id"_s).toString());
            const QString name =
                printableText(configuration.value(u"metadata"_s).toObject().value(u"name"_s).toString());
            const qsizetype channels = configuration.value(u"channels"_s).toArray().size();
            std::fprintf(m_out, "  %s  %s  (%lld channel%s)\n", qPrintable(id), qPrintable(name),
                         qlonglong(channels), channels == 1 ? "" : "s");
        }
    }
    finish(0);
}

// Errors go to stderr and progress to m_out, which is flushed before the signal because a receiver
// may end the program.
void HuePairing::finish(int exitStatus, const QString &error)
{
    m_poll.stop();
    if (!error.isEmpty())
        std::fprintf(stderr, "tintora-listen: %s: %s\n", qPrintable(m_bridge), qPrintable(error));
    std::fflush(m_out);
    Q_EMIT finished(exitStatus);
}

} // namespace Tintora::Listen
