// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qsettings.h>

namespace Tintora {

// The user's own settings file of the application, $XDG_CONFIG_HOME/<id>/<id>.conf, named after the
// application's name (its id) whatever organisation name is set or not. Everything Tintora remembers
// between runs lives there.
QSettings applicationSettings();

} // namespace Tintora
