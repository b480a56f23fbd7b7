// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>

// Starting the keep-awake command when the window opens. Where the system has no `caffeinate`,
// the shell finds the one Tintora ships in its helper directory, which is searched last so that a
// system tool always wins.
namespace Tintora {

// The directory of Tintora's helper programs for an executable in `applicationDir`: the build
// tree's when the executable was built there, otherwise the installed one beside it.
QString helperDirectory(const QString &applicationDir);

// `systemPath` with `helperDir` appended as the last entry.
QString shellPathWithHelpers(const QString &systemPath, const QString &helperDir);

// Runs the keep-awake command through the shell without waiting for it and without keeping
// anything of it. True when the shell could be started.
bool startKeepAwake();

} // namespace Tintora
