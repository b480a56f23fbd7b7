// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

// Every fixed value of tintora-listen's command line, in one place; receiving and forwarding keep theirs
// in receive/ and forward/.
namespace Tintora::Listen {

// The width of --help's description, which is written with its own line breaks.
inline constexpr qsizetype DescriptionWidth = 72;

// Where the password of MQTT targets comes from when their URLs hold none and --mqtt-password-file
// names no file.
inline constexpr char MqttPasswordVariable[] = "TINTORA_MQTT_PASSWORD";

} // namespace Tintora::Listen
