#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What pelmora-cli loads: a conversion of a BMP starts from the C library alone, with the C++
runtime and the picture decoders inside the program.

usage: loading_test.py PELMORA_CLI
"""
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI = sys.argv[1]
tmp = tempfile.mkdtemp(prefix="pelmora-loading-test-")
atexit.register(shutil.rmtree, tmp, True)
open(os.path.join(tmp, "a.bmp"), "wb").write(checks.paint_bmp(checks.wedge_picture()))
NEVER = ("libstdc++", "libgcc_s", "libpng", "libz.", "libjpeg", "libgif")


def loaded(*args):
    """The shared objects the dynamic loader initialised for a run, by file name."""
    env = {**os.environ, "HOME": tmp, "LD_DEBUG": "libs", "LD_DEBUG_OUTPUT": os.path.join(tmp, "ld")}
    p = subprocess.run([CLI, *args], cwd=tmp, env=env, capture_output=True, timeout=20)
    names = set()
    for log in [f for f in os.listdir(tmp) if f.startswith("ld.")]:
        names |= {os.path.basename(m) for m in
                  re.findall(r"calling init: (\S+)", open(os.path.join(tmp, log)).read())}
        os.remove(os.path.join(tmp, log))
    return p.returncode, names, p.stderr.decode()


@checks.case("a BMP's conversion maps neither the C++ runtime nor a decoder")
def _():
    code, names, err = loaded("convert", "-o", "a.smi", "a.bmp")
    assert code == 0, err
    assert "libc.so.6" in names, names  # the log was read
    assert not [n for n in names if n.startswith(NEVER)], sorted(names)



@checks.case("a Unicode text maps no ICU; --transliterate loads it when it is used")
def _():
    code, names, err = loaded("convert", "--text", "Привет, мир", "-o", "u.smi", "a.bmp")
    assert code == 0, err
    assert "libc.so.6" in names and not [n for n in names if n.startswith("libicu")], sorted(names)
    code, names, err = loaded("convert", "--transliterate", "--text", "мир", "-o", "t.smi", "a.bmp")
    assert code == 0, err
    assert [n for n in names if n.startswith("libicui18n")], sorted(names)


checks.finish()
