// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>
#include <QtCore/qstring.h>

namespace Tintora {

// How a screen-cast attempt through the desktop portal ended, from the window's point of view.
enum class PortalOutcome {
    Granted,
    Cancelled, // the user said no, or closed the dialog
    Refused, // the portal or the desktop failed
    PortalMissing,
    StreamFailed, // PipeWire could not be reached or the stream would not start
    StreamEnded, // sharing was revoked, the compositor went away, or PipeWire stopped answering
    Waiting, // the dialog is open, or the stream has not sent a frame yet
};

// A portal Request's response code: 0 success, 1 cancelled by the user, 2 (and anything unknown) failed.
PortalOutcome portalOutcomeFromResponse(quint32 response);

// One short line for the window.
QString portalOutcomeSummary(PortalOutcome outcome);

} // namespace Tintora
