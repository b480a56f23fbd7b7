#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package from end to end, as a user gets it: lintian, apt-get install, the installed files
# through the validators, the installed programs' hardening (hardening-check), the installed programs
# (the window's end-to-end test against /usr/bin/tintora, the keep-awake test against the installed
# helper), the manual page, and apt-get purge leaving nothing.
#   package-roundtrip.sh DEB BUILD_DIR
# BUILD_DIR holds the test tools (desktopprobe). This installs tintora system-wide and purges it again
# when it ends, whichever way it ends; CI runs it (.ci/run). It needs root and refuses to run where
# tintora is already installed, so that it never removes a package someone installed on purpose.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/..
deb=$(readlink -f "$1")
build=$(readlink -f "$2")

# shellcheck source=../desktop/e2e-lib.sh
. "$tests/desktop/e2e-lib.sh"

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
if dpkg-query -W -f='${Status}' tintora 2>/dev/null | grep -q installed; then
    fail "tintora is installed already; this test installs and purges it, so it does not run here"
fi

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
# The programs print the upstream version; the package adds the release it was built for (+deb13).
version=${version%+deb*}
app_id=$(dpkg-deb -c "$deb" | sed -n 's#.*/usr/share/applications/\(.*\)\.desktop$#\1#p')
check "the package is tintora, with an application id ($app_id)" test "$package" = tintora -a -n "$app_id"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# Errors and warnings fail, and so does any hardening tag, though lintian counts those among its infos.
echo "--- lintian"
lintian_report=$(lintian --display-info --fail-on error,warning "$deb") || {
    echo "$lintian_report"
    fail "lintian found errors or warnings"
}
echo "$lintian_report"
# shellcheck disable=SC2016 # expanded by the inner shell
check "lintian shows no hardening tag" bash -c '! grep -q "hardening-" <<<"$1"' - "$lintian_report"

# What the package holds, to check after the purge that none of it is left.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
mapfile -t own_dirs < <(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { sub(/^\./, "", $6); sub(/\/$/, "", $6); print $6 }' |
    grep -E '/(tintora|doc/tintora)$')

echo "--- installing $deb system-wide; it is purged again when this test ends"
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y "$package" >/dev/null 2>&1 || true; }
trap purge EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"

# desktop-file-validate exits 0 on hints too; only a silent run is clean.
# shellcheck disable=SC2016 # expanded by the inner shell
check "the desktop entry passes desktop-file-validate" \
    bash -c 'test -z "$(desktop-file-validate "$1" 2>&1)"' - "/usr/share/applications/$app_id.desktop"
check "the AppStream data passes appstreamcli validate" \
    appstreamcli validate --no-net --strict "/usr/share/metainfo/$app_id.metainfo.xml"
check "the icon is in the hicolor theme" test -s "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
check "the helper is installed" test -x /usr/libexec/tintora/caffeinate
check "man -w tintora finds the installed page ($(man -w tintora 2>&1))" \
    test "$(man -w tintora 2>&1)" = /usr/share/man/man1/tintora.1.gz
check "man -w tintora-listen finds the installed page" \
    test "$(man -w tintora-listen 2>&1)" = /usr/share/man/man1/tintora-listen.1.gz

echo "--- the installed programs are hardened"
"$here/check-hardening.sh" /usr/bin/tintora /usr/bin/tintora-listen /usr/libexec/tintora/caffeinate ||
    fail "an installed program lacks hardening (or hardening-check is missing)"

# Tintora runs only inside a private network namespace, even to print its version.
# shellcheck source=../../scripts/lib/netns.sh
. "$tests/../scripts/lib/netns.sh"
netns_setup || fail "could not create a network namespace"
installed_version=$(ip netns exec "$NETNS_TX" /usr/bin/tintora --version)
netns_teardown
check "the installed tintora --version prints $version ($installed_version)" \
    test "$installed_version" = "tintora $version"
check "the installed tintora-listen --version prints $version" \
    test "$(/usr/bin/tintora-listen --version)" = "tintora-listen $version"

echo "--- the window's end-to-end test against the installed programs"
TINTORA_TEST_APP_ID=$app_id "$tests/desktop/window-e2e.sh" /usr/bin/tintora "$build/tests/desktop/desktopprobe" \
    /usr/bin/tintora-listen ||
    fail "the window's end-to-end test failed (or was skipped) against /usr/bin/tintora"
echo "--- keep-awake against the installed programs: the installed helper must be the one that starts"
python=$(PATH=/usr/bin:/bin command -v python3)
TINTORA_TEST_APP_ID=$app_id "$tests/desktop/keepawake-e2e.sh" /usr/bin/tintora /usr/libexec/tintora/caffeinate "$python" \
    "$tests/keepawake/private-bus.conf" "$tests/keepawake/screensaver_mock.py" ||
    fail "the keep-awake test failed (or was skipped) against /usr/bin/tintora"

echo "--- purging"
trap - EXIT
DEBIAN_FRONTEND=noninteractive apt-get purge -y "$package"
check "dpkg no longer knows the package" bash -c "! dpkg -L $package >/dev/null 2>&1"
left=()
for f in "${files[@]}" "${own_dirs[@]}"; do
    if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
done
check "nothing of the package is left on disk (${left[*]:-none})" test "${#left[@]}" -eq 0
echo "PASS"
