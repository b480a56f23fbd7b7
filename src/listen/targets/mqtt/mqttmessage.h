// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>

namespace Tintora::Listen {

// The payload published for a colour: {"r":R,"g":G,"b":B}.
QByteArray mqttColourPayload(const ForwardColour &colour);

// A Home Assistant MQTT discovery config for a sensor that follows the colours published on `stateTopic`:
// where it goes and what it says.
struct HaDiscoveryMessage
{
    QString topic;
    QByteArray payload;
};

HaDiscoveryMessage haDiscoveryMessage(const QString &stateTopic);

} // namespace Tintora::Listen
