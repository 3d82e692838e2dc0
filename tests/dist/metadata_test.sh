#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the metainfo as a software centre checks them: desktop-file-validate
# without a single hint, appstreamcli validate --no-net without an error or a warning.
# usage: metadata_test.sh DESKTOP_FILE METAINFO_FILE
set -u
desktop=$1 metainfo=$2
failed=0
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    echo "ok: desktop-file-validate $(basename "$desktop")"
else
    echo "FAIL: desktop-file-validate $(basename "$desktop")"; echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
fi
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1) && ! grep -q '^[EW]:' <<< "$out"; then
    echo "ok: appstreamcli validate --no-net $(basename "$metainfo")"
else
    echo "FAIL: appstreamcli validate --no-net $(basename "$metainfo")"; echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
fi
echo "$((2 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
