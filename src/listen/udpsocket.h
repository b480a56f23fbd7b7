#pragma once

#include "filedescriptor.h"

#include <QtCore/qstring.h>
#include <QtNetwork/qhostaddress.h>

namespace Tintora {

// A non-blocking UDP socket connected to `address` and `port`, so that the kernel reports a refusal
// (ICMP port unreachable) on a later send. Invalid, with the reason in `error`, when that fails.
FileDescriptor connectedUdpSocket(const QHostAddress &address, quint16 port, QString &error);

} // namespace Tintora
