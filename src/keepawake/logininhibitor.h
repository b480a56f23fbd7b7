// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qstringlist.h>
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusunixfiledescriptor.h>

namespace Tintora::KeepAwake {

// Holds the system's idle and sleep inhibitor lock: the lock lasts while its file descriptor is open.
// The call is answered in the event loop, within BusCallTimeout.
class LoginInhibitor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginInhibitor)

public:
    explicit LoginInhibitor(const QDBusConnection &systemBus, QObject *parent = nullptr);
    ~LoginInhibitor() override;

    // acquired() follows, held or not; what failed is in problems() then.
    void acquire();
    // Closes the lock at once; released() follows. An answer to acquire() that is still to come is
    // dropped with the descriptor it carries, which ends that lock too.
    void release();

    bool isHeld() const { return m_lock.isValid(); }
    QStringList problems() const { return m_problems; }

Q_SIGNALS:
    void acquired();
    void released();

private:
    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
    QStringList m_problems;
    bool m_releasing = false;
};

} // namespace Tintora::KeepAwake
