# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

'''Idle inhibition service of the desktop session, for the keep-awake helper's tests.

Parameters (JSON via --parameters):
  "path": serve the interface on this object path instead of the documented one
  "refuse": answer Inhibit with an AccessDenied error
The test reads the active inhibitions through ListInhibitions on the mock interface of the
main object, and the calls through GetCalls on the object that serves the interface.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False

# cookie -> (application name, reason); shared by whichever object serves the interface.
inhibitions = {}
last_cookie = [0]


def inhibit(_self, application, reason):
    last_cookie[0] += 1
    inhibitions[last_cookie[0]] = (application, reason)
    return dbus.UInt32(last_cookie[0])


def refuse(_self, _application, _reason):
    raise dbus.exceptions.DBusException('inhibition is not allowed here',
                                        name='org.freedesktop.DBus.Error.AccessDenied')


def no_such_object(_self, *_args):
    raise dbus.exceptions.DBusException('no object serves this interface here',
                                        name='org.freedesktop.DBus.Error.UnknownObject')


def uninhibit(_self, cookie):
    if cookie not in inhibitions:
        raise dbus.exceptions.DBusException(f'no inhibition with cookie {cookie}',
                                            name='org.freedesktop.DBus.Error.InvalidArgs')
    del inhibitions[cookie]


def load(mock, parameters):
    methods = [
        ('Inhibit', 'ss', 'u', refuse if parameters.get('refuse') else inhibit),
        ('UnInhibit', 'u', '', uninhibit),
        ('SimulateUserActivity', '', '', ''),
    ]
    path = parameters.get('path', MAIN_OBJ)
    if path == MAIN_OBJ:
        mock.AddMethods(MAIN_IFACE, methods)
    else:
        # dbusmock shares method names between its objects, so the documented path answers
        # the way an older daemon without an object there would.
        mock.AddMethods(MAIN_IFACE, [(name, in_sig, out_sig, no_such_object)
                                     for name, in_sig, out_sig, _code in methods])
        mock.AddObject(path, MAIN_IFACE, {}, [])
        mockobject.objects[path].AddMethods(MAIN_IFACE, methods)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(uss)')
def ListInhibitions(_self):
    return [(dbus.UInt32(cookie), app, reason) for cookie, (app, reason) in inhibitions.items()]
