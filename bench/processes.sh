#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times whole processes side by side and prints the ratios against cp, the floor for a
# process that reads one small file and writes one:
#   1. pelmora-cli convert of one BMP      vs  cp of that BMP       (hyperfine, 5 rounds of 200)
#   2. pelmora-cli convert -O of 10,000    vs  cp of the 10,000 into a folder (5 rounds, best)
#   3. the same again over the files the last round left, which each replaces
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

# The machine's load drifts (other builds share it), so both sides are measured in
# alternating rounds, and the ratio is taken within each round.
rounds=5
echo "== one file =="
if command -v hyperfine >/dev/null; then
    for r in $(seq 1 "$rounds"); do
        hyperfine -N --warmup 20 --runs 200 --style none --export-json "one-$r.json" \
            "$cli convert -o out.smi one.bmp" "cp one.bmp copy.bmp" >/dev/null 2>&1
    done
    /usr/bin/python3 - one-*.json <<'PY'
import json, statistics, sys
rounds = [json.load(open(f))["results"] for f in sys.argv[1:]]
convert = [r[0]["mean"] for r in rounds]
cp = [r[1]["mean"] for r in rounds]
ratios = sorted(a / b for a, b in zip(convert, cp))
print(f"pelmora-cli convert  {statistics.median(convert) * 1e3:8.3f} ms  (median of {len(rounds)} rounds of 200)")
print(f"cp                   {statistics.median(cp) * 1e3:8.3f} ms")
print(f"ratio                {statistics.median(ratios):8.2f}x  (rounds {ratios[0]:.2f}x to {ratios[-1]:.2f}x)")
PY
else
    echo "hyperfine is not installed; skipped"
fi

once() {  # wall time in ns of a command, into a clean folder (or, with KEEP=1, over the last)
    [ "${KEEP:-0}" = 1 ] || { rm -rf out && mkdir out; }
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( end - start ))
}
batch() {  # the two batches in alternating rounds: the best of each and the median ratio
    local convert_best=999999999999999 cp_best=999999999999999 ratios=() a b median
    for _ in $(seq 1 "$rounds"); do
        a=$(once "$cli" convert -O out in/*.bmp)
        b=$(once cp in/*.bmp out/)
        (( a < convert_best )) && convert_best=$a
        (( b < cp_best )) && cp_best=$b
        ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
    done
    median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
    awk -v a="$convert_best" -v b="$cp_best" -v n="$count" -v m="$median" -v k="$rounds" 'BEGIN {
        printf "pelmora-cli convert -O  %8.1f ms  (%.1f us a file; best of %d)\n", a / 1e6, a / 1e3 / n, k
        printf "cp into a folder        %8.1f ms  (%.1f us a file)\n", b / 1e6, b / 1e3 / n
        printf "ratio                   %8.2fx  (best against best; median of the rounds %.2fx)\n", a / b, m
    }'
}
echo "== $count files into an empty folder =="
batch
# Each output replaced: a temporary file renamed over it, where cp writes into the old file.
echo "== $count files over those of the last run =="
"$cli" convert -O out in/*.bmp >/dev/null  # the .smi files for the first round to replace
KEEP=1 batch
