// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>

namespace Tintora {

// One Tintora per desktop session: the first one owns the application's name on the session bus and
// answers org.freedesktop.Application there; a later one hands its request over to it and ends.
// Where there is no session bus, every start runs on its own, as before.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Role {
        // This process owns the name: it opens the window and answers later starts.
        First,
        // Another process owns the name and took the request over: this one ends.
        HandedOver,
        // No session bus, or it could not be used: this process runs on its own.
        Alone,
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name, or, when another process owns it, asks that one to show its window and, with
    // `start`, to switch sampling on. Needs the application object.
    Role claim(bool start);

    // Called by the bus adaptor.
    void activated() { Q_EMIT activateRequested(); }
    void actionActivated(const QString &action);

Q_SIGNALS:
    // The window is to come forward.
    void activateRequested();
    // The desktop entry's "Start sampling": sampling is to be on, and the window forward.
    void startRequested();
};

} // namespace Tintora
