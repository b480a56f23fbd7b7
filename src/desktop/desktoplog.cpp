// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktoplog.h"

// Warnings are on by default, so problems reach stderr without any set-up.
Q_LOGGING_CATEGORY(lcDesktop, "tintora.desktop", QtWarningMsg)
