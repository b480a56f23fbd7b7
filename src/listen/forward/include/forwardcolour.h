// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reportcolour.h"

namespace Tintora::Listen {

// The one thing forwarding needs from a report: its colour. Kept behind this name so that the
// forwarding code does not care where the report format lives.
using ForwardColour = ReportColour;

} // namespace Tintora::Listen
