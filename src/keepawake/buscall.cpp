#include "buscall.h"

#include <QtDBus/qdbuspendingcall.h>

#include <utility>

namespace Tintora::KeepAwake {

void callBus(const QDBusConnection &bus, const QDBusMessage &call, std::chrono::milliseconds timeout,
             QObject *context, std::function<void(const QDBusMessage &)> answered)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, int(timeout.count())), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

} // namespace Tintora::KeepAwake
