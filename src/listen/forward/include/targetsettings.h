// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>

#include <optional>

namespace Tintora::Listen {

// What the command line holds for targets beyond their URLs: secrets kept out of the process list, and
// what some kinds of target are asked to do besides. Each kind takes what is for it.
struct TargetSettings
{
    // The password of MQTT targets that name a user but no password: --mqtt-password-file's first line,
    // else $TINTORA_MQTT_PASSWORD.
    std::optional<QString> mqttPassword;
    // --ha-discovery: MQTT targets also publish a Home Assistant discovery config.
    bool haDiscovery = false;
    // The file that holds the keys of the paired Hue bridges.
    QString hueCredentialsPath;
};

} // namespace Tintora::Listen
