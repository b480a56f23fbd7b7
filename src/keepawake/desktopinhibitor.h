// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>
#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtDBus/qdbusconnection.h>

namespace Tintora::KeepAwake {

// Holds the desktop's own idle and suspend inhibition: the desktop portal's where it is offered,
// else GNOME's session manager's. Every call is answered in the event loop, within BusCallTimeout.
class DesktopInhibitor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopInhibitor)

public:
    enum class Provider { None, Portal, GnomeSession };

    explicit DesktopInhibitor(const QDBusConnection &sessionBus, QObject *parent = nullptr);
    ~DesktopInhibitor() override;

    // acquired() follows, held or not; what failed is in problems() then.
    void acquire();
    // released() follows, at the latest after BusReleaseTimeout. An answer to acquire() that is still
    // to come is ignored: leaving the bus ends what it may grant.
    void release();

    bool isHeld() const { return m_provider != Provider::None; }
    Provider provider() const { return m_provider; }
    QStringList problems() const { return m_problems; }

Q_SIGNALS:
    void acquired();
    void released();

private:
    void acquireThroughPortal();
    void acquireThroughGnomeSession();

    QDBusConnection m_bus;
    Provider m_provider = Provider::None;
    QString m_requestPath; // the portal's request object, which is the inhibition
    quint32 m_cookie = 0; // GNOME's session manager's cookie
    QString m_portalProblem;
    QStringList m_problems;
    bool m_releasing = false;
};

} // namespace Tintora::KeepAwake
