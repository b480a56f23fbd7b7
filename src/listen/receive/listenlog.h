/*
 * Declares the logging category lcListen, so that several sources can share it.
 */
#pragma once

#include <QtCore/qloggingcategory.h>

Q_DECLARE_LOGGING_CATEGORY(lcListen)
