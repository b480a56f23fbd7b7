#pragma once

#include <QtCore/qloggingcategory.h>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcCaptureChoice)
Q_DECLARE_LOGGING_CATEGORY(lcReport)
