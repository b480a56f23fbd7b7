#include "serverdrawnarea.h"

#include "tintora-config.h"

#if TINTORA_HAVE_XCB
#include "xcbdrawnarea.h"
#include "xcbsideconnection.h"
#endif

namespace Tintora {

ServerDrawnArea::ServerDrawnArea() = default;

ServerDrawnArea::~ServerDrawnArea() = default;

std::unique_ptr<ServerDrawnArea> ServerDrawnArea::create(QWidget *widget, const QMargins &margins)
{
    // The one place that knows which window systems can draw for us; elsewhere the widgets paint
    // everything themselves.
#if TINTORA_HAVE_XCB
    if (auto area = XcbDrawnArea::create(widget, margins))
        return area;
#else
    Q_UNUSED(widget);
    Q_UNUSED(margins);
#endif
    return nullptr;
}

void ServerDrawnArea::waitUntilDrawn()
{
#if TINTORA_HAVE_XCB
    if (const auto side = XcbSideConnection::held())
        side->sync();
#endif
}

} // namespace Tintora
