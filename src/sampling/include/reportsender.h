// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>

class QByteArray;

namespace Tintora {

// Where the sampling cycle hands its reports: the network, or whatever a test puts in its place.
// A send is complete once its datagram has gone out; the cycle paces its sends on that completion.
class ReportSender : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportSender)

public:
    using QObject::QObject;

    // Gets ready to send; the window does this once, when it opens.
    virtual void prepare() = 0;
    // One attempt to join the multicast group: whether the sender is a member now.
    virtual bool joinGroup() = 0;
    // Hands one report over for sending. True when it was taken: sendComplete() follows once it has gone
    // out, possibly before this returns. False when it failed: no completion follows.
    virtual bool send(const QByteArray &report) = 0;

Q_SIGNALS:
    void sendComplete();
};

} // namespace Tintora
