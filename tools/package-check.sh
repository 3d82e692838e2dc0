#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs build/pelmora_*.deb with apt as a user would, checks the installed programs, manual
# pages and metadata, runs lintian, then purges the package and checks it left nothing under
# /usr. As root (CI); `make package-check` builds the package first.
# usage: tools/package-check.sh [build/pelmora_VERSION_ARCH.deb]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" package

shopt -s nullglob
debs=("${1:-}")
[ -n "${debs[0]}" ] || debs=("$root"/build/pelmora_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package-check: want one build/pelmora_*.deb, found ${#debs[@]}; run make package" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
work=$(mktemp -d)
failures=0
check() {  # check WHAT COMMAND...: runs the command, prints ok or FAIL with its output
    local what=$1
    shift
    if "$@" > "$work/out" 2>&1; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}
cleanup() {
    dpkg-query -W pelmora > /dev/null 2>&1 && apt-get remove --purge -y -qq pelmora > /dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

echo "== lintian $(basename "$deb")"
# lintian leaves its own scratch files in TMPDIR: in ours, they go with it.
TMPDIR="$work" lintian --fail-on error --display-info "$deb" | tee "$work/lintian"
echo "ok: lintian reports no errors ($(grep -c '^W:' "$work/lintian" || true) warnings)"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" > "$work/apt" 2>&1 || { cat "$work/apt"; exit 1; }
version=$(dpkg-query -W -f='${Version}' pelmora)
dpkg-query -L pelmora | sort > "$work/files"
echo "== installed pelmora $version: $(wc -l < "$work/files") paths"

cd "$work"
cp "$root/examples/logo.bmp" logo.bmp
check "the package sits in comm and recommends gammu, bash-completion and qt6-wayland" \
    sh -c 'dpkg-query -W -f="\${Section}\n\${Recommends}\n" pelmora | tee /dev/stderr |
           tr -s ", " "\n" | grep -cxE "comm|gammu|bash-completion|qt6-wayland" | grep -qx 4'
check "/usr/bin/pelmora-cli --version names $version and the licence" \
    sh -c '/usr/bin/pelmora-cli --version | tee /dev/stderr | head -1 | grep -qx "pelmora-cli $0" &&
           /usr/bin/pelmora-cli --version | grep -q GPL-3.0-or-later' "$version"
check "/usr/bin/pelmora-cli converts a bitmap into 544 bytes" \
    sh -c '/usr/bin/pelmora-cli convert --text "From the package" -o out.smi logo.bmp &&
           [ "$(stat -c %s out.smi)" = 544 ] && /usr/bin/pelmora-cli show out.smi'
# gammu's dummy driver keeps the phone's messages as files in a folder.
mkdir phone
printf '[gammu]\nmodel = dummy\nconnection = none\ndevice = %s\n' "$work/phone" > gammurc
check "/usr/bin/pelmora-cli stores into a phone through the installed phone module" \
    sh -c '/usr/bin/pelmora-cli store --gammurc gammurc logo.bmp 2>&1 | tee /dev/stderr |
           grep -q "part 3 of 3 stored"'
check "/usr/bin/pelmora --help and --version work without a display" \
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    sh -c '/usr/bin/pelmora --help | grep -q "Usage: pelmora" &&
           /usr/bin/pelmora --version | head -1 | grep -qx "Pelmora $0"' "$version"
for page in pelmora pelmora-cli; do
    check "man -w $page finds the installed page" sh -c 'man -w "$0" | grep -qx "/usr/share/man/man1/$0.1.gz"' "$page"
    check "man $page renders without warnings" sh -c '! MANWIDTH=80 man --warnings "$0" 2>&1 >/dev/null | grep .' "$page"
done
check "man -L ru finds the Russian pelmora-cli page and renders it without warnings" \
    sh -c 'man -L ru -w pelmora-cli | grep -qx /usr/share/man/ru/man1/pelmora-cli.1.gz &&
           ! MANWIDTH=80 man -L ru --warnings pelmora-cli 2>&1 >/dev/null | grep .'
check "LANGUAGE=ru and LANGUAGE=de /usr/bin/pelmora-cli --help speak Russian and German" \
    sh -c 'LANGUAGE=ru /usr/bin/pelmora-cli --help | grep -q "^Использование: pelmora-cli" &&
           LANGUAGE=de /usr/bin/pelmora-cli --help | grep -q "^Aufruf: pelmora-cli"'
check "the desktop entry names the window's class" \
    grep -qx "StartupWMClass=Pelmora" /usr/share/applications/org.pelmora.Pelmora.desktop
check "desktop-file-validate: the desktop entry, no hints" \
    sh -c '! desktop-file-validate /usr/share/applications/org.pelmora.Pelmora.desktop | grep .'
check "appstreamcli validate --no-net: the metainfo, no errors or warnings" \
    sh -c 'appstreamcli validate --no-net /usr/share/metainfo/org.pelmora.Pelmora.metainfo.xml > v.log;
           status=$?; cat v.log; [ $status -eq 0 ] && ! grep -q "^[EW]:" v.log'
check "the bash completion is where bash-completion loads it" \
    test -f /usr/share/bash-completion/completions/pelmora-cli
check "the zsh completion is in Debian's zsh fpath" \
    test -f /usr/share/zsh/vendor-completions/_pelmora-cli
check "the copyright file is machine-readable and names the GPL" \
    sh -c 'head -1 /usr/share/doc/pelmora/copyright | grep -q copyright-format/1.0 &&
           grep -q "^License: GPL-3+" /usr/share/doc/pelmora/copyright'

apt-get remove --purge -y -qq pelmora > "$work/apt" 2>&1 || { cat "$work/apt"; exit 1; }
check "apt-get remove --purge leaves none of the package's files" \
    sh -c 'while read -r path; do [ -d "$path" ] || [ ! -e "$path" ] || { echo "left: $path"; exit 1; }; done < "$0"' "$work/files"
check "nothing named pelmora is left under /usr" \
    sh -c '! find /usr -path /usr/local -prune -o -iname "*pelmora*" -print | grep .'

echo "package-check: $failures failed"
[ "$failures" -eq 0 ]
