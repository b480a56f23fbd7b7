// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qtimer.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace Tintora::Listen {

class HueBridgeClient;
struct HueBridgeResult;

// tintora-listen --hue-pair BRIDGE: asks the user to press the bridge's link button, asks the bridge
// for an application key and a client key once a second until it gives them (or a minute has passed),
// files them with the bridge's certificate (pinned from then on), and lists the bridge's entertainment
// configurations. What it tells the user goes to `out`; the keys never do.
class HuePairing : public QObject
{
    Q_OBJECT
public:
    HuePairing(const QString &bridge, const QString &credentialsPath, FILE *out, QObject *parent = nullptr);
    ~HuePairing() override;

    void start();

Q_SIGNALS:
    // 0 when paired, 1 when not; the reason has been said.
    void finished(int exitStatus);

private:
    void ask();
    void answered(const HueBridgeResult &result);
    void listed(const HueBridgeResult &result);
    void finish(int exitStatus, const QString &error = QString());

    QString m_bridge;
    QString m_path;
    FILE *m_out;
    std::unique_ptr<HueBridgeClient> m_client;
    QTimer m_poll;
    std::chrono::steady_clock::time_point m_deadline;
    QString m_applicationKey;
    QByteArray m_clientKey;
    bool m_askedForButton = false;
};

} // namespace Tintora::Listen
