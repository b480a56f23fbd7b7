// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "busconnector.h"

#include "busprobe.h"
#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtDBus/qdbuserror.h>

namespace Tintora::KeepAwake {

// Runs the blocking probe and connect on a worker thread while a timer in the event loop limits
// the wait. start() sets both going; whichever ends first, through attemptEnded() or giveUp(),
// sets m_finished and emits finished(), and the other then returns at once. The worker writes only
// to m_attempt, which is copied into the members after the thread has ended.
BusConnector::BusConnector(QDBusConnection::BusType type, QObject *parent)
    : QObject(parent)
    , m_type(type)
    , m_attempt(std::make_unique<Attempt>())
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &BusConnector::giveUp);
}

BusConnector::~BusConnector()
{
    // The worker holds a bare pointer to m_attempt, so it has to end before the members go.
    if (m_thread)
        m_thread->wait();
}

void BusConnector::start()
{
    const bool session = m_type == QDBusConnection::SessionBus;
    const QByteArray address = session ? BusProbe::sessionBusAddress() : BusProbe::systemBusAddress();
    const QString name = QString::fromLatin1(session ? SessionConnectionName : SystemConnectionName);
    Attempt *attempt = m_attempt.get();
    const QDBusConnection::BusType type = m_type;
    m_thread.reset(QThread::create([attempt, address, name, type] {
        if (BusProbe::probe(address, BusConnectTimeout) == BusProbe::Outcome::Silent) {
            attempt->problem =
                QStringLiteral("it did not answer within %1 s").arg(BusConnectTimeout.count() / 1000);
            // The attempt's connection is still the unconnected default, which is how
            // attemptEnded() knows to report the problem.
            return;
        }
        attempt->connection = QDBusConnection::connectToBus(type, name);
        if (!attempt->connection.isConnected())
            attempt->problem = attempt->connection.lastError().message();
    }));
    connect(m_thread.get(), &QThread::finished, this, &BusConnector::attemptEnded);
    m_timeout.start(BusConnectTimeout);
    m_thread->start();
}

void BusConnector::attemptEnded()
{
    if (m_finished)
        return;
    m_timeout.stop();
    m_connection = m_attempt->connection;
    if (!m_connection.isConnected())
        m_problem = QStringLiteral("no %1: %2").arg(busName(), m_attempt->problem);
    qCDebug(lcKeepAwake).noquote() << "the" << busName()
                                   << (m_connection.isConnected() ? "is connected" : "is not") << m_problem;
    m_finished = true;
    Q_EMIT finished();
}

void BusConnector::giveUp()
{
    if (m_finished)
        return;
    // m_attempt is not read here, since the thread may still be writing to it. The constant gives
    // the text: 10'000 ms becomes 10 s.
    m_problem = QStringLiteral("no %1: it did not answer within %2 s")
                    .arg(busName())
                    .arg(BusConnectTimeout.count() / 1000);
    m_finished = true;
    Q_EMIT finished();
}

QString BusConnector::busName() const
{
    return m_type == QDBusConnection::SessionBus ? QStringLiteral("session bus")
                                                 : QStringLiteral("system bus");
}

} // namespace Tintora::KeepAwake
