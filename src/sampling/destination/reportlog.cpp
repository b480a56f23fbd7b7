// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reportlog.h"

// Warnings are on by default, so failures reach stderr without any set-up.
Q_LOGGING_CATEGORY(lcReport, "tintora.report", QtWarningMsg)
