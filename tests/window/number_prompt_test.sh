#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a real X server (Xvfb), F6's number prompt opens centred on the phone that shows (the
# skin's non-cyan part at the window's top-left), not on the window's whole rectangle nor at
# the screen's corner. The phone is gammu's dummy driver, in a home of the test's own.
# usage: number_prompt_test.sh PELMORA
set -euo pipefail
pelmora=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
start_xvfb
trap 'stop_xvfb "$work"' EXIT

mkdir -p "$work/home/phone" "$work/out"
printf '[gammu]\ndevice = %s\nconnection = none\nmodel = dummy\n' "$work/home/phone" \
    > "$work/home/.gammurc"
write_logo_bmp "$work/logo.bmp"
(cd "$work/out" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config exec "$pelmora" \
    "$work/logo.bmp") >"$work/pelmora.log" 2>&1 &
box=$(wait_window '^Pelmora$') || fail "no input box"
press "$box" Return
report=$(wait_window '^Pelmora$' "$box") || fail "no report after the input box"
press "$report" Return
window=$(wait_window '^Pelmora v1\.01$') || fail "the window did not appear"
sleep 0.2

press "$window" F6
prompt=$(wait_window '^Pelmora$' "$box" "$report") || fail "F6 asked for no number"
sleep 0.2
eval "$(xdotool getwindowgeometry --shell "$window")"
phone_x=$((X + 99)) phone_y=$((Y + 137))  # the middle of the skin's phone, x 4-194, y 0-274
eval "$(xdotool getwindowgeometry --shell "$prompt")"
box_x=$((X + WIDTH / 2)) box_y=$((Y + HEIGHT / 2))
off_x=$((box_x - phone_x)) off_y=$((box_y - phone_y))
[ "${off_x#-}" -le 4 ] && [ "${off_y#-}" -le 4 ] ||
    fail "the prompt's middle is at $box_x,$box_y, the phone's at $phone_x,$phone_y"
press "$prompt" Escape
echo "ok: F6's number prompt opens centred on the phone"
