// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hostresolver.h"

#include "forwardconstants.h"

#include <QtNetwork/qhostinfo.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

HostResolver::HostResolver(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_retryDelay(LookupRetryFirst)
    , m_retry(this)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &HostResolver::lookUp);
}

HostResolver::~HostResolver()
{
    // A lookup still under way would otherwise keep (and at exit leak) its call back to us.
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
}

void HostResolver::start()
{
    const QHostAddress literal(m_host);
    if (!literal.isNull()) {
        Q_EMIT resolved(literal);
        return;
    }
    lookUp();
}

void HostResolver::lookUp()
{
    m_lookupId = QHostInfo::lookupHost(m_host, this, &HostResolver::lookedUp);
}

void HostResolver::lookedUp(const QHostInfo &info)
{
    m_lookupId = -1;
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        const QString reason = u"cannot look up %1: %2; trying again in %3 s"_s.arg(
            m_host, info.errorString(), QString::number(m_retryDelay.count()));
        m_retry.start(m_retryDelay);
        m_retryDelay = std::min(m_retryDelay * 2, std::chrono::seconds(LookupRetryMax));
        Q_EMIT failed(reason);
        return;
    }
    m_retryDelay = LookupRetryFirst;
    // IPv4 first: what a light controller on the LAN most likely answers on.
    const auto ipv4 = std::find_if(addresses.cbegin(), addresses.cend(), [](const QHostAddress &a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    Q_EMIT resolved(ipv4 != addresses.cend() ? *ipv4 : addresses.constFirst());
}

} // namespace Tintora::Listen
