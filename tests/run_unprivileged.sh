#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program as the unprivileged user nobody when the suite runs as root, and
# fails if the test was skipped there. usage: run_unprivileged.sh SETPRIV PROGRAM ARGS...
set -euo pipefail
setpriv=$1
shift
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
# nobody must be able to reach the program; a copy in a fresh folder is. The test's own
# temporary folder may sit below folders only root may enter (a checkout in a private
# folder), so the copy goes into the system's, and is removed when the test ends.
work=$(mktemp -d -p /tmp pelmora-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/"
chmod 755 "$work"
program="$work/$(basename "$1")"
shift
# A temporary folder nobody can write to, inside the test's own.
mkdir -m 1777 "$work/tmp"
out=$("$setpriv" --reuid=nobody --regid=nogroup --clear-groups env TMPDIR="$work/tmp" "$program" "$@" 2>&1) || {
    echo "$out"
    exit 1
}
echo "$out"
if echo "$out" | grep -q "SKIPPED"; then
    echo "the test was skipped as nobody too" >&2
    exit 1
fi
