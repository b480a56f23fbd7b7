#include "applicationsettings.h"

#include <QtCore/qcoreapplication.h>

namespace Tintora {

QSettings applicationSettings()
{
    const QString name = QCoreApplication::applicationName();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace Tintora
