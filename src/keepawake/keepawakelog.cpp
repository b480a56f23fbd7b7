// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keepawakelog.h"

// Warnings reach stderr without any set-up; QT_LOGGING_RULES="tintora.keepawake.debug=true" shows the
// details.
Q_LOGGING_CATEGORY(lcKeepAwake, "tintora.keepawake", QtWarningMsg)
