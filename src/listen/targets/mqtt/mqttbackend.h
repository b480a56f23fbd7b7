#pragma once

#include "forwardtarget.h"
#include "lightsender.h"

#include <memory>

class QObject;

namespace Tintora::Listen {

// Whether this build can forward to MQTT brokers (it needs libmosquitto).
bool mqttForwardingAvailable();

// The sender for an mqtt:// target; nullptr in a build without MQTT. With `haDiscovery` it also publishes
// a Home Assistant discovery config each time it connects.
std::unique_ptr<LightSender> createMqttSender(const ForwardTarget &target, bool haDiscovery,
                                              QObject *parent = nullptr);

} // namespace Tintora::Listen
