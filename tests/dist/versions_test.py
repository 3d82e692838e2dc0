#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One version everywhere: both programs' --version, the man pages' footers, the metainfo's
release and the package changelog all say the CMake project version.

usage: versions_test.py VERSION WHAT=PATH...
  WHAT is cli or window (a program), man (a man page), metainfo, or changelog.
"""
import re
import subprocess
import sys

VERSION = sys.argv[1]
V = re.escape(VERSION)

def run(program):
    return subprocess.run([program, "--version"], capture_output=True, text=True,
                          timeout=20).stdout


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# kind: (what it is, how its text is got, where its version line starts, what that line says)
READERS = {
    "cli": ("pelmora-cli --version", run, "", rf"pelmora-cli {V}"),
    "window": ("pelmora --version", run, "", rf"Pelmora {V}"),
    "man": ("the man page's footer", read, ".TH ", rf'\.TH \S+ 1 "[0-9-]+" "Pelmora {V}" .*'),
    "metainfo": ("the metainfo's newest release", read, "<release ",
                 rf'<release version="{V}" date="[0-9]{{4}}-[0-9]{{2}}-[0-9]{{2}}"/>'),
    "changelog": ("the changelog's newest entry", read, "", rf"pelmora \({V}\) .*"),
}

results = []
for arg in sys.argv[2:]:
    kind, path = arg.split("=", 1)
    what, get, start, pattern = READERS[kind]
    text = get(path)
    lines = [l.strip() for l in text.splitlines() if l.strip().startswith(start)]
    first = lines[0] if lines else "(no version line)"
    ok = re.fullmatch(pattern, first) is not None
    results.append((f"{what} ({path.rsplit('/', 1)[-1]}) says {VERSION}",
                    None if ok else f"found: {first}"))
    if kind in ("cli", "window"):
        ok = "GPL-3.0-or-later" in text
        results.append((f"{what} names the licence", None if ok else f"found: {text!r}"))

failed = [r for r in results if r[1]]
for name, fault in results:
    print(f"{'FAIL' if fault else 'ok'}: {name}")
    if fault:
        print("    " + fault)
print(f"{len(results) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
