# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private Xvfb display with a magenta root window, for the window checks.
# Source it; it sets DISPLAY and stops the server when the calling script exits.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    # -noreset: the root colour would be lost each time the last client leaves.
    Xvfb ":$n" -screen 0 800x600x24 -noreset -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill $XVFB_PID 2>/dev/null; kill $(jobs -p) 2>/dev/null; true' EXIT
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        xsetroot -solid '#ff00ff' 2>/dev/null && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on :$n" >&2
    return 1
}
