#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The README's commands run as written, from the project's root with the build in build/:
each line of its sh blocks runs in order in a copy of the root (the build's bin folder and
the examples), with a ~/.gammurc naming gammu's dummy phone. Set-up lines (make, sudo,
cmake) are left to the user; a line of another kind fails until it is run here or named
as set-up. The quick start stays two commands, and the examples are what they say.

usage: readme_test.py SOURCE_DIR BIN_DIR WITH_PHONE(ON|OFF)
"""
import os
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

SOURCE, BIN, PHONE = sys.argv[1], sys.argv[2], sys.argv[3] in ("ON", "1", "TRUE")
SET_UP = ("make ", "sudo ", "cmake ")
RUN = ("build/bin/pelmora-cli ", "mkdir ", "LANGUAGE=ru build/bin/pelmora-cli ",
       "LANGUAGE=de build/bin/pelmora-cli ")
PHONE_COMMANDS = ("build/bin/pelmora-cli store ", "build/bin/pelmora-cli send ",
                  "build/bin/pelmora-cli fetch ")

with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
    README = f.read()
BLOCKS = re.findall(r"^```sh\n(.*?)^```$", README, re.M | re.S)
LINES = [line for block in BLOCKS for line in block.splitlines() if line.strip()]

root = checks.folder("pelmora-readme-")
os.makedirs(os.path.join(root, "build"))
os.symlink(BIN, os.path.join(root, "build", "bin"))
shutil.copytree(os.path.join(SOURCE, "examples"), os.path.join(root, "examples"))
home, phone = os.path.join(root, "home"), os.path.join(root, "phone")
os.makedirs(home)
os.makedirs(phone)
with open(os.path.join(home, ".gammurc"), "w") as f:
    f.write(f"[gammu]\nmodel = dummy\nconnection = none\ndevice = {phone}\n")
ENV = {k: v for k, v in os.environ.items() if k != "XDG_CONFIG_HOME"}
ENV["HOME"] = home


@checks.case("the quick start is make run and make test, nothing else")
def quick_start():
    commands = [line.split("#")[0].strip() for line in BLOCKS[0].splitlines() if line.strip()]
    assert commands == ["make run", "make test"], commands


for line in LINES:
    def runs(line=line):
        assert line.startswith(RUN), "neither run here nor set-up: add it to RUN or SET_UP"
        p = subprocess.run(["bash", "-c", line], cwd=root, env=ENV, capture_output=True,
                           text=True, timeout=60)
        assert p.returncode == 0, f"exit {p.returncode}: {p.stderr}{p.stdout}"
    if not line.startswith(SET_UP) and (PHONE or not line.startswith(PHONE_COMMANDS)):
        checks.check(f"runs: {line.split('  #')[0].strip()}", runs)


@checks.case("what the README stores reaches the phone")
def reached():
    if not PHONE:
        return
    stored = sum(len(files) for _, _, files in os.walk(os.path.join(phone, "sms")))
    # Four messages of three parts each (the dummy phone keeps no copy of what it sends).
    assert stored == 12, f"{stored} records in the phone"


def header(path):
    with open(os.path.join(SOURCE, "examples", path), "rb") as f:
        return f.read()


@checks.case("examples/logo.bmp is a 72x28 one-bit bitmap as Paint saves it")
def paint_bitmap():
    data = header("logo.bmp")
    width, height, planes, bits = struct.unpack("<iiHH", data[18:30])
    assert data[:2] == b"BM" and len(data) == 62 + 336, len(data)
    assert (width, height, planes, bits) == (72, 28, 1, 1), (width, height, planes, bits)
    assert data[54:62] == b"\0\0\0\0\xff\xff\xff\0", "black first in the palette"


@checks.case("examples/photo.png is a colour picture larger than the screen")
def photo():
    data = header("photo.png")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and width > 72 and height > 28, (width, height)
    assert colour in (2, 6) and depth == 8, (colour, depth)


@checks.case("examples/hello.smi is what the build writes from examples/logo.bmp")
def stored():
    out = os.path.join(root, "hello-again.smi")
    p = subprocess.run([os.path.join(BIN, "pelmora-cli"), "convert", "-q", "--text",
                        "See you at 8", "-o", out, os.path.join(SOURCE, "examples", "logo.bmp")],
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    with open(out, "rb") as f:
        assert f.read() == header("hello.smi"), "the bytes differ"


checks.finish("README: ")
