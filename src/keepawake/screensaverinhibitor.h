#pragma once

#include <QtCore/qglobal.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtDBus/qdbusconnection.h>

namespace Tintora::KeepAwake {

// Holds one idle inhibition of the desktop session (no screen blanking, no screen saver) by its cookie.
class ScreenSaverInhibitor
{
public:
    explicit ScreenSaverInhibitor(const QDBusConnection &sessionBus);
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor &) = delete;
    ScreenSaverInhibitor &operator=(const ScreenSaverInhibitor &) = delete;

    // Asks for the inhibition and, if asked to, tells the session that the user is active.
    // Returns whether the inhibition is held; what failed is in problems().
    bool acquire(bool declareUserActive);
    void release();

    bool isHeld() const { return m_held; }
    QStringList problems() const { return m_problems; }

private:
    void declareUserActive();

    QDBusConnection m_bus;
    QString m_path;
    quint32 m_cookie = 0;
    bool m_held = false;
    QStringList m_problems;
};

} // namespace Tintora::KeepAwake
