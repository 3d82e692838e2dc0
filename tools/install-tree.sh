#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make install and make uninstall. install puts a build into $DESTDIR and its prefix, and
# records beside CMake's install manifest the folders it made; uninstall removes the files
# the manifest lists, then those folders that are left empty, never one that was there before.
# usage: tools/install-tree.sh install|uninstall BUILD_DIR [COMPONENT]
set -euo pipefail
action=$1
build=$2
component=${3:-}
suffix=${component:+_$component}
manifest=$build/install_manifest$suffix.txt
folders=$build/install_folders$suffix.txt
destdir=${DESTDIR:-}

case $action in
install)
    # A staging install first says which folders the install makes: those not there yet.
    stage=$(mktemp -d "$build/install-stage.XXXXXX")
    trap 'rm -rf "$stage" "$stage.folders"' EXIT
    DESTDIR=$stage cmake --install "$build" ${component:+--component "$component"} > /dev/null
    {
        [ ! -f "$folders" ] || cat "$folders"
        (cd "$stage" && find . -mindepth 1 -type d) | sed 's|^\.||' | while IFS= read -r folder; do
            [ -d "$destdir$folder" ] || printf '%s\n' "$folder"
        done
    } | sort -u > "$stage.folders"
    DESTDIR=$destdir cmake --install "$build" ${component:+--component "$component"}
    mv "$stage.folders" "$folders"
    ;;
uninstall)
    if [ ! -f "$manifest" ]; then
        echo "Nothing installed from $build/ (no $(basename "$manifest"))."
        exit 1
    fi
    sed "s|^|$destdir|" "$manifest" | tr '\n' '\0' | xargs -0 -r rm -fv
    if [ -f "$folders" ]; then
        # Deepest first, so that a folder emptied by removing its own folders goes too.
        sort -r "$folders" | while IFS= read -r folder; do
            if [ -d "$destdir$folder" ] && [ -z "$(ls -A "$destdir$folder")" ]; then
                rmdir -v "$destdir$folder"
            fi
        done
        rm "$folders"
    fi
    rm "$manifest"
    ;;
*)
    echo "usage: tools/install-tree.sh install|uninstall BUILD_DIR [COMPONENT]" >&2
    exit 2
    ;;
esac
