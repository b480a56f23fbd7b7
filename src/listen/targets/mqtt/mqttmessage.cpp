// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mqttmessage.h"

#include "mqttconstants.h"

#include <QtCore/qcryptographichash.h>
#include <QtCore/qjsonarray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

QByteArray mqttColourPayload(const ForwardColour &colour)
{
    return "{\"r\":" + QByteArray::number(colour.red) + ",\"g\":" + QByteArray::number(colour.green) +
        ",\"b\":" + QByteArray::number(colour.blue) + '}';
}

HaDiscoveryMessage haDiscoveryMessage(const QString &stateTopic)
{
    // A topic may hold anything, a discovery node id only [a-zA-Z0-9_-]: the id comes from a hash of
    // the topic, so that each topic has its own sensor, the same one on every run.
    const QByteArray hash = QCryptographicHash::hash(stateTopic.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString objectId = u"tintora_"_s + QString::fromLatin1(hash.first(12));
    const QJsonObject config {
        { u"name"_s, u"Screen colour"_s },
        { u"unique_id"_s, objectId },
        { u"object_id"_s, objectId },
        { u"icon"_s, u"mdi:palette"_s },
        { u"state_topic"_s, stateTopic },
        // The state is the colour as #rrggbb; the channels are attributes too.
        { u"value_template"_s,
          u"{{ '#%02x%02x%02x' | format(value_json.r, value_json.g, value_json.b) }}"_s },
        { u"json_attributes_topic"_s, stateTopic },
        { u"device"_s,
          QJsonObject { { u"identifiers"_s, QJsonArray { objectId } },
                        { u"name"_s, u"Tintora"_s },
                        { u"model"_s, u"tintora-listen"_s } } },
    };
    return { u"%1/sensor/%2/config"_s.arg(QLatin1StringView(HaDiscoveryPrefix), objectId),
             QJsonDocument(config).toJson(QJsonDocument::Compact) };
}

} // namespace Tintora::Listen
