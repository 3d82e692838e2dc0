#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With a Russian keyboard layout on a real X server (Xvfb), Ctrl and the keys that carry O, T
# and Z still open a file, show the text box, leaving the keyboard focus where it was (a digit
# typed next stays out of the message; one typed after a click into the box lands in the
# converted file) and undo: three clicks on the phone preview and two undos leave one pixel
# flipped in the next file.
# usage: keyboard_layout_test.sh PELMORA
set -euo pipefail
pelmora=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
start_xvfb
trap 'stop_xvfb "$work"' EXIT
setxkbmap ru

write_logo_bmp "$work/logo.bmp"
mkdir "$work/out"

# Converted from the command line first: the input box, then the report.
(cd "$work/out" && exec "$pelmora" "$work/logo.bmp") >"$work/pelmora.log" 2>&1 &
box=$(wait_window '^Pelmora$') || fail "no input box"
press "$box" Return
report=$(wait_window '^Pelmora$' "$box") || fail "no report after the input box"
press "$report" Return
window=$(wait_window '^Pelmora v1\.01$') || fail "the window did not appear"

# Ctrl and the T key (Cyrillic ie): the text box shows and takes the keys once clicked into
# (at 50, 100, clear of the previews); then F4.
press "$window" ctrl+Cyrillic_ie 7
xdotool mousemove --window "$window" 50 100 click 1
sleep 0.1
press "$window" 5 F4
report=$(wait_window '^Pelmora$' "$box" "$report") || fail "F4 gave no report"
typed=
for smi in "$work"/out/*-out.smi; do
    [ "$(dd if="$smi" bs=1 skip=57 count=3 2>/dev/null)" = "5 /" ] && typed=$smi  # and no 7
done
[ -n "$typed" ] || fail "the digit typed in the text box did not come first in the message"
cp "$typed" "$work/typed.smi"
press "$report" Return

# Ctrl+T again hides the box; three clicks on the preview (64, 128 in the window), two undos.
sleep 0.2
press "$window" ctrl+Cyrillic_ie
for at in "69 131" "104 148" "135 155"; do  # pixels (5, 3), (40, 20), (71, 27)
    xdotool mousemove --window "$window" $at click 1
    sleep 0.1
done
press "$window" ctrl+Cyrillic_ya ctrl+Cyrillic_ya F4
report2=$(wait_window '^Pelmora$' "$box" "$report") || fail "the second F4 gave no report"
newest=$(ls -t "$work"/out/*-out.smi | head -n 1)
/usr/bin/python3 - "$work/typed.smi" "$newest" <<'PY' || fail "the file does not differ from the last by pixel (5, 3) alone"
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
diff = [(i, x ^ y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
sys.exit(0 if len(a) == len(b) == 544 and diff == [(233 + 2 * 9, 0x08)] else 1)
PY
press "$report2" Return

# Ctrl and the O key (Cyrillic shcha): the Open File window.
sleep 0.2
press "$window" ctrl+Cyrillic_shcha
wait_window '^Open File$' >/dev/null || fail "Ctrl+O opened no Open File window"
echo "ok: Ctrl+O, Ctrl+T and Ctrl+Z act by their keys with the Russian layout"
