#include "lightsender.h"

#include "forwardlog.h"

namespace Tintora::Listen {

namespace {

std::chrono::nanoseconds now()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

LightSender::LightSender(const QString &name, std::chrono::nanoseconds quiet, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_failures(quiet)
{ }

void LightSender::fail(const QString &reason)
{
    if (m_failures.failed(now()))
        qCWarning(lcForward, "%s: %s (said once until it works again)", qPrintable(m_name),
                  qPrintable(reason));
}

void LightSender::succeed(const QString &what)
{
    if (m_failures.succeeded(now()))
        qCInfo(lcForward, "%s: %s", qPrintable(m_name), qPrintable(what));
}

} // namespace Tintora::Listen
