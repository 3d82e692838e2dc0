#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times one process putting a picture message for each of 10,000 recipients into gammu-smsd's
# queue (the files backend, as the daemon's own library writes it), side by side with the
# peer that does the same job in one process: python-gammu's gammu.smsd.SMSD(...).InjectSMS
# with the same three parts, a fresh reference for each message. Alternating rounds, each
# into an empty outbox; the best of each and the median of the rounds' ratios.
# usage: bench/smsd_queue.sh [build/bin/pelmora-cli] [recipient count]
set -euo pipefail
cli=$(realpath "${1:-build/bin/pelmora-cli}")
count=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_STATE_HOME="$work/state"

printf 'BM\x8e\x01\0\0\0\0\0\0\x3e\0\0\0\x28\0\0\0\x48\0\0\0\x1c\0\0\0\x01\0\x01\0\0\0\0\0\x50\x01\0\0\x13\x0b\0\0\x13\x0b\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\xff\xff\xff\0' > one.bmp
head -c 336 /dev/urandom >> one.bmp
"$cli" convert -q -o one.smi one.bmp
seq -f '+4479%08g' 1 "$count" > numbers.txt
mkdir -p phone queue
cat > smsdrc <<EOF
[gammu]
device = $work/phone
connection = none
model = dummy

[smsd]
Service = files
InboxPath = $work/queue/
OutboxPath = $work/out/
SentSMSPath = $work/queue/
ErrorSMSPath = $work/queue/
OutboxFormat = detail
EOF
cat > peer.py <<'PY'
import sys

import gammu.smsd

# The stored message's three parts: each record's header and the payload its length gives.
smi = open(sys.argv[2], "rb").read()
parts = []
for r in (16, 192, 368):
    size = smi[r + 24] - 12
    parts.append((bytearray(smi[r + 25:r + 37]), smi[r + 37:r + 37 + size]))
queue = gammu.smsd.SMSD(sys.argv[1])
for k, number in enumerate(open(sys.argv[3]).read().split()):
    message = []
    for header, payload in parts:
        header[9] = k % 256
        message.append({"Number": number, "UDH": {"Type": "UserUDH", "Text": bytes(header)},
                        "Text": payload, "Coding": "8bit", "Class": 1,
                        "SMSC": {"Location": 1}})
    queue.InjectSMS(message)
PY

once() {  # wall time in ns of a command, into an empty outbox
    rm -rf out && mkdir out
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    [ "$(ls out | wc -l)" -eq "$count" ] || { echo "$1 queued $(ls out | wc -l) of $count" >&2; exit 1; }
    echo $(( end - start ))
}
rounds=5
cli_best=999999999999999 peer_best=999999999999999 ratios=()
for _ in $(seq 1 "$rounds"); do
    a=$(once "$cli" send -q --via smsd --smsdrc smsdrc --to-file numbers.txt one.smi)
    b=$(once /usr/bin/python3 peer.py smsdrc one.smi numbers.txt)
    (( a < cli_best )) && cli_best=$a
    (( b < peer_best )) && peer_best=$b
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p")
echo "== $count recipients into gammu-smsd's files queue, one process each =="
awk -v a="$cli_best" -v b="$peer_best" -v n="$count" -v m="$median" \
    -v lo="$(printf '%s\n' "${ratios[@]}" | sort -n | head -1)" \
    -v hi="$(printf '%s\n' "${ratios[@]}" | sort -n | tail -1)" 'BEGIN {
    printf "pelmora-cli send --via smsd  %7.3f s  (%.1f us a recipient, best of %d)\n", a / 1e9, a / n / 1e3, 5
    printf "python-gammu InjectSMS       %7.3f s  (%.1f us a recipient)\n", b / 1e9, b / n / 1e3
    printf "pelmora-cli is %.2fx as fast (median of the rounds; %.2fx to %.2fx)\n", m, lo, hi
}'
