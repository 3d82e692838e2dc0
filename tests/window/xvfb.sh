# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private Xvfb display with a magenta root window, for the window checks.
# Source it; it sets DISPLAY and stops the server when the calling script exits. A script
# with a folder of its own sets: trap 'stop_xvfb "$work"' EXIT.

# The EXIT trap: stops the server and every job the script started, waits for them, then
# removes the folders named. Nothing here may fail: under set -e a failing command ends the
# trap before the folders go.
stop_xvfb() {
    kill "${XVFB_PID:-}" $(jobs -p) 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$@"
}

start_xvfb() {
    local number n
    number=$(mktemp)
    # Xvfb takes a free display itself and writes its number once it accepts clients, so
    # suites running side by side never race for one. -noreset: the root colour would be
    # lost each time the last client leaves.
    Xvfb -displayfd 3 -screen 0 800x600x24 -noreset -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    XVFB_PID=$!
    trap stop_xvfb EXIT
    for _ in $(seq 100); do
        n=$(head -n 1 "$number")
        [ -n "$n" ] && break
        sleep 0.05
    done
    rm -f "$number"
    if [ -z "$n" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        xsetroot -solid '#ff00ff' 2>/dev/null && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on :$n" >&2
    return 1
}

# For the checks that drive the window; they keep the program's output in $work/pelmora.log.
fail() { echo "FAIL: $*"; cat "$work/pelmora.log" 2>/dev/null; exit 1; }
# The id of a shown window whose whole name matches, other than those given; waits up to 10 s.
wait_window() {
    local name=$1 id
    shift
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
            [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
press() {  # focuses the window, then presses the keys as the keyboard would
    xdotool windowfocus --sync "$1"
    shift
    xdotool key --delay 50 "$@"
}
# A 72×28 one-bit BMP at $1.
write_logo_bmp() {
    printf 'BM\x8e\x01\0\0\0\0\0\0\x3e\0\0\0\x28\0\0\0\x48\0\0\0\x1c\0\0\0\x01\0\x01\0\0\0\0\0\x50\x01\0\0\x13\x0b\0\0\x13\x0b\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\xff\xff\xff\0' > "$1"
    head -c 336 /dev/zero >> "$1"
}
