#pragma once

class QWindow;

namespace Tintora {

// Tells the X11 window manager that the window is a floating panel, so that it offers neither
// minimise nor maximise nor full screen. Some window managers (openbox among them) ignore the
// Motif hints that say so and go by the window type alone. Does nothing on other platforms.
// The window must already have its native window and must not be mapped yet.
void markAsFloatingPanel(QWindow *window);

} // namespace Tintora
