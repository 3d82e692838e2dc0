#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# valgrind memcheck over pelmora-cli's commands on the test fixtures: any error, or any
# leak, fails. usage: tests/memcheck.sh build/bin/pelmora-cli
set -euo pipefail
cli=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root"/tests/fuzz/corpus/loader/paint-72x28.bmp logo.bmp
for f in "$root"/tests/fuzz/corpus/import/*; do
    tail -c +2 "$f" > "picture.${f##*.}"  # the corpus files start with a flag byte
done
mkdir out

memcheck() {
    echo "== pelmora-cli $*"
    valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=definite,indirect "$cli" "$@" > /dev/null
}
status=0
run() {
    local rc=0
    memcheck "$@" || rc=$?
    if [ "$rc" -eq 99 ]; then status=1; fi
}
run convert --text "Memory check" -o out/logo.smi logo.bmp
run convert -O out logo.bmp missing.bmp
run convert --auto -O out picture.png picture.gif picture.jpg picture.bmp3
run convert --auto --fit -o out/fit.smi picture.png
run preview logo.bmp
run preview --auto --fit picture.jpg
run show out/logo.smi
run show --json out/logo.smi
head -c 300 out/logo.smi > short.smi
run show short.smi
run convert --encoding latin1 --text "5 €" logo.bmp
run convert --text "Привет, мир" -o out/unicode.smi logo.bmp
run show --json out/unicode.smi
[ $status -eq 0 ] && echo "memcheck: clean" || echo "memcheck: errors above"
exit $status
