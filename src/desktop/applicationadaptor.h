// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstringlist.h>
#include <QtCore/qvariant.h>
#include <QtDBus/qdbusabstractadaptor.h>

namespace Tintora {

class SingleInstance;

// org.freedesktop.Application on the running instance's object: what launchers and a second
// `tintora` call to bring the window forward or to run one of the desktop entry's actions.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
    Q_DISABLE_COPY_MOVE(ApplicationAdaptor)

public:
    explicit ApplicationAdaptor(SingleInstance *instance);
    ~ApplicationAdaptor() override;

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    // Tintora opens no files: the window comes forward, as for Activate.
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter,
                        const QVariantMap &platformData);

private:
    SingleInstance *m_instance;
};

} // namespace Tintora
