# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

'''GNOME's session manager's inhibitor, for the keep-awake helper's tests.

The test reads the active inhibitions through ListInhibitions on the mock interface of the main
object, and the calls through GetMethodCalls.
'''

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.gnome.SessionManager'
MAIN_OBJ = '/org/gnome/SessionManager'
MAIN_IFACE = 'org.gnome.SessionManager'
SYSTEM_BUS = False

# cookie -> (application id, flags)
inhibitions = {}
last_cookie = [0]


def inhibit(_self, app_id, _toplevel_xid, _reason, flags):
    last_cookie[0] += 1
    inhibitions[last_cookie[0]] = (str(app_id), int(flags))
    return dbus.UInt32(last_cookie[0])


def uninhibit(_self, cookie):
    if cookie not in inhibitions:
        raise dbus.exceptions.DBusException(f'no inhibition with cookie {cookie}',
                                            name='org.gnome.SessionManager.GeneralError')
    del inhibitions[cookie]


def load(mock, _parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'susu', 'u', inhibit),
        ('Uninhibit', 'u', '', uninhibit),
    ])


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(su)')
def ListInhibitions(_self):
    return [(app, dbus.UInt32(flags)) for app, flags in inhibitions.values()]
