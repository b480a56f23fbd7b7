#pragma once

#include <QtCore/qloggingcategory.h>

// Reading the screen: the backends' diagnostics, and the sampling cycle's failed samples.
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
// Which backend reads the screen, said once at start.
Q_DECLARE_LOGGING_CATEGORY(lcCaptureChoice)
