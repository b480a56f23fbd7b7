#pragma once

#include <QtCore/qstringlist.h>
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusunixfiledescriptor.h>

namespace Tintora::KeepAwake {

// Holds the system's idle and sleep inhibitor lock: the lock lasts while its file descriptor is open.
class LoginInhibitor
{
public:
    explicit LoginInhibitor(const QDBusConnection &systemBus);
    ~LoginInhibitor();
    LoginInhibitor(const LoginInhibitor &) = delete;
    LoginInhibitor &operator=(const LoginInhibitor &) = delete;

    // Returns whether the lock is held; what failed is in problems().
    bool acquire();
    void release();

    bool isHeld() const { return m_lock.isValid(); }
    QStringList problems() const { return m_problems; }

private:
    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
    QStringList m_problems;
};

} // namespace Tintora::KeepAwake
