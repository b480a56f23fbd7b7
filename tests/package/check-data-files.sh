#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The AppStream data's description names every file the programs write, and claims of none that it is
# not written: Tintora's settings file, $XDG_CONFIG_HOME/ID/ID.conf after the application id (its
# application name, which names the settings), and the Hue credentials file that tintora-listen's
# --help names, its default under ~/.config.
#   check-data-files.sh METAINFO APP_ID LISTEN_PROGRAM
# The program runs as help-lib.sh runs it: exits 77 (skipped) where it cannot.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 METAINFO APP_ID LISTEN_PROGRAM" >&2
    exit 2
fi
metainfo=$1 app_id=$2 listen=$3

# shellcheck source=help-lib.sh
. "$(dirname "$0")/help-lib.sh"

help=$(run_help "$listen") || {
    echo "FAIL: $(basename "$listen") --help exited with status $?"
    exit 1
}
# The description's text, on one line.
description=$(sed -n '/<description>/,/<\/description>/p' "$metainfo" | sed 's/<[^>]*>//g' | tr -s '[:space:]' ' ')

status=0
files=("$app_id/$app_id.conf")
credentials=$(grep -oE '[~]/\.config/[^ )]+' <<<"$help" | head -n 1 | sed 's#^[~]/\.config/##')
if [ -n "$credentials" ]; then
    files+=("$credentials")
else
    echo "FAIL: --help names no credentials file under ~/.config"
    status=1
fi
for file in "${files[@]}"; do
    if grep -qF -- "$file" <<<"$description"; then
        echo "the description names $file"
    else
        echo "FAIL: the description of $(basename "$metainfo") does not name $file"
        status=1
    fi
done
if claim=$(grep -oiE '(no|nothing|reads|writes|keeps) (files?|settings|nothing|no)( [a-z]+)?' <<<"$description"); then
    echo "FAIL: the description says \"${claim//$'\n'/\", \"}\", yet files are written"
    status=1
fi
exit $status
