// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardtarget.h"

#include <QtCore/qstring.h>

#include <span>

namespace Tintora::Listen {

struct TargetKind;

// Every kind of --forward target, in the order --help names them.
std::span<const TargetKind *const> targetKinds();

// The target that `text` names, or why it names none.
ForwardTargetParse parseForwardTarget(const QString &text);

// For --help: every kind's URL with its defaults, "wled://... (...), ... or artnet://... (...)".
QString targetForms();
// For --help: which lights hear the colour again before they time out, and what the others get instead.
QString targetKeepAlives();
// For --help: a target with a link-local address, written as every target is shown.
QString linkLocalExample();

// Whether the target publishes to an MQTT broker, as --ha-discovery asks for.
bool publishesToMqtt(const ForwardTarget &target);

} // namespace Tintora::Listen
