#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory and time of pelmora-cli preview --auto --fit on the worst of the hostile
# pictures (tests/hostile/hostile_pictures.py), one process each, measured by GNU time.
# A run is cut off after 120 s.
# usage: bench/hostile.sh [build/bin/pelmora-cli]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build/bin/pelmora-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/tests/hostile/hostile_pictures.py" "$work" >/dev/null
printf '%-34s %10s %10s %s\n' picture "peak MB" seconds "exit"
for name in png-72x28-idat-1.8GB.png png-72x28-idat-3.1GB.png png16-rgba-6300x6300.png \
            png16-grey-6300x6300.png hdr-151-bytes.hdr ppm16-6300x6300.ppm \
            jpeg-30000-scans.jpg jpeg-progressive-6000x6000.jpg bmp-rle8-6000x6000-empty.bmp \
            gif-6000x6000-one-pixel.gif bmp-6000x6000-108MB.bmp; do
    status=0
    echo "0 120" > "$work/time"
    timeout -s KILL 120 /usr/bin/time -f '%M %e' -o "$work/time" \
        "$cli" preview --auto --fit "$work/$name" >/dev/null 2>&1 || status=$?
    case "$status" in 1) status="1 (refused)" ;; 137) status="killed after 120 s" ;; 139) status="segfault" ;; esac
    tail -1 "$work/time" | awk -v n="$name" -v s="$status" \
        '{ sub(/^Command terminated by signal 11.*/, "segfault"); printf "%-34s %10.1f %10.2f %s\n", n, $1 / 1024, $2, s }' 
done
