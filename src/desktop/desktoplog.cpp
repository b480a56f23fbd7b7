#include "desktoplog.h"

// Warnings are on by default, so problems reach stderr without any set-up.
Q_LOGGING_CATEGORY(lcDesktop, "tintora.desktop", QtWarningMsg)
