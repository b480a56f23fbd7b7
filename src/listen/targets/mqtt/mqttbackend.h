// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "lightsender.h"
#include "mqtttarget.h"

#include <memory>

namespace Tintora::Listen {

// Whether this build can forward to MQTT brokers (it needs libmosquitto).
bool mqttForwardingAvailable();

// The sender for an MQTT target; nullptr in a build without MQTT.
std::unique_ptr<LightSender> createMqttSender(const MqttTarget &target);

} // namespace Tintora::Listen
