#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a make target needs, and only those that are missing.
# Usage: tools/install-deps.sh build|test|bench|fuzz|package|windows|all
set -euo pipefail

build=(g++ make cmake pkg-config qt6-base-dev libgl-dev libpng-dev libjpeg62-turbo-dev libgif-dev libicu-dev libbenchmark-dev fonts-dejavu-core
       libcli11-dev nlohmann-json3-dev libgammu-dev gettext)
test=(clang-format clang-tidy googletest libgtest-dev libgmock-dev python3 python3-gammu gammu xvfb xauth xdotool x11-xserver-utils x11-xkb-utils x11-utils imagemagick valgrind util-linux)
bench=(hyperfine python3 time python3-xlib xvfb python3-gammu)
fuzz=(clang libclang-rt-14-dev libpng-dev libjpeg62-turbo-dev libgif-dev)
# The completion and metadata tests: zsh, and the validators a software centre runs; the
# package test builds the package from the build with CPack (dpkg-deb, dpkg-shlibdeps).
test+=(zsh desktop-file-utils appstream dpkg-dev)
# make package and its check: CPack's DEB generator (dpkg-shlibdeps, file), and the checkers.
package=(dpkg-dev file lintian desktop-file-utils appstream man-db)
# tools/windows-check.sh: the MinGW-w64 cross compiler and Wine to run what it builds.
windows=(g++-mingw-w64-x86-64-posix wine wine64)

wanted=()
for group in "$@"; do
    case "$group" in
        build) wanted+=("${build[@]}") ;;
        test) wanted+=("${build[@]}" "${test[@]}") ;;
        bench) wanted+=("${build[@]}" "${bench[@]}") ;;
        fuzz) wanted+=("${fuzz[@]}") ;;
        package) wanted+=("${build[@]}" "${package[@]}") ;;
        windows) wanted+=("${windows[@]}") ;;
        all) wanted+=("${build[@]}" "${test[@]}" "${bench[@]}" "${fuzz[@]}" "${package[@]}" "${windows[@]}") ;;
        *) echo "install-deps: unknown group '$group' (build, test, bench, fuzz, package, windows, all)" >&2; exit 2 ;;
    esac
done

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Keep only unique names, in their first order.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
cmd="apt-get update && apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Pelmora needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:  sudo sh -c '$cmd'" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
