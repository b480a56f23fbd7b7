// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of Philips Hue targets, in one place.
namespace Tintora::Listen {

// Philips Hue Entertainment: hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID.
inline constexpr char HueScheme[] = "hue";

// The bridge answers CLIP v2 over HTTPS on 443 and takes the stream over DTLS 1.2 on 2100, with a
// pre-shared key: the application key's name as the identity, the client key (32 hex digits) as the key,
// and one cipher suite.
inline constexpr quint16 HueHttpsPort = 443;
inline constexpr quint16 HueStreamPort = 2100;
inline constexpr char HueDtlsCipher[] = "PSK-AES128-GCM-SHA256";
inline constexpr qsizetype HueClientKeyBytes = 16;
// HueStream v2: "HueStream", version 2.0, a sequence number, two reserved bytes, the colour space (0
// for RGB), one reserved byte, the entertainment configuration's id as 36 ASCII characters, then per
// channel its id and three 16-bit colour values, high byte first; at most 20 channels a message.
inline constexpr char HueStreamMagic[] = "HueStream";
inline constexpr quint8 HueStreamVersionMajor = 2;
inline constexpr quint8 HueStreamVersionMinor = 0;
inline constexpr quint8 HueStreamColourSpaceRgb = 0;
inline constexpr qsizetype HueStreamHeaderBytes = 16;
inline constexpr qsizetype HueConfigurationIdBytes = 36;
inline constexpr qsizetype HueStreamChannelBytes = 7;
inline constexpr int HueStreamMaxChannels = 20;
// The bridge ends a stream that has heard nothing for 10 s. While the colour changes it is streamed 25
// times a second (the bridge smooths between messages, and a lost datagram is made good 40 ms later),
// for a second after each change; after that a keep-alive each second keeps the lights.
inline constexpr std::chrono::milliseconds HueStreamInterval { 40 };
inline constexpr std::chrono::milliseconds HueStreamAfterChange { 1000 };
inline constexpr std::chrono::milliseconds HueKeepAlive { 1000 };
// A DTLS handshake that has not finished after this long has failed (a bridge that is gone answers
// nothing); HTTPS requests get as long.
inline constexpr std::chrono::milliseconds HueHandshakeTimeout { 5000 };
inline constexpr std::chrono::milliseconds HueRequestTimeout { 5000 };
// The largest answer taken from the bridge. Its CLIP answers are a few KiB (a list of entertainment
// configurations, a few times that); a reply is held in memory until it ends, so anything answering at the
// bridge's address could otherwise fill it without end.
inline constexpr qint64 HueReplyMaxBytes = 1024 * 1024;
// While streaming, the entertainment configuration is read every 10 s: a bridge that stopped answering,
// or that gave the stream to another application, is seen and the stream started again.
inline constexpr std::chrono::milliseconds HueStatusCheck { 10000 };
// A stream that failed is started again after 1 s, then twice as long each time, up to 30 s.
inline constexpr std::chrono::seconds HueRetryFirst { 1 };
inline constexpr std::chrono::seconds HueRetryMax { 30 };
// On exit, how long stopping the stream may take before the program gives up on the bridge.
inline constexpr std::chrono::milliseconds HueStopTimeout { 2000 };
// Pairing: the link button is asked about once a second, for up to a minute.
inline constexpr std::chrono::milliseconds HuePairPoll { 1000 };
inline constexpr std::chrono::seconds HuePairTimeout { 60 };
// CLIP v1 error type of a pairing request while the link button has not been pressed.
inline constexpr int HueLinkButtonNotPressed = 101;
// How the application introduces itself when pairing (at most 40 characters, "app#instance").
inline constexpr char HueDeviceType[] = "tintora#tintora-listen";
// Where the credentials live: a file named by this variable, or this file in the user's configuration
// directory.
inline constexpr char HueCredentialsVariable[] = "TINTORA_HUE_CREDENTIALS";
inline constexpr char HueCredentialsFile[] = "tintora/hue-credentials.json";

} // namespace Tintora::Listen
