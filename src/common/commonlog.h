#pragma once

#include <QtCore/qloggingcategory.h>

namespace Tintora {

// The process-level plumbing every program shares: signals and descriptors.
Q_DECLARE_LOGGING_CATEGORY(lcUnix)

} // namespace Tintora
