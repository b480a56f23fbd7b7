// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commonlog.h"

namespace Tintora {

// Warnings reach stderr without any set-up; QT_LOGGING_RULES="tintora.unix.debug=true" shows the rest.
Q_LOGGING_CATEGORY(lcUnix, "tintora.unix", QtWarningMsg)

} // namespace Tintora
