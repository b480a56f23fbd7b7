// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

class QScreen;

namespace Tintora {

// Which screen is sampled: the main screen, or the one the user named on the command line
// (--screen), by the name Qt gives it: the RandR output on X11, the output on Wayland. The choice
// holds for the whole process, as the main screen does; a named screen that is unplugged is not
// replaced by another, so that its samples fail until it is back.
class SampledScreen
{
public:
    // An empty name is the main screen.
    static void choose(const QString &name);
    static QString chosenName();
    static bool isNamed() { return !chosenName().isEmpty(); }

    // The screen to sample now; nullptr when there is no screen or the named one is not connected.
    // Needs a QGuiApplication.
    static QScreen *screen();
    // The names of the screens connected now, main screen first.
    static QStringList knownNames();

    // Why screen() gives nothing: for the log, and in plain words for the window.
    static QString missingError();
    static QString missingSummary();
};

} // namespace Tintora
