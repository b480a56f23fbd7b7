// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>
#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtDBus/qdbusconnection.h>

namespace Tintora::KeepAwake {

// Holds one idle inhibition of the desktop session (no screen blanking, no screen saver) by its cookie.
// Every call is answered in the event loop, within BusCallTimeout.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenSaverInhibitor)

public:
    explicit ScreenSaverInhibitor(const QDBusConnection &sessionBus, QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    // Asks for the inhibition and, if asked to, tells the session that the user is active; acquired()
    // follows, held or not, and what failed is in problems() then.
    void acquire(bool declareUserActive);
    // released() follows, at the latest after BusReleaseTimeout. An answer to acquire() that is still
    // to come is ignored: leaving the bus ends what it may grant.
    void release();

    bool isHeld() const { return m_held; }
    QStringList problems() const { return m_problems; }

Q_SIGNALS:
    void acquired();
    void released();

private:
    void inhibitOn(qsizetype pathIndex);
    void declareUserActive();

    QDBusConnection m_bus;
    QString m_path;
    quint32 m_cookie = 0;
    bool m_held = false;
    bool m_declareUserActive = false;
    bool m_releasing = false;
    QStringList m_problems;
};

} // namespace Tintora::KeepAwake
