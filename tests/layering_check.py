#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the layers include one way only: core <- shell (winapi) <- windows <- the
start-up, core <- cli, and core <- phone (core/phone/) <- cli and windows; the picture import
(core/import/) sits beside the core, on it alone, for the tool and the window. Each project
header is spelt with its layer's prefix, and a layer names no header of a layer above it. The
build's include folders refuse the same includes; this names the file and the line, and also
catches relative paths around them."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")

START = {"shell/mMain.h", "shell/mMain.cpp", "shell/main.cpp"}
# What each layer may include, as header prefixes.
ALLOWED = {
    "core": ["core/"],
    "import": ["core/"],
    "phone": ["core/", "core/phone/"],
    "winapi": ["core/", "shell/"],
    "windows": ["core/", "core/phone/", "shell/", "windows/"],
    "start": ["core/", "core/phone/", "shell/", "windows/", "resources/"],
    "cli": ["core/", "core/phone/", "cli/"],
    "resources": ["core/", "resources/"],
}
# Who may use the picture import; the core below it may not.
IMPORT = "core/import/"
IMPORT_USERS = {"import", "windows", "start", "cli"}
# Headers under a layer's prefix that the layer itself may still not name: the phone library
# sits inside core/ but above the core.
FORBIDDEN = {
    "core": ["core/phone/"],
    "import": ["core/phone/"],
    "winapi": ["core/phone/"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path: str):
    if path in START:
        return "start"
    for layer, folder in (("import", IMPORT), ("phone", "core/phone/"), ("core", "core/"),
                          ("winapi", "shell/"), ("windows", "windows/"), ("cli", "cli/"),
                          ("resources", "resources/")):
        if path.startswith(folder):
            return layer
    return None  # tests, benchmarks and tools may use every layer


def main() -> int:
    faults = []
    for file in sorted(root.rglob("*")):
        if file.suffix not in {".h", ".cpp", ".in"} or "build" in file.relative_to(root).parts[0]:
            continue
        path = file.relative_to(root).as_posix()
        layer = layer_of(path)
        text = file.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            where = f"{path}:{number}: \"{header}\""
            if ".." in header.split("/"):
                faults.append(f"{where} reaches around the layers with a relative path")
            elif layer is None:
                continue
            elif header == "shell/mMain.h" and layer != "start":
                faults.append(f"{where}: only the start-up knows mMain")
            elif header.startswith(IMPORT) and layer not in IMPORT_USERS:
                faults.append(f"{where}: the {layer} layer may not include the picture import")
            elif not any(header.startswith(p) for p in ALLOWED[layer]):
                faults.append(f"{where}: the {layer} layer may include only "
                              + ", ".join(ALLOWED[layer]))
            elif any(header.startswith(p) for p in FORBIDDEN.get(layer, [])):
                faults.append(f"{where}: the {layer} layer may not include "
                              + ", ".join(FORBIDDEN[layer]))
        if layer in ("core", "import", "phone") and re.search(r"#\s*include\s*<Q", text):
            faults.append(f"{path}: the core is plain C++ and includes no Qt")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
