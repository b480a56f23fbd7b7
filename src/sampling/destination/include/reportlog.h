#pragma once

#include <QtCore/qloggingcategory.h>

// Sending the reports: where they go, and sends that fail.
Q_DECLARE_LOGGING_CATEGORY(lcReport)
