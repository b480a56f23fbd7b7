// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "capturelog.h"

// Warnings are on by default, so failures reach stderr without any set-up.
Q_LOGGING_CATEGORY(lcCapture, "tintora.capture", QtWarningMsg)
// Which backend reads the screen is said once at start, so it is on by default too.
Q_LOGGING_CATEGORY(lcCaptureChoice, "tintora.capture.backend", QtInfoMsg)
