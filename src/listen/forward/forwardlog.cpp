// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forwardlog.h"

// Info and above by default: a target that fails, and that it works again, is worth a line on stderr.
Q_LOGGING_CATEGORY(lcForward, "tintora.listen.forward", QtInfoMsg)
