# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

'''A stand-in for the desktop portal's ScreenCast interface, for the portal backend's tests.

No real portal can be used here: GNOME's and KDE's need a person to click "Share", and
xdg-desktop-portal-wlr cannot start a cast without DMA-BUF on a machine without a GPU. This one speaks
the same protocol: Request objects whose path the handle token fixes, Response signals, session
handles, restore tokens that are good for one use, and OpenPipeWireRemote handing over a real
connection to the PipeWire daemon of $XDG_RUNTIME_DIR.

Usage: screencast_portal_mock.py STATE_FILE
STATE_FILE is JSON the test writes before each Start: {"node": N, "answer": 0|1|2|"close", "answer_first": bool}.
The answer is Start's response (0 granted, 1 cancelled, 2 failed), or "close": no response, the session
closed from the desktop's side instead, as a portal does that gives up on a cast it cannot make (KWin
without OpenGL compositing refuses to cast). The mock appends one line per dialog it would have shown to
STATE_FILE + ".dialogs".
SIGUSR1 closes every session from the desktop's side, with the Session's Closed signal, as when the
user stops sharing from the desktop's indicator.
'''

import json
import os
import signal
import socket
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
PATH = '/org/freedesktop/portal/desktop'
IFACE = 'org.freedesktop.portal.ScreenCast'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
SESSION_IFACE = 'org.freedesktop.portal.Session'


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST_IFACE, signature='ua{sv}')
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST_IFACE)
    def Close(self):
        self.remove_from_connection()


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.restore_token = ''
        self.closed = False

    @dbus.service.method(SESSION_IFACE)
    def Close(self):
        self.closed = True
        self.remove_from_connection()

    @dbus.service.signal(SESSION_IFACE, signature='a{sv}')
    def Closed(self, details):
        pass


class ScreenCast(dbus.service.Object):
    def __init__(self, bus, state_file):
        super().__init__(bus, PATH)
        self.bus = bus
        self.state_file = state_file
        self.sessions = {}
        self.valid_tokens = set()
        self.counter = 0

    def close_sessions(self):
        for session in self.sessions.values():
            if not session.closed:
                session.Closed(dbus.Dictionary({}, signature='sv'))
                session.Close()
        return True

    def state(self):
        with open(self.state_file, encoding='utf-8') as f:
            return json.load(f)

    def request(self, sender, options, answer, results):
        token = str(options.get('handle_token', 'request'))
        path = f'{PATH}/request/{sender[1:].replace(".", "_")}/{token}'
        req = Request(self.bus, path)

        def respond():
            req.Response(dbus.UInt32(answer), results)
            req.remove_from_connection()
            return False

        # A real portal answers after the method returns, but nothing keeps the answer from overtaking
        # the reply on the client's side: "answer_first" sends it before the reply, to show that it is
        # handled too.
        if self.state().get('answer_first', False):
            respond()
        else:
            GLib.idle_add(respond)
        return dbus.ObjectPath(path)

    def close_instead(self, sender, options, session):
        """A request that is never answered: its session is closed once the call has returned."""
        token = str(options.get('handle_token', 'request'))
        path = f'{PATH}/request/{sender[1:].replace(".", "_")}/{token}'
        req = Request(self.bus, path)

        def close():
            req.remove_from_connection()
            if not session.closed:
                session.Closed(dbus.Dictionary({}, signature='sv'))
                session.Close()
            return False

        GLib.idle_add(close)
        return dbus.ObjectPath(path)

    @dbus.service.method(IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
    def CreateSession(self, options, sender):
        self.counter += 1
        session_path = f'{PATH}/session/{sender[1:].replace(".", "_")}/{options["session_handle_token"]}'
        self.sessions[session_path] = Session(self.bus, session_path)
        return self.request(sender, options, 0, {'session_handle': dbus.String(session_path)})

    @dbus.service.method(IFACE, in_signature='oa{sv}', out_signature='o', sender_keyword='sender')
    def SelectSources(self, session, options, sender):
        ok = (int(options.get('types', 0)) == 1 and int(options.get('cursor_mode', 0)) == 1
              and int(options.get('persist_mode', 0)) == 2)
        self.sessions[str(session)].restore_token = str(options.get('restore_token', ''))
        return self.request(sender, options, 0 if ok else 2, {})

    @dbus.service.method(IFACE, in_signature='osa{sv}', out_signature='o', sender_keyword='sender')
    def Start(self, session, _parent_window, options, sender):
        state = self.state()
        used = self.sessions[str(session)].restore_token
        if used in self.valid_tokens:
            # A token is good for one use; no dialog.
            self.valid_tokens.discard(used)
            answer = 0
        else:
            with open(self.state_file + '.dialogs', 'a', encoding='utf-8') as f:
                f.write('dialog\n')
            answer = state.get('answer', 0)
        if answer == 'close':
            return self.close_instead(sender, options, self.sessions[str(session)])
        if int(answer) != 0:
            return self.request(sender, options, int(answer), {})
        self.counter += 1
        token = f'token{self.counter}'
        self.valid_tokens.add(token)
        streams = dbus.Array([dbus.Struct((dbus.UInt32(state['node']), dbus.Dictionary({}, signature='sv')))],
                             signature='(ua{sv})')
        return self.request(sender, options, 0, {'streams': streams, 'restore_token': dbus.String(token)})

    @dbus.service.method(IFACE, in_signature='oa{sv}', out_signature='h')
    def OpenPipeWireRemote(self, _session, _options):
        remote = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        remote.connect(os.path.join(os.environ['XDG_RUNTIME_DIR'], 'pipewire-0'))
        fd = dbus.types.UnixFd(remote.fileno())
        remote.close()
        return fd


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = ScreenCast(bus, sys.argv[1])
    # The name is owned for as long as this object lives.
    portal.name = dbus.service.BusName(BUS_NAME, bus)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, portal.close_sessions)
    print('ready', flush=True)
    GLib.MainLoop().run()


if __name__ == '__main__':
    main()
