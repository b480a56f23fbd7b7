// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qthread.h>
#include <QtCore/qtimer.h>
#include <QtDBus/qdbusconnection.h>

#include <memory>

namespace Tintora::KeepAwake {

// Connects to the session or the system bus without holding up the event loop, and gives up after
// BusConnectTimeout. The daemon is asked first whether it answers at all (BusProbe), so that one that
// does not never gets near QtDBus, whose greeting has no time limit and would hold up every bus of the
// process; then QtDBus connects on a thread of this connector's own.
class BusConnector : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusConnector)

public:
    explicit BusConnector(QDBusConnection::BusType type, QObject *parent = nullptr);
    // Must not be reached while isStuck().
    ~BusConnector() override;

    // finished() follows once, in the event loop.
    void start();

    bool isFinished() const { return m_finished; }
    // Connected, or not with problem() saying why.
    QDBusConnection connection() const { return m_connection; }
    QString problem() const { return m_problem; }
    // A connection attempt that outlived the time limit still runs: the bus may have stopped answering
    // between the probe and the greeting. Then QtDBus's own thread waits in it, and this process can
    // only end without unwinding (_exit), since Qt waits for that thread at exit.
    bool isStuck() const { return m_thread && m_thread->isRunning(); }

Q_SIGNALS:
    void finished();

private:
    void attemptEnded();
    void giveUp();
    QString busName() const;

    // Written by the thread, read here only after it has ended.
    struct Attempt
    {
        QDBusConnection connection { QString() };
        QString problem;
    };

    QDBusConnection::BusType m_type;
    std::unique_ptr<Attempt> m_attempt;
    std::unique_ptr<QThread> m_thread;
    QTimer m_timeout;
    QDBusConnection m_connection { QString() };
    QString m_problem;
    bool m_finished = false;
};

} // namespace Tintora::KeepAwake
