#include "reportsender.h"

namespace Tintora {

ReportSender::~ReportSender() = default;

} // namespace Tintora
