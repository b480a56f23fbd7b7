#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of forwarding colours to lights, in one place.
namespace Tintora::Listen {

// Schemes of --forward.
inline constexpr char WledScheme[] = "wled";
inline constexpr char DdpScheme[] = "ddp";
inline constexpr char MqttScheme[] = "mqtt";
// MQTT over TLS.
inline constexpr char MqttsScheme[] = "mqtts";
// Philips Hue Entertainment: hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID.
inline constexpr char HueScheme[] = "hue";
inline constexpr char SacnScheme[] = "sacn";
inline constexpr char ArtNetScheme[] = "artnet";

// Ports a target uses when its URL names none.
inline constexpr quint16 WledDefaultPort = 21324;
inline constexpr quint16 DdpDefaultPort = 4048;
inline constexpr quint16 MqttDefaultPort = 1883;
inline constexpr quint16 MqttsDefaultPort = 8883;
inline constexpr quint16 SacnDefaultPort = 5568;
inline constexpr quint16 ArtNetDefaultPort = 6454;

// LED counts a target may have: WLED's DNRGB start index is 16 bits wide.
inline constexpr int MinLeds = 1;
inline constexpr int MaxLeds = 65535;

// WLED UDP realtime: byte 0 the protocol, byte 1 the seconds WLED waits after the last packet before it
// returns to its own effect, then the colours.
inline constexpr quint8 WledProtocolDrgb = 2;
inline constexpr quint8 WledProtocolDnrgb = 4;
inline constexpr int WledDefaultTimeoutSeconds = 2;
inline constexpr int WledMinTimeoutSeconds = 1;
inline constexpr int WledMaxTimeoutSeconds = 255;
// DRGB: colours from LED 0 on; at most 490 LEDs in one packet.
inline constexpr qsizetype WledDrgbHeaderBytes = 2;
inline constexpr int WledDrgbMaxLeds = 490;
// DNRGB: a 16-bit start index (high byte first) after the header, at most 489 LEDs a packet.
inline constexpr qsizetype WledDnrgbHeaderBytes = 4;
inline constexpr int WledDnrgbMaxLedsPerPacket = 489;

// DDP: a 10-byte header (flags, sequence, data type, destination, 32-bit offset, 16-bit length, both
// big-endian), then the data.
inline constexpr qsizetype DdpHeaderBytes = 10;
inline constexpr quint8 DdpFlagsVersion1 = 0x40;
inline constexpr quint8 DdpFlagPush = 0x01;
// Data type "C R TTT SSS": standard, RGB (TTT = 1), 8 bits per channel (SSS = 3).
inline constexpr quint8 DdpTypeRgb8 = 0x0b;
inline constexpr quint8 DdpDefaultOutputDevice = 1;
// Sequence numbers run 1 to 15; 0 would mean "not used".
inline constexpr quint8 DdpMaxSequence = 15;
// The usual largest payload: 480 RGB pixels, so that a packet fits a standard Ethernet frame.
inline constexpr qsizetype DdpMaxDataBytes = 1440;

// Philips Hue Entertainment. The bridge answers CLIP v2 over HTTPS on 443 and takes the stream over
// DTLS 1.2 on 2100, with a pre-shared key: the application key's name as the identity, the client key
// (32 hex digits) as the key, and one cipher suite.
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
// DMX512 over the network (sACN, Art-Net): a universe holds 512 slots after its START code; pixels are RGB
// triplets from the start channel on, and one that would not fit whole goes to the next universe, from its
// channel 1 (170 pixels a universe), as pixel controllers expect.
inline constexpr int DmxSlots = 512;
inline constexpr int DmxMinPixels = 1;
inline constexpr int DmxMaxPixels = 65535;
inline constexpr quint8 DmxNullStartCode = 0x00;
// E1.31 (sACN): universes 1 to 63999, priorities 0 to 200 (100 when none is asked for). A packet is the
// root layer (preamble, ACN packet identifier, vector, CID), the framing layer (source name, priority,
// sequence, options, universe) and the DMP layer (the START code and the slots), 126 bytes before the slots.
inline constexpr int SacnMinUniverse = 1;
inline constexpr int SacnMaxUniverse = 63999;
inline constexpr int SacnMinPriority = 0;
inline constexpr int SacnMaxPriority = 200;
inline constexpr int SacnDefaultPriority = 100;
inline constexpr qsizetype SacnHeaderBytes = 126;
inline constexpr quint16 SacnPreambleSize = 0x0010;
inline constexpr quint16 SacnPostambleSize = 0x0000;
inline constexpr char SacnPacketIdentifier[12] = { 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 };
inline constexpr quint32 SacnVectorRootData = 0x00000004;
inline constexpr quint32 SacnVectorFramingData = 0x00000002;
inline constexpr quint8 SacnVectorDmpSetProperty = 0x02;
inline constexpr quint8 SacnDmpAddressDataType = 0xa1;
inline constexpr quint16 SacnDmpAddressIncrement = 0x0001;
// Each PDU's length sits in the low 12 bits under these flags.
inline constexpr quint16 SacnPduFlags = 0x7000;
inline constexpr qsizetype SacnRootPduOffset = 16;
inline constexpr qsizetype SacnFramingPduOffset = 38;
inline constexpr qsizetype SacnDmpPduOffset = 115;
inline constexpr qsizetype SacnSourceNameBytes = 64;
inline constexpr char SacnSourceName[] = "Tintora";
inline constexpr quint8 SacnOptionStreamTerminated = 0x40;
// A source that stops sends three packets with the termination option, so that one lost packet does not
// leave the receivers waiting for their timeout.
inline constexpr int SacnTerminationPackets = 3;
// Universe U without a host goes to the multicast group 239.255.U/256.U%256.
inline constexpr quint32 SacnMulticastBase = 0xefff0000;
// Art-Net: ArtDmx to a 15-bit port-address (net 7 bits, sub-net 4 bits, universe 4 bits), protocol
// version 14, sequence 1 to 255 (0 would turn reordering off), an even data length from 2 to 512.
inline constexpr int ArtNetMinUniverse = 0;
inline constexpr int ArtNetMaxUniverse = 32767;
inline constexpr char ArtNetId[8] = { 'A', 'r', 't', '-', 'N', 'e', 't', 0 };
inline constexpr quint16 ArtNetOpDmx = 0x5000;
inline constexpr quint16 ArtNetProtocolVersion = 14;
inline constexpr qsizetype ArtNetHeaderBytes = 18;
inline constexpr int ArtNetMinDataBytes = 2;
inline constexpr quint8 ArtNetMaxSequence = 255;

inline constexpr int RgbBytes = 3;

// Pacing: at most one update per target per --min-interval.
inline constexpr std::chrono::milliseconds DefaultMinInterval { 100 };
inline constexpr std::chrono::milliseconds MaxMinInterval { 60000 };
// A WLED target hears the current colour again after half its timeout, so a still screen keeps its
// lights; WLED leaves realtime mode for DDP after 2.5 s by default, so DDP gets it every second.
inline constexpr int WledKeepAliveDivisor = 2;
inline constexpr std::chrono::milliseconds DdpKeepAlive { 1000 };
// E1.31 sources repeat unchanged data every 800 to 1000 ms, and its receivers give a source up after 2.5 s
// without data. Art-Net asks for a repeat within 4 s, but nodes commonly hold data for less, so Art-Net
// gets a second, as DDP does.
inline constexpr std::chrono::milliseconds SacnKeepAlive { 900 };
inline constexpr std::chrono::milliseconds ArtNetKeepAlive { 1000 };

// A failing UDP target counts as working again once sends have gone through this long without an error:
// the kernel reports a refusal (ICMP port unreachable) only on a later send and rate-limits those
// reports to about one a second, so a single send that went through proves nothing.
inline constexpr std::chrono::seconds UdpRecoveryQuiet { 3 };
// Host name lookups that fail are tried again after 1 s, then twice as long each time, up to 30 s.
inline constexpr std::chrono::seconds LookupRetryFirst { 1 };
inline constexpr std::chrono::seconds LookupRetryMax { 30 };

// MQTT: QoS 0, not retained; libmosquitto reconnects after 1 s, then 2 s, 3 s and so on up to 8 s.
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
// Where a password for an mqtt:// target comes from when its URL holds none.
inline constexpr char MqttPasswordVariable[] = "TINTORA_MQTT_PASSWORD";

} // namespace Tintora::Listen
