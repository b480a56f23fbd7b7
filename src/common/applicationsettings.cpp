// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "applicationsettings.h"

#include <QtCore/qcoreapplication.h>

namespace Tintora {

QSettings applicationSettings()
{
    const QString name = QCoreApplication::applicationName();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace Tintora
