// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "listenlog.h"

// Warnings are on by default, so failures reach stderr without any set-up;
// QT_LOGGING_RULES="tintora.listen.debug=true" shows the rest.
Q_LOGGING_CATEGORY(lcListen, "tintora.listen", QtWarningMsg)
