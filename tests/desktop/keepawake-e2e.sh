#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Keep-awake from the outside: the real application on a virtual X server with a real window manager
# starts the helper it ships through the shell, against real dbus-daemons for the session and the
# system bus with mock services for the session's idle inhibition and for logind. The helper must
# outlive the application, since the command runs in the background.
#   keepawake-e2e.sh TINTORA CAFFEINATE PYTHON3 BUS_CONFIG SCREENSAVER_TEMPLATE
# Exits 77 (skipped) without root, Xvfb, openbox, xdotool, dbus-daemon or python3-dbusmock, or when
# the system has a caffeinate of its own; nothing is sent then.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=e2e-lib.sh
. "$here/e2e-lib.sh"

# The helper, if the test failed before stopping it, ends with the namespace.
[ "${1:-}" = --inside ] || run_inside_and_exit --screen 1280x1024 --wm -- "$0" --inside "$@"
shift
tintora=$1
caffeinate=$(readlink -f "$2")
python=$3
bus_config=$4
screensaver_template=$5

# The shell gets only the system's directories, so the helper can come only from Tintora's own.
system_path=/usr/bin:/bin
if PATH=$system_path command -v caffeinate >/dev/null; then
    echo "SKIP: the system has its own caffeinate ($(PATH=$system_path command -v caffeinate)), which Tintora would run instead"
    exit 77
fi
for tool in xdotool dbus-daemon dbus-send; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/deps.sh --test installs it)"
        exit 77
    fi
done
if ! "$python" -c 'import dbusmock' 2>/dev/null; then
    echo "SKIP: python3-dbusmock is not importable by $python (scripts/deps.sh --test installs it)"
    exit 77
fi

helper_pid=
before_cleanup() {
    if [ -n "$helper_pid" ]; then kill "$helper_pid" 2>/dev/null || true; fi
}
start_cleanup

screensaver=org.freedesktop.ScreenSaver
login=org.freedesktop.login1

start_bus() { # name -> the bus address in the variable of that name
    dbus-daemon --config-file="$bus_config" --nofork --print-address=3 3>"$work/$1.address" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/$1.address" ] && break
        sleep 0.1
    done
    [ -s "$work/$1.address" ] || fail "the $1 bus did not start"
    printf -v "$1" '%s' "$(head -n1 "$work/$1.address")"
}

call() { # bus address, service, object, interface.method, arguments... -> dbus-send's reply
    local address=$1 service=$2 object=$3 method=$4
    shift 4
    dbus-send --bus="$address" --print-reply --dest="$service" "$object" "$method" "$@"
}

start_mock() { # bus address, well-known name, dbusmock arguments...
    local address=$1 name=$2
    shift 2
    # shellcheck disable=SC2154 # start_bus sets both through printf -v
    DBUS_SESSION_BUS_ADDRESS=$session_bus DBUS_SYSTEM_BUS_ADDRESS=$system_bus \
        "$python" -m dbusmock "$@" >/dev/null &
    pids+=($!)
    for _ in $(seq 200); do
        call "$address" org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:"$name" 2>/dev/null |
            grep -q 'boolean true' && return 0
        sleep 0.1
    done
    fail "the mock for $name did not appear"
}

# One line per structure of a reply: its strings joined by "|".
structures() {
    awk '/struct {/ { line = ""; inside = 1; next }
         inside && /^ *string "/ { sub(/^ *string "/, ""); sub(/"$/, ""); line = line (line == "" ? "" : "|") $0 }
         inside && /^ *}/ { print line; inside = 0 }'
}

# logind's locks as "what|who|why|mode".
login_locks() {
    call "$system_bus" "$login" /org/freedesktop/login1 org.freedesktop.login1.Manager.ListInhibitors | structures
}

# The session's active inhibitions as "application|reason".
screensaver_inhibitions() {
    call "$session_bus" "$screensaver" /org/freedesktop/ScreenSaver org.freedesktop.DBus.Mock.ListInhibitions |
        structures
}

screensaver_calls() { # method -> how often the session service was asked
    call "$session_bus" "$screensaver" /org/freedesktop/ScreenSaver org.freedesktop.DBus.Mock.GetMethodCalls \
        string:"$1" | grep -c '^ *uint64 ' || true
}

# The processes in the application's namespace that run a program named caffeinate.
helpers() {
    local pid exe
    for pid in $(ip netns pids "$NETNS_TX"); do
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
        [ "${exe##*/}" = caffeinate ] && echo "$pid"
    done
    return 0
}

arguments_of() { # pid -> its arguments after the program name, space-separated
    tr '\0' '\n' <"/proc/$1/cmdline" | tail -n +2 | paste -sd ' '
}

holds_everything() {
    test "$(login_locks | wc -l)" -eq 1 -a "$(screensaver_inhibitions | wc -l)" -eq 1
}

holds_nothing() {
    test -z "$(login_locks)" -a -z "$(screensaver_inhibitions)"
}

wait_until() { # seconds, then a command that must come to succeed
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

start_bus session_bus
start_bus system_bus
start_mock "$session_bus" "$screensaver" --template "$screensaver_template"
start_mock "$system_bus" "$login" --template logind
check "nothing is inhibited before Tintora starts" holds_nothing

ip netns exec "$NETNS_TX" env PATH="$system_path" DBUS_SESSION_BUS_ADDRESS="$session_bus" \
    DBUS_SYSTEM_BUS_ADDRESS="$system_bus" XDG_CONFIG_HOME="$work/config" "$tintora" 2>"$work/tintora.log" &
tintora_pid=$!
pids+=("$tintora_pid")
wid=$(wait_for_tintora_window "$tintora_pid")

# Generous: the helper and the mocks may run under the sanitizers on a busy machine.
check "the screen saver and logind are inhibited once the window is open" wait_until 30 holds_everything
mapfile -t running < <(helpers)
check "exactly one helper runs (${running[*]})" test "${#running[@]}" -eq 1
helper_pid=${running[0]}
check "it is the helper built beside Tintora ($(readlink "/proc/$helper_pid/exe"))" \
    test "$(readlink "/proc/$helper_pid/exe")" = "$caffeinate"
check "it was started as \"caffeinate -dismu -t 3600\"" test "$(arguments_of "$helper_pid")" = "-dismu -t 3600"
# shellcheck disable=SC2016 # expanded by the inner bash
check "logind holds an idle:sleep block lock for Tintora ($(login_locks))" \
    bash -c '[[ $1 =~ ^idle:sleep\|Tintora\|.+\|block$ ]]' - "$(login_locks)"
check "the screen saver holds one inhibition for Tintora ($(screensaver_inhibitions))" \
    test "$(screensaver_inhibitions | cut -d'|' -f1)" = Tintora
check "the user was declared active once" test "$(screensaver_calls SimulateUserActivity)" -eq 1

# Quit from the keyboard; the window may be gone before the keys are released.
xdotool windowactivate --sync "$wid"
xdotool key ctrl+q || true
wait_exit "$tintora_pid"
check "the quit shortcut ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0

# The helper was started in the background, so it is not tied to Tintora's life.
sleep 1
check "the helper still runs after Tintora quit" test -d "/proc/$helper_pid" -a "$(helpers)" = "$helper_pid"
check "nothing else of Tintora's is left (no shell waiting for it)" test "$(ip netns pids "$NETNS_TX")" = "$helper_pid"
check "the screen saver and logind are still inhibited" holds_everything
check "nothing was released yet" test "$(screensaver_calls UnInhibit)" -eq 0

kill -TERM "$helper_pid"
check "the helper ends on SIGTERM" wait_until 30 test ! -d "/proc/$helper_pid"
helper_pid=
check "it released the session inhibition itself" test "$(screensaver_calls UnInhibit)" -eq 1
check "nothing is inhibited any more" wait_until 10 holds_nothing
# shellcheck disable=SC2016 # expanded by the inner bash
check "Tintora and the helper said nothing on the way" bash -c '! grep -E "caffeinate|keepawake|sh:" "$1"' - \
    "$work/tintora.log"
echo "PASS"
