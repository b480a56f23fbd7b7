#pragma once

#include "huecredentials.h"

#include <QtCore/qstring.h>

#include <optional>

namespace Tintora::Listen {

// One --forward target, read from its URL:
//   wled://HOST[:PORT]?leds=N[&timeout=S]
//   ddp://HOST[:PORT]?leds=N
//   mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC
//   mqtts://[USER[:PASS]@]HOST[:PORT]/TOPIC[?cafile=PATH][&certfile=PATH&keyfile=PATH]
//   hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID
//   sacn://[HOST][:PORT]?universe=U&channels=N[&start=S][&priority=P]
//   artnet://HOST[:PORT]?universe=U&channels=N[&start=S]
struct ForwardTarget
{
    enum class Kind { Wled, Ddp, Mqtt, Hue, Sacn, ArtNet };

    Kind kind = Kind::Wled;
    // A name or an address; an IPv6 address without its brackets.
    QString host;
    quint16 port = 0;
    // WLED and DDP: how many LEDs get the colour.
    int leds = 0;
    // WLED: the timeout byte, in seconds.
    int timeoutSeconds = 0;
    // MQTT.
    QString user;
    std::optional<QString> password;
    QString topic;
    // MQTT over TLS (mqtts://): the broker's certificate is verified against `caFile`, or the system's
    // CA store when it is empty, and its host name checked; `certFile` and `keyFile` are a client
    // certificate, both or neither.
    bool tls = false;
    QString caFile;
    QString certFile;
    QString keyFile;
    // Hue: the entertainment configuration (36 characters, lower case), and what pairing gave, which
    // the command line reads from the credentials file, never from the URL.
    QString entertainmentConfiguration;
    std::optional<HueCredentials> hue;
    // sACN and Art-Net: `channels` RGB pixels from DMX channel `startChannel` of `universe` on (for Art-Net
    // the 15-bit port-address), over the next universes when they do not fit. sACN without a host goes to
    // each universe's multicast group.
    int universe = 0;
    int channels = 0;
    int startChannel = 1;
    int priority = 0;

    // The target as the user can recognise it, without the password.
    QString displayName() const;
};

// Either a target or the reason why the text is none.
struct ForwardTargetParse
{
    std::optional<ForwardTarget> target;
    QString error;
};

ForwardTargetParse parseForwardTarget(const QString &text);

} // namespace Tintora::Listen

#include <chrono>

namespace Tintora::Listen {

// How long a target may go without hearing its colour again: lights with a realtime timeout fall back to
// their own effect after it. nullopt for targets that keep what they were told.
std::optional<std::chrono::milliseconds> keepAlivePeriod(const ForwardTarget &target);

} // namespace Tintora::Listen
