#include "samplinglog.h"

// Warnings are on by default, so failures reach stderr without any set-up.
Q_LOGGING_CATEGORY(lcSampling, "tintora.sampling", QtWarningMsg)
