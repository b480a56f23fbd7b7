#include "keepawakelog.h"

// Warnings reach stderr without any set-up; QT_LOGGING_RULES="tintora.keepawake.debug=true" shows the
// details.
Q_LOGGING_CATEGORY(lcKeepAwake, "tintora.keepawake", QtWarningMsg)
