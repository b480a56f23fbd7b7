// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qloggingcategory.h>

// Reading the screen: the backends' diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
// Which backend reads the screen, said once at start.
Q_DECLARE_LOGGING_CATEGORY(lcCaptureChoice)
