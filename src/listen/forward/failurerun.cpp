#include "failurerun.h"

namespace Tintora::Listen {

FailureRun::FailureRun(Time quiet)
    : m_quiet(quiet)
{ }

bool FailureRun::failed(Time now)
{
    const bool starts = !m_lastFailure;
    m_lastFailure = now;
    return starts;
}

bool FailureRun::succeeded(Time now)
{
    if (!m_lastFailure || now - *m_lastFailure < m_quiet)
        return false;
    m_lastFailure.reset();
    return true;
}

} // namespace Tintora::Listen
