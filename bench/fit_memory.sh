#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory and time of pelmora-cli preview --auto --fit on large pictures, one
# process each, side by side with cat FILE > /dev/null, the floor for a process that reads
# the whole file; GNU time measures both. The goal: at most 16 MiB for any picture. The
# pictures are made on the spot: 6000×6000 (36 of the 40 million pixels the tool reads) as
# a 24-bit BMP and as an RGB PNG of noise, 108 MB each; 4000×4000 as both, 48 MB each (under
# the 64 MiB a whole-file read allows, so that builds which read whole compare); and a
# 5000×20 RGBA PNG of 16 bits a channel (wide rows).
# usage: bench/fit_memory.sh [build/bin/pelmora-cli] [more pelmora-cli builds to compare]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clis=("$(realpath "${1:-$root/build/bin/pelmora-cli}")")
for other in "${@:2}"; do clis+=("$(realpath "$other")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, struct, sys, zlib
work = sys.argv[1]
w = h = 6000
# A ramp across each row, XORed with one down the picture: every row differs.
def bmp(path, w, h):
    ramp = bytes(v for x in range(w) for v in [x * 255 // w] * 3)
    stride = w * 3
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + stride * h, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, stride * h, 2835, 2835, 0, 0))
        for y in range(h):
            f.write(ramp.translate(bytes(i ^ (y * 255 // h) for i in range(256))))
bmp(f"{work}/large.bmp", w, h)
bmp(f"{work}/medium.bmp", 4000, 4000)
def png(path, width, height, depth, colour, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    c = zlib.compressobj(1)
    idat = b"".join(c.compress(b"\0" + r) for r in rows) + c.flush()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)))
        f.write(chunk(b"IDAT", idat) + chunk(b"IEND", b""))
# Noise does not compress: the PNG is as large as its pixels.
png(f"{work}/large.png", w, h, 8, 2, (os.urandom(w * 3) for y in range(h)))
png(f"{work}/medium.png", 4000, 4000, 8, 2, (os.urandom(4000 * 3) for y in range(4000)))
wide = 5000
png(f"{work}/wide16.png", wide, 20, 16, 6,
    (bytes((x * 7 + y) & 0xFF for x in range(wide * 8)) for y in range(20)))
PY

measure() {  # prints "peak-MiB seconds exit"
    local status=0
    /usr/bin/time -f '%M %e' -o "$work/time" "$@" >/dev/null 2>&1 || status=$?
    tail -1 "$work/time" | awk -v s="$status" '{ printf "%8.1f %8.2f %5s", $1 / 1024, $2, s }'
}

for i in "${!clis[@]}"; do echo "pelmora-cli $((i + 1)): ${clis[$i]}"; done
printf '%-12s %8s | %-23s' picture "file MB" "cat: peak MiB, s, exit"
for i in "${!clis[@]}"; do printf ' | %-23s' "pelmora-cli $((i + 1)): peak, s, exit"; done
echo
for name in large.bmp medium.bmp large.png medium.png wide16.png; do
    file="$work/$name"
    cat "$file" >/dev/null  # in the page cache for every run alike
    printf '%-12s %8.1f | %s' "$name" "$(($(stat -c %s "$file") / 1000000))" \
        "$(measure cat "$file")"
    for cli in "${clis[@]}"; do printf ' | %s' "$(measure "$cli" preview --auto --fit "$file")"; done
    echo
done
