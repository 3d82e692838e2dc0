#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Pelmora in a real X window (Xvfb), takes a screenshot and checks that the window
# shows exactly the skin's non-cyan pixels and lets the root show through everywhere else.
# usage: real_window_test.sh PELMORA SKIN_BMP
set -euo pipefail
pelmora=$1
skin=$2
work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
start_xvfb
trap 'stop_xvfb "$work"' EXIT

(cd "$work" && exec "$pelmora") >"$work/pelmora.log" 2>&1 &
window=$(xdotool search --sync --onlyvisible --name '^Pelmora v1\.01$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
convert "$skin" -depth 8 "$work/skin.ppm"

cat > "$work/compare.py" <<'PY'
import sys

def ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])

sw, sh, screen = ppm(sys.argv[1])
kw, kh, skin = ppm(sys.argv[2])
left, top = int(sys.argv[3]), int(sys.argv[4])
magenta, cyan = (255, 0, 255), (0, 255, 255)
hint = (40, 176, 40 + 121, 176 + 17)  # the hint line's text is drawn over the skin
problems = []
for y in range(-2, 340 + 2):
    for x in range(-2, 312 + 2):
        sx, sy = left + x, top + y
        if not (0 <= sx < sw and 0 <= sy < sh):
            continue
        seen = screen(sx, sy)
        inside = 0 <= x < kw and 0 <= y < kh and skin(x, y) != cyan
        if not inside and seen != magenta:
            problems.append(f"({x},{y}) should show the root, shows {seen}")
        elif inside and not (hint[0] <= x < hint[2] and hint[1] <= y < hint[3]) and seen != skin(x, y):
            problems.append(f"({x},{y}) should show the skin's {skin(x, y)}, shows {seen}")
for p in problems[:20]:
    print(p)
print(f"{'ok' if not problems else 'FAIL'}: {len(problems)} pixels differ")
sys.exit(1 if problems else 0)
PY

# The window may still be painting when it first maps: look again a few times.
for _ in 1 2 3 4 5 6; do
    sleep 0.5
    import -window root -depth 8 "$work/screen.ppm"
    if /usr/bin/python3 "$work/compare.py" "$work/screen.ppm" "$work/skin.ppm" "$X" "$Y" \
        > "$work/result.txt"; then
        cat "$work/result.txt"
        exit 0
    fi
done
cat "$work/result.txt"
exit 1
