#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The parts of the GNOME end-to-end test that a person would do, done through the desktop's own means.

  gnome_helper.py colour FIFO R,G,B     a full-screen GTK 3 window of one colour; lines written to FIFO
                                        change it ("colour R,G,B"), replace it by a new one over every
                                        other window ("cover") or end it ("quit"); each done command is
                                        echoed on stdout, each window shown too
  gnome_helper.py share-watcher LOG     watches the accessibility tree for the portal's share dialog and
                                        accepts each one as a screen reader would: chooses the monitor
                                        (its row in a list, or its toggle button), then invokes the Share
                                        button's action; one line per dialog
  gnome_helper.py press APP BUTTON      invokes the action of APP's push button named BUTTON
  gnome_helper.py menu APP MENU ITEM    opens APP's menu MENU and invokes its item ITEM
  gnome_helper.py wait-app APP          waits until APP shows on the accessibility bus
  gnome_helper.py wait-text APP TEXT    waits until one of APP's labels shows TEXT

Everything goes through AT-SPI on the session's accessibility bus, which is what assistive technology
uses; nothing is clicked by coordinates.
"""
import os
import sys
import time

import gi

ACTION_TIMEOUT_S = 20
POLL_MS = 100
# The share dialog's title: GNOME 43 to 47 ("Screen Share", a list with a row per monitor), GNOME 48
# ("Share Screen", a toggle button per monitor).
SHARE_DIALOG_TITLES = ("Screen Share", "Share Screen")
# A dialog still not accepted after this long is described on stderr, once: its controls may have
# changed again.
DESCRIBE_AFTER_S = 10


def colour_window(fifo, rgb):
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, GLib, Gtk

    # The colour is the window's CSS background: GTK fills it exactly, and only redraws on a change.
    css = Gtk.CssProvider()
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css,
                                             Gtk.STYLE_PROVIDER_PRIORITY_USER)

    def set_colour(text):
        css.load_from_data(f"window {{ background: rgb({text}); }}".encode())

    set_colour(rgb)
    windows = []

    def open_window():
        # A new full-screen window is mapped, focused and stacked over what was there, as when a
        # person opens one; the one it replaces goes once it shows.
        window = Gtk.Window(title="tintora-test-colour")
        earlier = list(windows)

        def mapped(*_args):
            for old in earlier:
                windows.remove(old)
                old.destroy()
            print(f"{time.time():.3f} shown", flush=True)

        window.connect("map-event", mapped)
        window.fullscreen()
        window.show_all()
        windows.append(window)

    def command(line):
        words = line.split()
        if not words:
            return
        if words[0] == "colour":
            set_colour(words[1])
        elif words[0] == "cover":
            open_window()
        elif words[0] == "quit":
            Gtk.main_quit()
        print(f"{time.time():.3f} done {line}", flush=True)

    def readable(channel, _condition):
        for line in os.read(channel.unix_get_fd(), 4096).decode().splitlines():
            command(line)
        return True

    # Opened for writing too, so that no writer never means end of file.
    fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    GLib.io_add_watch(GLib.IOChannel.unix_new(fd), GLib.PRIORITY_DEFAULT, GLib.IO_IN, readable)
    open_window()
    Gtk.main()
    return 0


def atspi():
    gi.require_version("Atspi", "2.0")
    import pyatspi

    return pyatspi


def find(pyatspi, accessible, predicate, depth=0):
    if accessible is None or depth > 40:
        return None
    try:
        if predicate(accessible):
            return accessible
        for i in range(accessible.childCount):
            found = find(pyatspi, accessible.getChildAtIndex(i), predicate, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while walking
        return None
    return None


def application(pyatspi, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name.lower() == name.lower():
                return app
        except Exception:
            continue
    return None


def invoke(accessible, *names):
    action = accessible.queryAction()
    wanted = [n.lower() for n in names]
    offered = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(offered):
        if name.lower().replace(" ", "") in wanted:
            return action.doAction(i)
    raise RuntimeError(f"no action {names} on {accessible.name}, only {offered}")


def until(what, step):
    deadline = time.monotonic() + ACTION_TIMEOUT_S
    while time.monotonic() < deadline:
        result = step()
        if result:
            return result
        time.sleep(POLL_MS / 1000)
    print(f"timed out: {what}", file=sys.stderr)
    sys.exit(1)


def push_button(pyatspi, app, label):
    # GTK 4 names a button by its mnemonic and its label ("_Share Share"), or by its label alone
    # (GNOME 48's portal dialog); Qt by its text. Newer AT-SPI name the role "button".
    def matches(a):
        if a.getRole() != pyatspi.ROLE_PUSH_BUTTON and a.getRoleName() != "button":
            return False
        return label in a.name.replace("_", "").split() or a.name.replace("&", "") == label

    return find(pyatspi, app, matches)


def describe(accessible, depth=0, out=sys.stderr):
    """The tree below ACCESSIBLE, one line per object: role, name, states."""
    if accessible is None or depth > 40:
        return
    try:
        states = [getattr(s, "value_nick", str(s)) for s in accessible.getState().getStates()]
        print(f"{'  ' * depth}{accessible.getRoleName()} {accessible.name!r} {' '.join(states)}", file=out)
        for i in range(accessible.childCount):
            describe(accessible.getChildAtIndex(i), depth + 1, out)
    except Exception:
        return


def choose_monitor(pyatspi, frame, toggled):
    """Chooses the first monitor in the share dialog FRAME, in either of its forms; returns its name,
    or None while the dialog shows none. A toggle button is left alone when it is pressed already
    (GNOME 48 presses the only monitor's), else pressed once per dialog (TOGGLED holds the dialogs
    done), as its new state may reach the tree only after the next look."""
    rows = find(pyatspi, frame, lambda a: a.getRole() == pyatspi.ROLE_LIST)
    if rows is not None and rows.childCount > 0:
        rows.querySelection().selectChild(0)
        return rows.getChildAtIndex(0).name
    toggle = find(pyatspi, frame, lambda a: a.getRole() == pyatspi.ROLE_TOGGLE_BUTTON)
    if toggle is None:
        return None
    state = toggle.getState()
    pressed = state.contains(pyatspi.STATE_PRESSED) or state.contains(pyatspi.STATE_CHECKED)
    if frame.path not in toggled and not pressed:
        invoke(toggle, "click", "toggle", "press", "activate")
        toggled.add(frame.path)
    return toggle.name


def share_watcher(log):
    pyatspi = atspi()
    from gi.repository import GLib

    accepted = set()
    toggled = set()
    first_seen = {}
    described = set()

    def poll():
        app = application(pyatspi, "xdg-desktop-portal-gnome")
        if app is None:
            return True
        try:
            # Without listeners for every change, the library's cache of the tree would go stale.
            app.clear_cache()
            frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
        except Exception:
            return True
        for frame in frames:
            try:
                if frame is None or frame.name not in SHARE_DIALOG_TITLES or frame.path in accepted:
                    continue
                if not frame.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                seen = first_seen.setdefault(frame.path, time.time())
                if frame.path not in described and time.time() - seen > DESCRIBE_AFTER_S:
                    print("share-watcher: the dialog is still not accepted; it shows:", file=sys.stderr)
                    describe(frame)
                    described.add(frame.path)
                share = push_button(pyatspi, frame, "Share")
                if share is None:
                    continue
                # The first monitor is the only one.
                monitor = choose_monitor(pyatspi, frame, toggled)
                if monitor is None:
                    continue
                if not share.getState().contains(pyatspi.STATE_SENSITIVE):
                    continue  # the choice has not reached the button yet; next poll
                invoke(share, "click", "press", "activate")
                accepted.add(frame.path)
                with open(log, "a") as out:
                    out.write(f"{seen:.3f} accepted {monitor}\n")
            except Exception as error:  # the dialog went away while looked at
                print(f"share-watcher: {error}", file=sys.stderr)
        return True

    GLib.timeout_add(POLL_MS, poll)
    print("watching", flush=True)
    pyatspi.Registry.start()
    return 0


def press(app_name, label):
    pyatspi = atspi()
    app = until(f"{app_name} on the accessibility bus", lambda: application(pyatspi, app_name))
    button = until(f"{app_name}'s button {label}", lambda: push_button(pyatspi, app, label))
    invoke(button, "press", "click")
    return 0


def menu(app_name, menu_name, item_name):
    pyatspi = atspi()
    app = until(f"{app_name} on the accessibility bus", lambda: application(pyatspi, app_name))

    def named(role, name):
        return lambda a: a.getRole() == role and a.name.replace("&", "") == name

    top = until(f"menu {menu_name}", lambda: find(pyatspi, app, named(pyatspi.ROLE_MENU, menu_name))
                or find(pyatspi, app, named(pyatspi.ROLE_MENU_ITEM, menu_name)))
    # Qt names a menu bar's item's action "Show Menu", GTK "click".
    invoke(top, "showmenu", "press", "click")
    item = until(f"menu item {item_name}", lambda: find(pyatspi, app, named(pyatspi.ROLE_MENU_ITEM, item_name)))
    invoke(item, "press", "toggle", "click")
    return 0


def wait_text(app_name, text):
    pyatspi = atspi()
    app = until(f"{app_name} on the accessibility bus", lambda: application(pyatspi, app_name))

    def shown():
        app.clear_cache()
        return find(pyatspi, app, lambda a: a.getRole() == pyatspi.ROLE_LABEL and text in a.name)

    until(f"{app_name} showing {text!r}", shown)
    return 0


def wait_app(app_name):
    pyatspi = atspi()
    until(f"{app_name} on the accessibility bus", lambda: application(pyatspi, app_name))
    return 0


def main(argv):
    commands = {
        "colour": (colour_window, 2),
        "share-watcher": (share_watcher, 1),
        "press": (press, 2),
        "menu": (menu, 3),
        "wait-app": (wait_app, 1),
        "wait-text": (wait_text, 2),
    }
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    function, _ = commands[argv[1]]
    return function(*argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
