#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws docs/screenshot.png: Pelmora under Xvfb, converting a picture from its command
# line, then showing the window with the picture loaded. Run after changing the skin.
# usage: tools/screenshot.sh [build/bin/pelmora]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pelmora=${1:-$root/build/bin/pelmora}
work=$(mktemp -d)
source "$root/tests/window/xvfb.sh"
start_xvfb
trap 'stop_xvfb "$work"' EXIT

# A 72×28 one-bit picture as Paint would save it.
convert -size 72x28 xc:white -fill black -font DejaVu-Sans-Bold -pointsize 12 \
    -gravity center -annotate +0+0 'Hello!' -draw 'rectangle 0,0 71,1' \
    -draw 'rectangle 0,26 71,27' -monochrome -type bilevel BMP3:"$work/hello.bmp"

(cd "$work" && exec "$pelmora" hello.bmp) >"$work/pelmora.log" 2>&1 &
box=$(xdotool search --sync --onlyvisible --name '^Pelmora$' | head -n 1)
xdotool windowfocus --sync "$box"
xdotool type --delay 20 "See you at eight"
xdotool key Return
sleep 0.5
report=$(xdotool search --sync --onlyvisible --name '^Pelmora$' | head -n 1)
xdotool windowfocus --sync "$report"
xdotool key Return
window=$(xdotool search --sync --onlyvisible --name '^Pelmora v1\.01$' | head -n 1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
xsetroot -solid '#ffffff'
sleep 0.3
import -window root -crop "198x278+$X+$Y" +repage "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"
