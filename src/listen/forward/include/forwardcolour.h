#pragma once

#include "reportcolour.h"

namespace Tintora::Listen {

// The one thing forwarding needs from a report: its colour. Kept behind this name so that the
// forwarding code does not care where the report format lives.
using ForwardColour = ReportColour;

} // namespace Tintora::Listen
