#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a make target needs, and only those that are missing.
# Usage: tools/install-deps.sh build|test|bench|fuzz|package|windows|all
# windows also makes ready the Debian source packages the Windows build cross-builds: a
# deb-src entry beside the system's deb one (added once), and the sources downloaded into
# build-windows/sources, where CMake finds them and CI keeps them for its run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build=(g++ make cmake pkg-config qt6-base-dev libgl-dev libpng-dev libjpeg62-turbo-dev libgif-dev libicu-dev libbenchmark-dev fonts-dejavu-core
       libcli11-dev nlohmann-json3-dev libgammu-dev libcurl4-openssl-dev gettext)
test=(clang-format clang-tidy googletest libgtest-dev libgmock-dev python3 python3-gammu gammu xvfb xauth xdotool x11-xserver-utils x11-xkb-utils x11-utils imagemagick valgrind util-linux)
bench=(hyperfine python3 time python3-xlib xvfb python3-gammu)
fuzz=(clang libclang-rt-14-dev libpng-dev libjpeg62-turbo-dev libgif-dev)
# The Kannel checks: bearerbox and smsbox, fakesmsc (kannel-extras) in place of an SMSC, and
# openssl for a certificate that must be refused.
test+=(kannel kannel-extras openssl)
# The completion and metadata tests: zsh, and the validators a software centre runs; the
# package test builds the package from the build with CPack (dpkg-deb, dpkg-shlibdeps).
test+=(zsh desktop-file-utils appstream dpkg-dev)
# make package and its check: CPack's DEB generator (dpkg-shlibdeps, file), and the checkers.
package=(dpkg-dev file lintian desktop-file-utils appstream man-db)
# The gateway checks: gammu-smsd, and a PostgreSQL server they start for its SQL queue.
test+=(gammu-smsd postgresql postgresql-client)
bench+=(gammu-smsd python3-gammu)
# make windows: the MinGW-w64 cross compiler, dpkg-source to unpack the libraries' sources
# and NSIS for the installer; make windows-check: Wine to run what it builds.
windows=(make cmake g++-mingw-w64-x86-64-posix dpkg-dev nsis wine wine64 python3)
# The picture libraries and ICU of the Windows build, as Debian's source packages.
windows_sources=(zlib libpng1.6 libjpeg-turbo giflib icu)
# The Windows phone check reads what pelmora-cli.exe stored back through python-gammu. gammu's
# source is fetched by the Windows build itself (cmake/windows/Gammu.cmake): apt-get source
# fails on it where the mirror lacks its Debian part, of which the build uses nothing.
windows+=(python3-gammu)
# The window's checks under Wine: a private X server, xdotool to drive the window, ImageMagick
# for its screenshots; pefile reads the programs' version resource, icon, skin and manifest.
# Wine's own fonts (System, Terminal, MS Sans Serif) by name, as a machine that leaves out
# recommended packages would go without them.
windows+=(xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick python3-pefile fonts-wine)

wanted=()
sources=()
for group in "$@"; do
    case "$group" in
        build) wanted+=("${build[@]}") ;;
        test) wanted+=("${build[@]}" "${test[@]}") ;;
        bench) wanted+=("${build[@]}" "${bench[@]}") ;;
        fuzz) wanted+=("${fuzz[@]}") ;;
        package) wanted+=("${build[@]}" "${package[@]}") ;;
        windows) wanted+=("${windows[@]}"); sources=("${windows_sources[@]}") ;;
        all) wanted+=("${build[@]}" "${test[@]}" "${bench[@]}" "${fuzz[@]}" "${package[@]}" "${windows[@]}")
             sources=("${windows_sources[@]}") ;;
        *) echo "install-deps: unknown group '$group' (build, test, bench, fuzz, package, windows, all)" >&2; exit 2 ;;
    esac
done

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$pkg")
done

# The source packages not yet downloaded (a .dsc of each name in the cache).
cache=$root/build-windows/sources
missing_sources=()
for pkg in "${sources[@]}"; do
    compgen -G "$cache/${pkg}_*.dsc" > /dev/null || missing_sources+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_sources[@]} -eq 0 ] && exit 0

# Keep only unique names, in their first order.
if [ ${#missing[@]} -gt 0 ]; then
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
fi
list=/etc/apt/sources.list.d/debian.sources
# deb-src beside every deb stanza of the system's list, once: the same stanza, other type.
has_deb_src() { grep -qs '^Types:.*deb-src' "$list"; }
if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -gt 0 ]; then
        cmd="apt-get update && apt-get install -y ${missing[*]}"
        echo "Pelmora needs these Debian packages: ${missing[*]}" >&2
        echo "Install them with:  sudo sh -c '$cmd'" >&2
        exit 1
    fi
    if ! has_deb_src; then
        echo "The Windows build needs Debian's source packages: add a Types: deb-src stanza" >&2
        echo "beside the deb one in $list (run this script as root), then apt-get update." >&2
        exit 1
    fi
else
    export DEBIAN_FRONTEND=noninteractive
    if [ ${#missing_sources[@]} -gt 0 ] && ! has_deb_src; then
        echo "Adding deb-src to $list"
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types: deb(\n|$)/ { print; sub(/Types: deb/, "Types: deb-src"); print }' \
            "$list" > "$list.pelmora" && mv "$list.pelmora" "$list"
        apt-get update -qq
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}"
    fi
fi
if [ ${#missing_sources[@]} -gt 0 ]; then
    echo "Downloading Debian's sources of ${missing_sources[*]} into $cache"
    mkdir -p "$cache"
    # apt's download user cannot write into a root's checkout: root downloads them itself.
    as=()
    [ "$(id -u)" -ne 0 ] || as=(-o APT::Sandbox::User=root)
    (cd "$cache" && apt-get source --download-only -qq "${as[@]}" "${missing_sources[@]}")
fi
