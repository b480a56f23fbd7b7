// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of MQTT targets, in one place.
namespace Tintora::Listen {

inline constexpr char MqttScheme[] = "mqtt";
// MQTT over TLS.
inline constexpr char MqttsScheme[] = "mqtts";
inline constexpr quint16 MqttDefaultPort = 1883;
inline constexpr quint16 MqttsDefaultPort = 8883;

// QoS 0, not retained; libmosquitto reconnects after 1 s, then 2 s, 3 s and so on up to 8 s.
inline constexpr int MqttQos = 0;
inline constexpr int MqttKeepAliveSeconds = 30;
inline constexpr unsigned MqttReconnectDelaySeconds = 1;
inline constexpr unsigned MqttReconnectDelayMaxSeconds = 8;
// While a client's loop thread is being stopped, the disconnect is repeated this often until it leaves.
inline constexpr std::chrono::milliseconds MqttStopRepeat { 50 };
// Home Assistant reads discovery configs under this prefix by default; they are retained, so that Home
// Assistant finds them whenever it (re)starts.
inline constexpr char HaDiscoveryPrefix[] = "homeassistant";
// mqtts:// verifies the broker's certificate against the system's CA store unless the URL names a CA
// file: the certificates there, hashed for OpenSSL (Debian's ca-certificates).
inline constexpr char SystemCaDirectory[] = "/etc/ssl/certs";
// Options of an mqtts:// target: the CA to verify the broker with, and a client certificate with its key.
inline constexpr char MqttsCaFileOption[] = "cafile";
inline constexpr char MqttsCertFileOption[] = "certfile";
inline constexpr char MqttsKeyFileOption[] = "keyfile";
// libmosquitto's certificate requirement for the broker: OpenSSL's SSL_VERIFY_PEER.
inline constexpr int MqttTlsVerifyPeer = 1;

} // namespace Tintora::Listen
