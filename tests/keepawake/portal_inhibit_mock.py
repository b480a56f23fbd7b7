# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

'''The desktop portal's Inhibit interface, for the keep-awake helper's tests.

Each Inhibit creates its request object, as the portal does; the inhibition lasts until Close is
called on it. The test reads the active inhibitions through ListInhibitions on the mock interface
of the main object, and the calls through GetMethodCalls.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
SYSTEM_BUS = False

# request path -> (flags, reason)
inhibitions = {}
last_request = [0]


def close(self):
    inhibitions.pop(self.path, None)
    self.RemoveObject(self.path)


def inhibit(_self, _window, flags, options):
    last_request[0] += 1
    token = str(options.get('handle_token', 'request'))
    path = f'{MAIN_OBJ}/request/{last_request[0]}/{token}'
    mockobject.objects[MAIN_OBJ].AddObject(path, REQUEST_IFACE, {}, [])
    mockobject.objects[path].AddMethods(REQUEST_IFACE, [('Close', '', '', close)])
    inhibitions[path] = (int(flags), str(options.get('reason', '')))
    return dbus.ObjectPath(path)


def load(mock, _parameters):
    mock.AddMethods(MAIN_IFACE, [('Inhibit', 'sua{sv}', 'o', inhibit)])


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(ou)')
def ListInhibitions(_self):
    return [(dbus.ObjectPath(path), dbus.UInt32(flags)) for path, (flags, _reason) in inhibitions.items()]
