#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages that Tintora needs, in tiers; only what is missing is installed, and as
# a normal user it goes through sudo.
#   scripts/deps.sh [--demo] [--test] [--bench] [--fuzz] [--package] [--all] [--list]
# With no option: what building and running Tintora and tintora-listen needs, the libraries the tests
# link included. Each option adds a tier; --all adds every one. --list prints the packages chosen
# instead of installing them.
set -euo pipefail

# Building and running Tintora: the compiler, CMake, Qt, the X11, Wayland and PipeWire development
# files, libmosquitto for tintora-listen --forward to MQTT, OpenSSL's (libssl-dev: Qt's DTLS for hue://
# loads libssl3 at run time, and the tests' DTLS server links it), scdoc for the manual pages, and the
# runtime plugins: Qt's X11 and Wayland platforms and the SVG icon engine Qt draws the icon with.
build_packages=(
    cmake ninja-build g++ pkg-config scdoc
    qt6-base-dev libxcb1-dev libwayland-dev wayland-protocols libpipewire-0.3-dev libmosquitto-dev
    libssl-dev
    libqt6widgets6 qt6-qpa-plugins qt6-wayland libqt6svg6
)
# Where releases name a package differently: from Debian 13 on, Qt's SVG icon engine and image plugin
# are in qt6-svg-plugins, no longer in libqt6svg6. A release without a number (testing, unstable)
# takes the newest names.
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")
case $release in
12) ;;
*) build_packages+=(qt6-svg-plugins) ;;
esac

# The demonstration of scripts/run.sh where there is no display: a virtual X server with a window
# manager, X tools (wmctrl moves a window the way every window manager honours), and network
# namespaces. The test suite needs all of it too.
demo_packages=(
    xvfb xauth openbox xdotool wmctrl x11-utils x11-xserver-utils iproute2 procps
)

# The test suite, beyond the demonstration's tier.
test_packages=(
    # the checks of the sources: formatting, the shell scripts' checker, and every file's licence (reuse
    # asks git which files are the project's)
    clang-format shellcheck reuse git
    # a main screen away from the root's origin: Xorg's dummy driver with RandR outputs placed by xrandr
    xserver-xorg-core xserver-xorg-video-dummy
    # D-Bus with mock services
    dbus python3 python3-dbusmock
    # a headless sway with XWayland, a background client, a virtual keyboard and a screenshot tool
    sway swaybg xwayland wtype grim
    # the window test under each desktop's own window manager: Xfce's, GNOME's and KDE's on X11
    # (KWin draws no title bar without a decoration plugin; mutter composites with Mesa's software GL)
    xfwm4 mutter kwin-x11 kwin-style-breeze libgl1-mesa-dri
    # the portal backend's tests: a real PipeWire daemon with its session manager (the mock portal runs
    # on python3-dbusmock's dbus and gi)
    pipewire wireplumber
    # tintora-listen --forward to MQTT: a real broker and client, with openssl to make the certificates
    # of the TLS tests
    mosquitto mosquitto-clients openssl
    # tintora-listen --forward to Hue: a capture of the DTLS stream, to check nothing goes out in the clear
    tcpdump
    # tintora-listen --forward to sACN and Art-Net: a real receiver (the OLA daemon and its tools)
    ola
    # the hardening check of the built programs (hardening-check)
    devscripts
    # the real GNOME stack's test (tests/gnome): the desktop portal and GNOME's backend on mutter (above),
    # the accessibility bus and its Python client that accept the share dialog and press Tintora's
    # buttons, GTK 3 for the full-screen window of a known colour, and the tool that hands the
    # compositor's display to the services the session bus starts
    xdg-desktop-portal xdg-desktop-portal-gnome at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    python3-gi gir1.2-gtk-3.0 dbus-bin util-linux
)

# The benchmarks, beyond the demonstration's tier: Pillow for the figures, perf for the profiles and
# the system-call counts, the MQTT broker for the forwarding latency.
bench_packages=(
    python3 python3-pil linux-perf mosquitto mosquitto-clients
)

# The fuzz targets (fuzz/run.sh): the distribution's default clang and the libFuzzer runtime that goes
# with it (both metapackages follow the default version, so they always match).
fuzz_packages=(
    clang libclang-rt-dev
)

# The Debian package: CPack's dependency scan (dpkg-shlibdeps, file), and the checks: the validators
# of the desktop entry and the AppStream data, lintian, hardening-check, and man-db for man -w.
package_packages=(
    dpkg-dev file desktop-file-utils appstream lintian devscripts man-db
)

# The comment at the top of this file, without the shebang and the licence lines.
usage() {
    awk 'NR == 1 || /^# SPDX-/ { next } /^#/ { sub(/^# ?/, ""); print; next } /./ { exit }' "$0" >&2
    exit 2
}

demo=0 test=0 bench=0 fuzz=0 package=0 list=0
for option in "$@"; do
    case $option in
    --demo) demo=1 ;;
    --test) test=1 ;;
    --bench) bench=1 ;;
    --fuzz) fuzz=1 ;;
    --package) package=1 ;;
    --all) demo=1 test=1 bench=1 fuzz=1 package=1 ;;
    --list) list=1 ;;
    *) usage ;;
    esac
done
# The tests and the benchmarks run on the demonstration's virtual X server.
[ $((test + bench)) -eq 0 ] || demo=1

packages=("${build_packages[@]}")
[ "$demo" -eq 0 ] || packages+=("${demo_packages[@]}")
[ "$test" -eq 0 ] || packages+=("${test_packages[@]}")
[ "$bench" -eq 0 ] || packages+=("${bench_packages[@]}")
[ "$fuzz" -eq 0 ] || packages+=("${fuzz_packages[@]}")
[ "$package" -eq 0 ] || packages+=("${package_packages[@]}")

mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
if [ "$list" -eq 1 ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
    --no-install-recommends "${missing[@]}"
