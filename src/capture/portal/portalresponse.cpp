// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "portalresponse.h"

#include <QtCore/qcoreapplication.h>

namespace Tintora {

namespace {
constexpr quint32 ResponseSuccess = 0;
constexpr quint32 ResponseCancelled = 1;
} // namespace

// Yields only Granted, Cancelled or Refused; the other outcomes do not come from a response code.
PortalOutcome portalOutcomeFromResponse(quint32 response)
{
    switch (response) {
    case ResponseSuccess:
        return PortalOutcome::Granted;
    case ResponseCancelled:
        return PortalOutcome::Cancelled;
    default:
        return PortalOutcome::Refused;
    }
}

// The text is looked up at each call under the "ScreenCapture" context, so changing that context
// or a literal loses its existing translation.
QString portalOutcomeSummary(PortalOutcome outcome)
{
    switch (outcome) {
    case PortalOutcome::Granted:
        // A granted request has no failure to explain, so the line is empty.
        return {};
    case PortalOutcome::Cancelled:
        return QCoreApplication::translate("ScreenCapture", "Screen sharing was not allowed");
    case PortalOutcome::Refused:
        return QCoreApplication::translate("ScreenCapture", "The desktop could not share the screen");
    case PortalOutcome::PortalMissing:
        return QCoreApplication::translate("ScreenCapture",
                                           "Screen sharing through the desktop portal is not available");
    case PortalOutcome::StreamFailed:
        return QCoreApplication::translate("ScreenCapture", "The shared screen could not be opened");
    // PortalScreenCapture::failed() turns StreamEnded into Refused when no sample has read a frame
    // yet, so there this line means that sharing had worked.
    case PortalOutcome::StreamEnded:
        return QCoreApplication::translate("ScreenCapture", "Screen sharing has ended");
    case PortalOutcome::Waiting:
        return QCoreApplication::translate("ScreenCapture", "Waiting for permission to share the screen");
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new outcome has no line.
    return {};
}

} // namespace Tintora
