#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy over the project's own sources as this platform builds them: the files in the
# compile database, without the generated ones (moc, resources, build settings). Any finding
# fails the run.
# usage: tools/tidy.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
database=$build/compile_commands.json
[ -f "$database" ] || { echo "tidy: no $database; build first (make)" >&2; exit 1; }

mapfile -t files < <(python3 - "$database" "$root" "$build" <<'PY'
import json, os, sys
database, root, build = sys.argv[1:]
seen = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(build + os.sep) or not path.startswith(root + os.sep):
        continue  # generated, or outside the project
    if path not in seen:
        seen.add(path)
        print(path)
PY
)
[ ${#files[@]} -gt 0 ] || { echo "tidy: the compile database lists no project sources" >&2; exit 1; }
echo "clang-tidy on ${#files[@]} files"
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
