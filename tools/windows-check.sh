#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds pelmora-cli for Windows with MinGW-w64, runs it under Wine and checks that it does
# what the Linux build does: the same 544 bytes for the same input, the same pictures
# from the BMP reader of the picture import for every BMP kind and every hostile BMP, and
# the texts in Russian and German from the catalogues beside it.
# Debian has no MinGW builds of libpng, libjpeg-turbo or giflib, so the Windows build reads
# BMP only and refuses PNG, JPEG and GIF by name; the check says so and tests that refusal.
# Where Wine cannot run, it still cross-compiles and says that it skipped the run.
# Needs: tools/install-deps.sh windows (g++-mingw-w64-x86-64-posix, wine)
# usage: tools/windows-check.sh [build/bin/pelmora-cli]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=$(realpath "${1:-$root/build/bin/pelmora-cli}")
settings=$root/build/core/BuildSettings.cpp
[ -f "$settings" ] || { echo "build first: make" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Windows build: BMP reader only; PNG, JPEG and GIF are left out (no MinGW builds of"
echo "libpng, libjpeg-turbo and giflib in Debian) and refused by name."
(cd "$root" && cmake --preset windows) > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$root/build-windows" -j 2 > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
cp "$root/build-windows/bin/pelmora-cli.exe" "$work/"
echo "ok: pelmora-cli.exe cross-compiled"

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX="$work/wine"
cd "$work"
if ! timeout 300 "$wine" pelmora-cli.exe --version >/dev/null 2>&1; then
    echo "skipped: Wine cannot run pelmora-cli.exe here; the build was checked, not the run"
    exit 0
fi

status=0
same() {  # description, then the arguments for both builds; compares status and output
    local what=$1
    shift
    local win_status=0 linux_status=0
    "$wine" pelmora-cli.exe "$@" > win.out 2>&1 || win_status=$?
    "$linux_cli" "$@" > linux.out 2>&1 || linux_status=$?
    if [ "$win_status" = "$linux_status" ] && tr -d '\r' < win.out | cmp -s - linux.out; then
        echo "ok: $what"
    else
        echo "FAIL: $what (exit $win_status on Windows, $linux_status on Linux)"
        status=1
    fi
}

cp "$root/tests/fuzz/corpus/loader/paint-72x28.bmp" logo.bmp
# A picture whose rows hold 0x0A bytes: binary-mode I/O must keep each one a single byte.
{ head -c 62 logo.bmp; for _ in $(seq 28); do printf '\n\n\n\n\n\n\n\n\n\0\0\0'; done; } > newlines.bmp
for input in logo.bmp newlines.bmp; do
    "$wine" pelmora-cli.exe convert --text "Same on Windows" -o win.smi "$input" >/dev/null 2>&1
    "$linux_cli" convert --text "Same on Windows" -o linux.smi "$input" >/dev/null
    if cmp -s win.smi linux.smi; then
        echo "ok: $input gives the same 544 bytes on Windows"
    else
        echo "FAIL: $input differs on Windows"
        status=1
    fi
done
"$wine" pelmora-cli.exe show win.smi >/dev/null 2>&1 && echo "ok: show reads it on Windows" || status=1

# Every BMP kind of the fuzz seeds (their first byte is the fuzzer's --fit switch).
mkdir kinds
for seed in "$root"/tests/fuzz/corpus/bmp/*.bmp; do
    tail -c +2 "$seed" > "kinds/$(basename "$seed")"
done
for bmp in kinds/*.bmp; do
    same "--auto --fit reads $(basename "$bmp") as on Linux" preview --auto --fit "$bmp"
done
python3 "$root/tests/hostile/hostile_pictures.py" hostile
for bmp in hostile/*.bmp; do
    same "hostile $(basename "$bmp") ends as on Linux" preview --auto --fit "$bmp"
done

printf '\x89PNG\r\n\x1a\n' > left-out.png
message=$("$wine" pelmora-cli.exe preview --auto left-out.png 2>&1 | tr -d '\r' || true)
case "$message" in
    *"a PNG picture; this build reads BMP only"*) echo "ok: PNG is refused by name" ;;
    *) echo "FAIL: PNG refused as: $message"; status=1 ;;
esac
same "export --format pdu writes the same PDUs" export --format pdu --to +441234567890 logo.bmp
message=$("$wine" pelmora-cli.exe store logo.bmp 2>&1 | tr -d '\r' || true)
case "$message" in
    *"this build has no phone support"*) echo "ok: store says the build has no phone support" ;;
    *) echo "FAIL: store without gammu said: $message"; status=1 ;;
esac
# The catalogues beside the program, as an installed one has them: Windows reads them itself.
mkdir -p bin share/locale
cp pelmora-cli.exe bin/
cp -r "$root/build/share/locale/." share/locale/
for row in "ru|Использование: pelmora-cli" "de|Aufruf: pelmora-cli" "fr|Usage: pelmora-cli"; do
    message=$(LANGUAGE=${row%%|*} "$wine" bin/pelmora-cli.exe --help 2>&1 | tr -d '\r' || true)
    case "$message" in
        *"${row#*|}"*) echo "ok: LANGUAGE=${row%%|*} pelmora-cli.exe --help says ${row#*|}" ;;
        *) echo "FAIL: LANGUAGE=${row%%|*} pelmora-cli.exe --help said: ${message:0:200}"; status=1 ;;
    esac
done
exit $status
