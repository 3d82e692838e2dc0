#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds pelmora-cli for Windows with MinGW-w64, runs it under Wine and checks that it
# writes the same bytes as the Linux build: the portable core and tool, checked without a
# Windows machine. Needs: apt-get install g++-mingw-w64-x86-64-posix wine64
# usage: tools/windows-check.sh [build/bin/pelmora-cli]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=$(realpath "${1:-$root/build/bin/pelmora-cli}")
settings=$root/build/core/BuildSettings.cpp
[ -f "$settings" ] || { echo "build first: make" >&2; exit 1; }
cxx=x86_64-w64-mingw32-g++-posix
cc=x86_64-w64-mingw32-gcc-posix
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# stb_image from Debian's header; the Windows build compiles its implementation itself.
mkdir -p "$work/include/stb"
cp /usr/include/stb/stb_image.h "$work/include/stb/"
printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n' > "$work/stb.c"
"$cc" -O2 -I"$work/include" -c "$work/stb.c" -o "$work/stb.o"
for f in "$root"/core/*.cpp "$settings" "$root"/cli/*.cpp; do
    case "$f" in *Posix.cpp) continue ;; esac
    "$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -I"$root/core" -I"$root/cli" -I"$work/include" \
        -DPELMORA_SERVICE_CENTRE='""' \
        -c "$f" -o "$work/$(basename "$f").o"
done
"$cxx" -static "$work"/*.o -o "$work/pelmora-cli.exe"

export WINEDEBUG=-all WINEPREFIX="$work/wine"
cd "$work"
cp "$root/tests/fuzz/corpus/loader/paint-72x28.bmp" logo.bmp
# A picture whose rows hold 0x0A bytes: binary-mode I/O must keep each one a single byte.
{ head -c 62 logo.bmp; for _ in $(seq 28); do printf '\n\n\n\n\n\n\n\n\n\0\0\0'; done; } > newlines.bmp
status=0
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
exit $status
