#pragma once

#include <QtCore/qglobal.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtDBus/qdbusconnection.h>

namespace Tintora::KeepAwake {

// Holds the desktop's own idle and suspend inhibition: the desktop portal's where it is offered,
// else GNOME's session manager's.
class DesktopInhibitor
{
public:
    enum class Provider { None, Portal, GnomeSession };

    explicit DesktopInhibitor(const QDBusConnection &sessionBus);
    ~DesktopInhibitor();
    DesktopInhibitor(const DesktopInhibitor &) = delete;
    DesktopInhibitor &operator=(const DesktopInhibitor &) = delete;

    // Returns whether an inhibition is held; what failed is in problems().
    bool acquire();
    void release();

    bool isHeld() const { return m_provider != Provider::None; }
    Provider provider() const { return m_provider; }
    QStringList problems() const { return m_problems; }

private:
    bool acquireThroughPortal(QString *problem);
    bool acquireThroughGnomeSession(QString *problem);

    QDBusConnection m_bus;
    Provider m_provider = Provider::None;
    QString m_requestPath; // the portal's request object, which is the inhibition
    quint32 m_cookie = 0; // GNOME's session manager's cookie
    QStringList m_problems;
};

} // namespace Tintora::KeepAwake
