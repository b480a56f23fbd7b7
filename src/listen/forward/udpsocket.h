// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"

#include <QtCore/qstring.h>
#include <QtNetwork/qhostaddress.h>

namespace Tintora::Listen {

// A non-blocking UDP socket connected to `address` and `port`, so that the kernel reports a refusal
// (ICMP port unreachable) on a later send. Invalid, with the reason in `error`, when that fails.
FileDescriptor connectedUdpSocket(const QHostAddress &address, quint16 port, QString &error);

// Has the kernel keep each ICMP error for the UDP socket `socket` (of `address`'s family) in the
// socket's error queue, until takeQueuedError() takes it. The kernel's pending error alone goes to the
// first read, a peek too: QUdpSocket of Qt 6.8 peeks when the error wakes it, and drops what it got.
bool queueSocketErrors(int socket, const QHostAddress &address);
// The errno of the first ICMP error in `socket`'s error queue, 0 when there is none; empties the queue.
int takeQueuedError(int socket);

} // namespace Tintora::Listen
