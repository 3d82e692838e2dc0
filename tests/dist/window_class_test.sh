#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry's StartupWMClass is the class the window gives itself (WM_CLASS on a real
# X server), however the program is started, so a dock groups the window with its entry.
# usage: window_class_test.sh PELMORA DESKTOP_FILE
set -euo pipefail
pelmora=$1
desktop=$2
work=$(mktemp -d)
source "$(dirname "$0")/../window/xvfb.sh"
start_xvfb
trap 'stop_xvfb "$work"' EXIT

wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
failed=0
# (how it is started, the program)
ln -s "$pelmora" "$work/another-name"
for row in "as built:$pelmora" "through a link of another name:$work/another-name"; do
    how=${row%%:*} program=${row#*:}
    (cd "$work" && exec "$program") >"$work/log" 2>&1 &
    started=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$started" \
                 --name '^Pelmora v1\.01$' | head -n 1)
    # WM_CLASS(STRING) = "instance", "class"
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
    if [ -n "$wanted" ] && [ "$class" = "$wanted" ]; then
        echo "ok: $how: the window's class is StartupWMClass ($wanted)"
    else
        echo "FAIL: $how: the window's class is '$class', the desktop entry says '$wanted'"
        failed=$((failed + 1))
    fi
    kill "$started"
    wait "$started" 2>/dev/null || true
done
echo "$((2 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
