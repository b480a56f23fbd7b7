#include "xcbsideconnection.h"

#include "applicationx11connection.h"
#include "xcbrootreader.h"

#include <QtCore/qabstracteventdispatcher.h>

#include <algorithm>
#include <cstdlib>

namespace Tintora {

namespace {

quint64 nextSerial = 0;

// Qt connects to the display its command line or DISPLAY names; the root window and the server's
// identity tell whether a connection to DISPLAY reached the same one.
XcbConnection connectToQtsServer(xcb_connection_t *qtConnection)
{
    XcbConnection own(xcb_connect(nullptr, nullptr));
    if (!own || xcb_connection_has_error(own.get()))
        return nullptr;
    const xcb_setup_t *ours = xcb_get_setup(own.get());
    const xcb_setup_t *qts = xcb_get_setup(qtConnection);
    const bool sameServer =
        XcbRootReader::defaultRoot(own.get()) == XcbRootReader::defaultRoot(qtConnection) &&
        ours->release_number == qts->release_number && ours->vendor_len == qts->vendor_len &&
        std::equal(xcb_setup_vendor(ours), xcb_setup_vendor(ours) + ours->vendor_len, xcb_setup_vendor(qts));
    return sameServer ? std::move(own) : nullptr;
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
    xcb_connection_t *connection = m_connection.get();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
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
