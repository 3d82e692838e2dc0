#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a real X server (Xvfb), Cyrillic answered in the start-up input box and typed into the
# text box goes into the Unicode text item; Ctrl+L turns it into Latin letters, which F4 writes
# as ISO-8859-1, and Ctrl+Z brings the Cyrillic back. Each file is read with pelmora-cli show.
# usage: unicode_text_test.sh PELMORA PELMORA_CLI
set -euo pipefail
pelmora=$(realpath "$1")
cli=$(realpath "$2")
work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
start_xvfb
trap 'stop_xvfb "$work"' EXIT

write_logo_bmp "$work/logo.bmp"
mkdir "$work/out"
seen=()  # the boxes already answered, which a new report must not be taken for

# Answers the report F4 (or the start-up) shows, then checks the one file it wrote: its text
# item's encoding and text, the signature left out.
written() {
    local encoding=$1 text=$2 report json
    report=$(wait_window '^Pelmora$' "${seen[@]}") || fail "no report of a written file"
    seen+=("$report")
    json=$(ls "$work"/out/*-out.smi) || fail "no file written"
    "$cli" show --json "$json" > "$work/shown.json"
    rm "$work"/out/*-out.smi
    /usr/bin/python3 - "$work/shown.json" "$encoding" "$text" <<'PY' || fail "the file is not $encoding \"$text\": $(cat "$work/shown.json")"
import json, sys
shown = json.load(open(sys.argv[1], encoding="utf-8"))
text = shown["text"].rsplit(" /", 1)[0]
sys.exit(0 if shown["valid"] and shown["encoding"] == sys.argv[2] and text == sys.argv[3] else 1)
PY
    press "$report" Return
}

(cd "$work/out" && exec "$pelmora" "$work/logo.bmp") >"$work/pelmora.log" 2>&1 &
box=$(wait_window '^Pelmora$') || fail "no input box"
seen+=("$box")
xdotool windowfocus --sync "$box"
xdotool type --delay 50 'Привет'
press "$box" Return
written ucs2 'Привет'
window=$(wait_window '^Pelmora v1\.01$') || fail "the window did not appear"

# The text box shown and clicked into (at 50, 100, clear of the previews); more typed at its end.
press "$window" ctrl+t
xdotool mousemove --window "$window" 50 100 click 1
sleep 0.1
press "$window" ctrl+End
xdotool type --delay 50 ', мир'
press "$window" F4
written ucs2 'Привет, мир'

sleep 0.2
press "$window" ctrl+l F4
written latin1 'Privet, mir'

sleep 0.2
press "$window" ctrl+z F4
written ucs2 'Привет, мир'
echo "ok: Cyrillic kept in the Unicode item, Ctrl+L gives Latin letters, Ctrl+Z brings it back"
