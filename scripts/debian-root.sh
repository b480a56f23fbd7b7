#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A root file system of another Debian release, to build and test Tintora there as on a machine of its
# own: CI's Debian 13 leg, and a way in by hand to debug a failure there. Needs root.
#   scripts/debian-root.sh create ROOT SUITE    a minimal root of SUITE (trixie, bookworm...) in ROOT
#   scripts/debian-root.sh run ROOT [--build DIR] COMMAND [ARG...]
#                                                COMMAND inside ROOT, this checkout at /src (cwd)
# "run" gives the command a mount and PID namespace of its own and pivots into ROOT, so /proc shows
# the inside paths and every process it leaves is ended when it returns; the network and the users are
# the machine's. --build DIR (default build/SUITE-of-ROOT) is mounted over /src/build, so the two
# releases' builds never mix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/.." && pwd)

# The command lines in the comment at the top of this file (its lines indented past "# ").
usage() {
    awk '/^[^#]/ { exit } /^#   / { sub(/^# /, ""); print }' "$0" >&2
    exit 2
}

# The archive this machine's apt uses, so that the root comes from the same place (a mirror, a proxy).
host_mirror() {
    local uri
    uri=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
        sed -n -e 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' \
            -e 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*\).*/\2/p' |
        grep -v -e security -e '^$' | grep '/debian/\{0,1\}$' | head -n1) || true
    echo "${uri:-http://deb.debian.org/debian}"
}

create() { # root suite
    local root=$1 suite=$2 mirror
    mirror=$(host_mirror)
    mkdir -p "$(dirname "$root")"
    echo "Creating a minimal $suite root in $root from $mirror" >&2
    # The suite with its updates and security fixes, as an installed system has them.
    mmdebstrap --variant=minbase --mode=root --include=ca-certificates "$suite" "$root" \
        "deb $mirror $suite main" "deb $mirror $suite-updates main" \
        "deb ${mirror%/debian*}/debian-security $suite-security main"
    # What the tools inside ask of a machine: an id for D-Bus, and the release's name for scripts/deps.sh.
    [ -s "$root/etc/machine-id" ] || systemd-id128 new >"$root/etc/machine-id" 2>/dev/null ||
        od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$root/etc/machine-id"
    echo "$suite" >"$root/etc/tintora-root-suite"
}

# Runs inside the new mount and PID namespaces, as their first process.
inside() { # root build command...
    local root=$1 build=$2
    shift 2
    mount --make-rprivate /
    mount --bind "$root" "$root"
    mkdir -p "$root/src" "$build" "$checkout/build"
    mount --bind "$checkout" "$root/src"
    mount --bind "$build" "$root/src/build"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    # What a booted Debian has in /tmp (systemd-tmpfiles' x11.conf): X servers run as other users
    # refuse a socket directory they do not find shared and sticky.
    install -d -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
    # apt inside needs the machine's name servers.
    cat /etc/resolv.conf >"$root/etc/resolv.conf" 2>/dev/null || true
    mkdir -p "$root/.host"
    cd "$root"
    pivot_root . .host
    cd /
    umount -l /.host
    rmdir /.host
    cd /src
    # This shell stays the namespace's first process, which reaps the orphans of the tests (zombies
    # would look alive to a check that waits for a process to end) and ends everything when it returns.
    local status=0
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        TERM="${TERM:-dumb}" CI="${CI:-}" TINTORA_FAIL_ON_SKIP="${TINTORA_FAIL_ON_SKIP:-}" \
        DEBIAN_FRONTEND=noninteractive "$@" &
    wait $! || status=$?
    exit "$status"
}

run() { # root [--build dir] command...
    local root build=
    root=$(readlink -f "$1")
    shift
    if [ "${1:-}" = --build ]; then
        build=$2
        shift 2
    fi
    [ $# -gt 0 ] || usage
    [ -d "$root/usr" ] || {
        echo "$root holds no root file system; make one with: $0 create $root SUITE" >&2
        exit 1
    }
    if [ -z "$build" ]; then
        build=$checkout/build/$(cat "$root/etc/tintora-root-suite" 2>/dev/null || basename "$root")
    fi
    mkdir -p "$build"
    build=$(readlink -f "$build")
    exec unshare --mount --pid --fork --kill-child -- "$0" inside "$root" "$build" "$@"
}

[ "$(id -u)" -eq 0 ] || {
    echo "a root file system is made and entered as root" >&2
    exit 1
}
command=${1:-}
[ $# -gt 0 ] && shift
case $command in
create)
    [ $# -eq 2 ] || usage
    command -v mmdebstrap >/dev/null || {
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mmdebstrap
    }
    create "$@"
    ;;
run)
    [ $# -ge 2 ] || usage
    run "$@"
    ;;
inside) inside "$@" ;;
*) usage ;;
esac
