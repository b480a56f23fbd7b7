// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "applicationadaptor.h"

#include "singleinstance.h"

namespace Tintora {

ApplicationAdaptor::ApplicationAdaptor(SingleInstance *instance)
    : QDBusAbstractAdaptor(instance)
    , m_instance(instance)
{ }

ApplicationAdaptor::~ApplicationAdaptor() = default;

void ApplicationAdaptor::Activate(const QVariantMap &)
{
    m_instance->activated();
}

void ApplicationAdaptor::Open(const QStringList &, const QVariantMap &)
{
    m_instance->activated();
}

void ApplicationAdaptor::ActivateAction(const QString &actionName, const QVariantList &, const QVariantMap &)
{
    m_instance->actionActivated(actionName);
}

} // namespace Tintora
