#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times whole processes side by side and prints the ratios against cp, the floor for a
# process that reads one small file and writes one:
#   1. pelmora-cli convert of one BMP      vs  cp of that BMP       (hyperfine, many runs)
#   2. pelmora-cli convert -O of 10,000    vs  cp of the 10,000 into a folder (best of 5)
# usage: bench/processes.sh [build/bin/pelmora-cli] [file count]
set -euo pipefail
cli=$(realpath "${1:-build/bin/pelmora-cli}")
count=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One 72×28 one-bit BMP (62-byte header, 336 bytes of rows), copied count times.
printf 'BM\x8e\x01\0\0\0\0\0\0\x3e\0\0\0\x28\0\0\0\x48\0\0\0\x1c\0\0\0\x01\0\x01\0\0\0\0\0\x50\x01\0\0\x13\x0b\0\0\x13\x0b\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\xff\xff\xff\0' > one.bmp
head -c 336 /dev/urandom >> one.bmp
mkdir in
for i in $(seq -w 1 "$count"); do cp one.bmp "in/p$i.bmp"; done

echo "== one file =="
if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 50 --runs 500 --style none --export-json one.json \
        "$cli convert -o out.smi one.bmp" "cp one.bmp copy.bmp" >/dev/null
    /usr/bin/python3 - one.json <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
convert, cp = r[0]["mean"], r[1]["mean"]
print(f"pelmora-cli convert  {convert * 1e3:8.3f} ms")
print(f"cp                   {cp * 1e3:8.3f} ms")
print(f"ratio                {convert / cp:8.2f}x")
PY
else
    echo "hyperfine is not installed; skipped"
fi

best() {  # best wall time in seconds of 5 runs of a command, after a clean folder each
    local t best=999999999999999
    for _ in 1 2 3 4 5; do
        rm -rf out && mkdir out
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        t=$(( end - start ))
        (( t < best )) && best=$t
    done
    echo "$best"
}
echo "== $count files =="
convert_ns=$(best "$cli" convert -O out in/*.bmp)
cp_ns=$(best cp in/*.bmp out/)
awk -v a="$convert_ns" -v b="$cp_ns" -v n="$count" 'BEGIN {
    printf "pelmora-cli convert -O  %8.1f ms  (%.1f us a file)\n", a / 1e6, a / 1e3 / n
    printf "cp into a folder        %8.1f ms  (%.1f us a file)\n", b / 1e6, b / 1e3 / n
    printf "ratio                   %8.2fx\n", a / b
}'
