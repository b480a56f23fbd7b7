// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWindow;

namespace Tintora {

// Tells the X11 window manager, through the Motif hints, that the window may be moved and closed
// and nothing else: no minimise, maximise or resize. Qt's own hints always add resizing, so these
// replace them. Window managers that follow the hints (KWin, mutter, xfwm4) then offer exactly
// these; openbox keeps minimise by its own policy. Does nothing on other platforms.
// The window must already have its native window and must not be mapped yet.
void offerMoveAndCloseOnly(QWindow *window);

} // namespace Tintora
