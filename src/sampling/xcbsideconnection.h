#pragma once

#include "xcbconnection.h"

#include <QtCore/qobject.h>

#include <xcb/xcb.h>

#include <memory>

namespace Tintora {

// Tintora's own connection to the X server that Qt draws on, beside Qt's. The screen capture reads its
// pixel over it and the server-drawn areas of the window send their requests over it:
// - Qt's event reader thread never wakes for the capture's replies;
// - what the areas send can go out in the same write as the next sample's request, so that a tick over
//   a still screen is one write, one reply and one wake of the X server.
// Shared by whoever holds it; closed when the last holder lets go. GUI thread only.
class XcbSideConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XcbSideConnection)

public:
    // The one side connection, made if none is held; nullptr unless Qt runs on X11 and a second
    // connection reaches the very server Qt's does.
    static std::shared_ptr<XcbSideConnection> acquire();
    // The side connection if someone holds it, else nullptr; never makes one.
    static std::shared_ptr<XcbSideConnection> held();
    ~XcbSideConnection() override;

    xcb_connection_t *get() const { return m_connection.get(); }
    // Tells this connection apart from any made before it, which may have had the same address.
    quint64 serial() const { return m_serial; }

    // What was queued reaches the X server once the event loop is about to sleep or, where the loop
    // is run without sleeping, at its next pass: all that a pass of the loop asked for, in one write.
    void flushBeforeSleep();
    // What was queued may wait for the next sample: while samples are read over this connection it goes
    // out with the next sample's request, otherwise as flushBeforeSleep() sends it.
    void flushWithNextSample();
    // Whether a sample is read over this connection on every tick. Switching it off sends what waits.
    void setCarriesSamples(bool carries);
    // Sends everything queued, whatever may wait, and returns once the X server has handled it.
    void sync();

private:
    explicit XcbSideConnection(XcbConnection connection);
    void flushPending();

    XcbConnection m_connection;
    quint64 m_serial;
    bool m_flushPending = false;
    bool m_carriesSamples = false;
    bool m_hooked = false;
};

} // namespace Tintora
