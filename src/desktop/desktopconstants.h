// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qrect.h>
#include <QtCore/qsize.h>

// The desktop shell's layout table and its shared values; values private to one widget live in its
// .cpp file. Geometry is in points (Qt's
// device-independent pixels), measured from the top-left corner of the window's content.
namespace Tintora {

// The name people see; desktops know the application by its id (TINTORA_APP_ID) instead.
inline constexpr char ApplicationName[] = "Tintora";
// The command's name in its messages.
inline constexpr char ProgramName[] = "tintora";

// The content below the menu bar; the window never changes size.
inline constexpr QSize ContentSize { 216, 246 };

// The controls, in creation order. The value labels sit one point apart on purpose: that is
// where they have always been, so that screenshots and muscle memory stay the same.
inline constexpr QRect ButtonStartGeometry { 68, 12, 80, 20 };
inline constexpr QRect ProgressWheelGeometry { 156, 16, 16, 16 };
inline constexpr QRect LabelRGeometry { 90, 57, 54, 20 };
inline constexpr QRect LabelR1Geometry { 62, 58, 21, 20 };
inline constexpr QRect LabelR2Geometry { 62, 78, 21, 20 };
inline constexpr QRect LabelR3Geometry { 62, 98, 21, 20 };
inline constexpr QRect LabelGGeometry { 91, 77, 54, 20 };
inline constexpr QRect LabelBGeometry { 91, 97, 54, 20 };
inline constexpr QRect CanvasGeometry { 12, 125, 192, 108 };
// While the screen cannot be read, a line saying why takes the swatch's place.
inline constexpr QRect FailureLineGeometry = CanvasGeometry;

// Exit statuses besides 0 for a normal end.
inline constexpr int ExitNoDisplay = 1;
inline constexpr int ExitUsage = 2;

// What Qt goes by when it chooses and opens a display; named when none could be opened.
inline constexpr const char *DisplayVariables[] = { "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                                    "QT_QPA_PLATFORM" };

// The running Tintora's object on the session bus, under the application id as its bus name, and
// the desktop entry's action that switches sampling on (--start). A second start waits this long for
// the running one to take its request over.
inline constexpr char ApplicationObjectPath[] = "/io/github/tintora/Tintora";
inline constexpr char StartAction[] = "start";
inline constexpr int HandOverTimeoutMs = 5000;
// Claiming the name waits this long for the bus; a bus that does not answer runs Tintora on its own.
inline constexpr int ClaimTimeoutMs = 5000;
// Before anything else, the session bus must answer within this time, or it is set aside for the run
// (SessionBusCheck); for this process it then points at an address where nothing listens.
inline constexpr int SessionBusAnswerTimeoutMs = 3000;
inline constexpr char UnansweredSessionBusAddress[] =
    "unix:path=/nonexistent/tintora-session-bus-did-not-answer";

// Where the window's place is remembered in the settings file, and how long after the last move it
// is written, so that a drag writes once.
inline constexpr char WindowPositionKey[] = "window/position";
inline constexpr int WindowPositionWriteDelayMs = 500;

// The application's icon inside the executable, for desktops whose icon theme lacks it.
inline constexpr char BundledIconPath[] = ":/tintora/tintora.svg";

// Keeps the computer awake for an hour. The trailing "&" lets the shell return at once while
// the command goes on in the background.
inline constexpr char KeepAwakeShell[] = "/bin/sh";
inline constexpr char KeepAwakeCommand[] = "caffeinate -dismu -t 3600 &";
// The search path the shell would use if the environment had none.
inline constexpr char DefaultShellPath[] = "/usr/local/bin:/usr/bin:/bin";

} // namespace Tintora
