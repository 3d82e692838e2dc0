#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One version everywhere: both programs' --version, the man pages' footers, the metainfo's
release and the package changelog all say the CMake project version.

usage: versions_test.py VERSION WHAT=PATH...
  WHAT is cli or window (a program), man (a man page), metainfo, or changelog.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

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

for arg in sys.argv[2:]:
    kind, path = arg.split("=", 1)
    what, get, start, pattern = READERS[kind]

    def says(get=get, path=path, start=start, pattern=pattern):
        lines = [l.strip() for l in get(path).splitlines() if l.strip().startswith(start)]
        first = lines[0] if lines else "(no version line)"
        assert re.fullmatch(pattern, first), f"found: {first}"
    checks.check(f"{what} ({path.rsplit('/', 1)[-1]}) says {VERSION}", says)
    if kind in ("cli", "window"):
        def licence(path=path):
            text = run(path)
            assert "GPL-3.0-or-later" in text, f"found: {text!r}"
        checks.check(f"{what} names the licence", licence)

checks.finish()
