# shellcheck shell=bash disable=SC2154,SC2034 # $work and $pids come from start_cleanup; the sourcing script reads the pids
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the GNOME end-to-end test and benchmark: a private GNOME session without a person. The
# real compositor (mutter, headless, one virtual 1920x1080 monitor), the real desktop portal with
# GNOME's backend, PipeWire with WirePlumber, and the accessibility bus, on a private session bus
# that can start only the services named here; under a private runtime directory.
# Must run in a private mount namespace (unshare --mount): the X sockets' directory is made private,
# so that Xwayland's display never meets another X server's.
# Needs start_cleanup's $work and $pids.

# The session's activatable services: what GNOME's screen cast needs, and nothing else.
gnome_services=(
    "org.freedesktop.portal.Desktop /usr/libexec/xdg-desktop-portal"
    "org.freedesktop.impl.portal.desktop.gnome /usr/libexec/xdg-desktop-portal-gnome"
    "org.freedesktop.impl.portal.PermissionStore /usr/libexec/xdg-permission-store"
    "org.a11y.Bus /usr/libexec/at-spi-bus-launcher"
)

# Prints what is missing for the session, or nothing.
gnome_session_missing() { # with_x11 (yes or no)
    local tool
    for tool in mutter pipewire wireplumber dbus-daemon dbus-update-activation-environment unshare; do
        command -v "$tool" >/dev/null || echo "$tool"
    done
    [ "$1" = no ] || command -v Xwayland >/dev/null || echo Xwayland
    local service
    for service in "${gnome_services[@]}"; do
        [ -x "${service#* }" ] || echo "${service#* }"
    done
    [ -f /usr/share/xdg-desktop-portal/portals/gnome.portal ] || echo "gnome.portal"
    return 0
}

# WITH_X11 (yes or no) [MUTTER_ARGUMENT...] (more monitors, say); exports the session's environment
# (DISPLAY only with X11). Returns 1 with a message when a part does not start.
start_gnome_session() {
    local with_x11=$1
    shift
    export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work/home
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=memory
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME" "$work/services"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset PIPEWIRE_REMOTE DISPLAY WAYLAND_DISPLAY XAUTHORITY
    mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix 2>/dev/null ||
        { mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix; } ||
        { echo "cannot make a private /tmp/.X11-unix (not in a mount namespace?)" >&2; return 1; }

    local service
    for service in "${gnome_services[@]}"; do
        printf '[D-BUS Service]\nName=%s\nExec=%s\n' "${service%% *}" "${service#* }" \
            >"$work/services/${service%% *}.service"
    done
    cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <servicedir>$work/services</servicedir>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    # On a path, which a sender's network namespace reaches too (an abstract socket it would not).
    dbus-daemon --config-file="$work/bus.conf" --address="unix:path=$work/bus" --nofork --print-address=3 \
        3>"$work/bus.address" 2>"$work/bus.log" &
    pids+=($!)
    gnome_wait_for_file "$work/bus.address" || { echo "the session bus did not start" >&2; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS

    start_gnome_pipewire || return 1

    local x11=()
    [ "$with_x11" = yes ] || x11=(--no-x11)
    # The command after "--" runs once the compositor is up, with its display variables: it hands them
    # to the services the bus starts later (as gnome-session would) and writes them down for the test.
    # mutter ends when that command does, so it then waits for as long as mutter runs, and no longer:
    # mutter does not end it when mutter itself is ended. Its pid is written down too, for the cleanup.
    # shellcheck disable=SC2016 # expanded by the inner shell
    mutter --headless --wayland --virtual-monitor 1920x1080 "$@" "${x11[@]}" -- sh -c '
        dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP \
            XDG_SESSION_TYPE XDG_RUNTIME_DIR GSETTINGS_BACKEND
        echo $$ >"$0.child"
        env | grep -E "^(DISPLAY|WAYLAND_DISPLAY|XAUTHORITY)=" >"$0.tmp" && mv "$0.tmp" "$0"
        exec tail --pid="$PPID" -f /dev/null' "$work/mutter.env" >"$work/mutter.log" 2>&1 &
    mutter_pid=$!
    pids+=("$mutter_pid")
    for _ in $(seq 300); do [ -s "$work/mutter.env" ] && break; sleep 0.1; done
    [ -s "$work/mutter.env" ] || { echo "mutter did not start:" >&2; cat "$work/mutter.log" >&2; return 1; }
    pids+=("$(cat "$work/mutter.env.child")")
    local line
    while read -r line; do export "${line?}"; done <"$work/mutter.env"
    if [ "$with_x11" = yes ] && [ -z "${DISPLAY:-}" ]; then
        echo "mutter started no Xwayland" >&2
        return 1
    fi
    return 0
}

# PipeWire and WirePlumber under the session's runtime directory; sets pipewire_pid and
# wireplumber_pid. Also for starting them again after a test stopped them.
start_gnome_pipewire() {
    pipewire 2>>"$work/pipewire.log" &
    pipewire_pid=$!
    pids+=("$pipewire_pid")
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || { echo "pipewire did not start" >&2; return 1; }
    wireplumber 2>>"$work/wireplumber.log" &
    wireplumber_pid=$!
    pids+=("$wireplumber_pid")
}

gnome_wait_for_file() { # path: until it has content, 10 s at most
    for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}
