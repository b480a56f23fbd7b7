#pragma once

#include "forwardcolour.h"

#include <QtCore/qobject.h>

namespace Tintora {

// The network end of one --forward target. It never blocks: a colour is handed to the network or
// refused at once. Why something fails it says itself, once per run of failures.
class LightSender : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Looks the host up and connects; what cannot be done yet is tried again later.
    virtual void start() = 0;
    // False when the colour could not go out.
    virtual bool send(const ForwardColour &colour) = 0;
};

} // namespace Tintora
