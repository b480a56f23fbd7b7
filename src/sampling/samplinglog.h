// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qloggingcategory.h>

// The sampling cycle: samples that fail, and the sample that ends such a run.
Q_DECLARE_LOGGING_CATEGORY(lcSampling)
