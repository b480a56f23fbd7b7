#include "unavailablecapture.h"

#include <utility>

namespace Tintora {

UnavailableCapture::UnavailableCapture(QString summary, QString details)
    : m_summary(std::move(summary))
    , m_details(std::move(details))
{ }

} // namespace Tintora
