#include "xcbsideconnection.h"

#include "applicationx11connection.h"
#include "mallocptr.h"

#include <QtCore/qabstracteventdispatcher.h>
#include <QtCore/qbytearray.h>
#include <QtCore/qcoreapplication.h>

#include <cstdint>
#include <cstdlib>

namespace Tintora {

namespace {

quint64 nextSerial = 0;

// Followed by the process id: an atom name that no other process uses.
constexpr char ProbeAtomPrefix[] = "_TINTORA_SIDE_CONNECTION_";

// Qt connects to the display its command line or DISPLAY names, and another server may answer at
// DISPLAY. Atoms belong to a server: a name that only this process uses, made over our connection, is
// known to Qt's connection, under the same number, only when both reach the same server.
bool reachTheSameServer(xcb_connection_t *ours, xcb_connection_t *qts)
{
    const QByteArray name = ProbeAtomPrefix + QByteArray::number(QCoreApplication::applicationPid());
    const auto length = std::uint16_t(name.size());
    const XcbReply<xcb_intern_atom_reply_t> made(
        xcb_intern_atom_reply(ours, xcb_intern_atom(ours, false, length, name.constData()), nullptr));
    if (!made || made->atom == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_intern_atom_reply_t> known(
        xcb_intern_atom_reply(qts, xcb_intern_atom(qts, true, length, name.constData()), nullptr));
    return known && known->atom == made->atom;
}

XcbConnection connectToQtsServer(xcb_connection_t *qtConnection)
{
    XcbConnection own(xcb_connect(nullptr, nullptr));
    if (!own || xcb_connection_has_error(own.get()) || !reachTheSameServer(own.get(), qtConnection))
        return nullptr;
    return own;
}

// The side connection while someone holds it.
std::weak_ptr<XcbSideConnection> current;

} // namespace

std::shared_ptr<XcbSideConnection> XcbSideConnection::held()
{
    return current.lock();
}

std::shared_ptr<XcbSideConnection> XcbSideConnection::acquire()
{
    if (auto side = current.lock())
        return side;
    xcb_connection_t *qtConnection = applicationX11Connection();
    if (!qtConnection)
        return nullptr;
    XcbConnection own = connectToQtsServer(qtConnection);
    if (!own)
        return nullptr;
    std::shared_ptr<XcbSideConnection> made(new XcbSideConnection(std::move(own)));
    current = made;
    return made;
}

XcbSideConnection::XcbSideConnection(XcbConnection connection)
    : m_connection(std::move(connection))
    , m_serial(++nextSerial)
{ }

XcbSideConnection::~XcbSideConnection()
{
    xcb_flush(m_connection.get());
}

void XcbSideConnection::flushBeforeSleep()
{
    m_flushPending = true;
    if (m_hooked)
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        flushPending();
        return;
    }
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &XcbSideConnection::flushPending);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &XcbSideConnection::flushPending);
    m_hooked = true;
}

void XcbSideConnection::flushWithNextSample()
{
    // xcb keeps the requests in its buffer, and the sample's request takes them along.
    if (!m_carriesSamples)
        flushBeforeSleep();
}

void XcbSideConnection::setCarriesSamples(bool carries)
{
    if (m_carriesSamples && !carries)
        flushBeforeSleep();
    m_carriesSamples = carries;
}

void XcbSideConnection::sync()
{
    xcbRoundTrip(m_connection.get());
}

void XcbSideConnection::flushPending()
{
    if (!m_flushPending)
        return;
    m_flushPending = false;
    xcb_connection_t *connection = m_connection.get();
    xcb_flush(connection);
    // Nothing here asks for events, but a request for a window that went with its parent brings an
    // error; xcb queues those as it reads replies, and they would pile up unread.
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(connection))
        std::free(event);
}

} // namespace Tintora
