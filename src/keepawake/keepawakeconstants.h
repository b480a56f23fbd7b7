// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of the keep-awake helper, in one place.
namespace Tintora::KeepAwake {

// The name the helper answers to, as the keep-awake command line calls it.
inline constexpr char ProgramName[] = "caffeinate";
inline constexpr char UsageText[] = "usage: caffeinate [-dimsu] [-t seconds]";
// What -h prints after the usage line.
inline constexpr char HelpText[] =
    "       caffeinate -h | --help | --version\n"
    "\n"
    "Keeps the computer awake through the desktop session and logind; the keep-awake\n"
    "helper that Tintora runs where the system has no caffeinate of its own.\n"
    "\n"
    "  -d          keep the display awake\n"
    "  -i          prevent idle sleep (the default when no letter is given)\n"
    "  -m          prevent disk idle sleep\n"
    "  -s          prevent system sleep\n"
    "  -u          declare the user active\n"
    "  -t SECONDS  release after SECONDS; without it, hold until SIGTERM or Ctrl-C\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 after holding, 1 when nothing could be held, 2 for a bad command line.\n";

// Exit statuses: held and released as asked, nothing could be held, the command line was refused.
inline constexpr int ExitHeld = 0;
inline constexpr int ExitNothingHeld = 1;
inline constexpr int ExitUsage = 2;

// Who asks and why, as shown by the session's and the system's inhibitor lists.
inline constexpr char InhibitorWho[] = "Tintora";
inline constexpr char InhibitorWhy[] = "Keeping the computer awake on request";

// Idle inhibition of the session (screen blanking, screen saver, session idleness).
inline constexpr char ScreenSaverService[] = "org.freedesktop.ScreenSaver";
inline constexpr char ScreenSaverInterface[] = "org.freedesktop.ScreenSaver";
inline constexpr char ScreenSaverPath[] = "/org/freedesktop/ScreenSaver";
// Older session daemons serve the same interface only on this path.
inline constexpr char ScreenSaverLegacyPath[] = "/ScreenSaver";

// The system's sleep inhibitor lock, held for as long as the returned descriptor stays open.
inline constexpr char LoginService[] = "org.freedesktop.login1";
inline constexpr char LoginPath[] = "/org/freedesktop/login1";
inline constexpr char LoginManagerInterface[] = "org.freedesktop.login1.Manager";
inline constexpr char LoginInhibitWhat[] = "idle:sleep";
inline constexpr char LoginInhibitMode[] = "block";

// The desktop's own inhibitor, preferred where it exists: the desktop portal's, held until its request
// object is closed or this process leaves the bus.
inline constexpr char PortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char PortalInhibitInterface[] = "org.freedesktop.portal.Inhibit";
inline constexpr char PortalRequestInterface[] = "org.freedesktop.portal.Request";
inline constexpr char PortalHandleToken[] = "tintora_keepawake";

// GNOME's session manager, for GNOME sessions without the portal. It ignores the freedesktop ScreenSaver
// inhibitor and logind's idle lock.
inline constexpr char GnomeSessionService[] = "org.gnome.SessionManager";
inline constexpr char GnomeSessionPath[] = "/org/gnome/SessionManager";
inline constexpr char GnomeSessionInterface[] = "org.gnome.SessionManager";

// What the desktop inhibitor holds back, in the flags that the portal and GNOME's session manager share.
inline constexpr quint32 DesktopInhibitSuspend = 4;
inline constexpr quint32 DesktopInhibitIdle = 8;
inline constexpr quint32 DesktopInhibitFlags = DesktopInhibitSuspend | DesktopInhibitIdle;

// A bus service that does not answer within this time counts as unavailable, and so does a bus that
// does not answer a connection within it.
inline constexpr std::chrono::milliseconds BusCallTimeout { 10'000 };
inline constexpr std::chrono::milliseconds BusConnectTimeout { 10'000 };
// Releasing is waited for this long at most: leaving the bus releases everything anyway (every service
// watches its holders, and logind's lock is a descriptor that closes with the process), so a bus that
// does not answer must not keep the helper from ending.
inline constexpr std::chrono::milliseconds BusReleaseTimeout { 2'000 };
// This process's own names for its connections, so that they are never Qt's shared default ones.
inline constexpr char SessionConnectionName[] = "tintora-keepawake-session";
inline constexpr char SystemConnectionName[] = "tintora-keepawake-system";

// Longest single wait of a timer; longer holds are waited for in steps of at most this.
inline constexpr std::chrono::milliseconds LongestTimerStep { std::chrono::hours { 24 } };

} // namespace Tintora::KeepAwake
