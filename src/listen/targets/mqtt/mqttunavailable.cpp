// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The MQTT backend of a build without libmosquitto: mqtt:// targets are refused on the command line.
#include "mqttbackend.h"

namespace Tintora::Listen {

bool mqttForwardingAvailable()
{
    return false;
}

std::unique_ptr<LightSender> createMqttSender(const MqttTarget &)
{
    return nullptr;
}

} // namespace Tintora::Listen
