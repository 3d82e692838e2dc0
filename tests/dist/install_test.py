#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`make install` into a scratch DESTDIR, through the script the Makefile runs: every file
lands where the README's table says, with the mode a package needs; icons are the size their
folder names; and `make uninstall` removes every file it wrote and every folder it made,
while the folders and files that were there before stay.

usage: install_test.py BUILD_DIR PREFIX WITH_WINDOW(ON|OFF) [PHONE_MODULE_DIR]
"""
import gzip
import os
import stat
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

BUILD, PREFIX, WINDOW = sys.argv[1], sys.argv[2], sys.argv[3] in ("ON", "1", "TRUE")
MODULE_DIR = sys.argv[4] if len(sys.argv) > 4 else None  # a build with gammu only
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "install-tree.sh")
ZSH = "vendor-completions" if PREFIX == "/usr" else "site-functions"
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# (path below the prefix, mode)
EXPECTED = [
    ("bin/pelmora-cli", 0o755),
    ("share/man/man1/pelmora-cli.1.gz", 0o644),
    ("share/man/ru/man1/pelmora-cli.1.gz", 0o644),
    ("share/locale/ru/LC_MESSAGES/pelmora.mo", 0o644),
    ("share/locale/de/LC_MESSAGES/pelmora.mo", 0o644),
    ("share/bash-completion/completions/pelmora-cli", 0o644),
    (f"share/zsh/{ZSH}/_pelmora-cli", 0o644),
    ("share/doc/pelmora/copyright", 0o644),
    ("share/doc/pelmora/changelog.gz", 0o644),
]
if MODULE_DIR:
    EXPECTED += [(f"{MODULE_DIR}/pelmora-gammu.so", 0o644)]  # loaded, never run
if WINDOW:
    EXPECTED += [
        ("bin/pelmora", 0o755),
        ("share/man/man1/pelmora.1.gz", 0o644),
        ("share/applications/org.pelmora.Pelmora.desktop", 0o644),
        ("share/metainfo/org.pelmora.Pelmora.metainfo.xml", 0o644),
    ] + [(f"share/icons/hicolor/{s}x{s}/apps/org.pelmora.Pelmora.png", 0o644)
         for s in ICON_SIZES]
# What the user had before: an empty folder the install writes into, and another package's file.
BEFORE_FOLDERS = ["bin", "share/doc/other"]
BEFORE_FILES = ["share/doc/other/notes.txt"]


def tree(destdir):
    """Every folder and file under destdir, as paths below it."""
    found = set()
    for d, folders, files in os.walk(destdir):
        found.update(os.path.relpath(os.path.join(d, n), destdir) for n in folders + files)
    return found


def script(action, destdir):
    # The default component, so the build's own install_manifest.txt stays as make install left it.
    return subprocess.run([SCRIPT, action, BUILD, "Unspecified"], capture_output=True, text=True,
                          env={**os.environ, "DESTDIR": destdir})


destdir = checks.folder("pelmora-install-")
root = destdir + PREFIX
for folder in BEFORE_FOLDERS:
    os.makedirs(os.path.join(root, folder))
for file in BEFORE_FILES:
    with open(os.path.join(root, file), "w") as f:
        f.write("kept\n")
before = tree(destdir)
installed = script("install", destdir)


@checks.case("make install succeeds")
def succeeds():
    assert installed.returncode == 0, installed.stdout + installed.stderr


@checks.case("exactly the files of the table, no more")
def layout():
    found = sorted(os.path.relpath(os.path.join(d, f), root)
                   for d, _, files in os.walk(destdir) for f in files
                   if os.path.relpath(os.path.join(d, f), root) not in BEFORE_FILES)
    want = sorted(path for path, _ in EXPECTED)
    assert found == want, (f"missing {sorted(set(want) - set(found))}, "
                           f"unexpected {sorted(set(found) - set(want))}")


@checks.case("programs are 755, every other file 644")
def modes():
    wrong = [f"{path} {stat.S_IMODE(os.stat(os.path.join(root, path)).st_mode):o}"
             for path, mode in EXPECTED if os.path.exists(os.path.join(root, path))
             and stat.S_IMODE(os.stat(os.path.join(root, path)).st_mode) != mode]
    assert not wrong, f"wrong: {wrong}"


@checks.case("man pages are gzipped man pages")
def pages():
    for path, _ in EXPECTED:
        if path.endswith(".1.gz"):
            with gzip.open(os.path.join(root, path), "rt") as f:
                assert ".TH " in f.read(), path


@checks.case("each icon is the size its folder names")
def icons():
    wrong = []
    for path, _ in EXPECTED:
        if path.endswith(".png"):
            size = int(path.split("/")[3].split("x")[0])
            with open(os.path.join(root, path), "rb") as f:
                width, height = struct.unpack(">II", f.read(24)[16:24])
            if (width, height) != (size, size):
                wrong.append(f"{path} is {width}x{height}")
    assert not wrong, wrong


@checks.case("the manifest lists only paths under the prefix")
def manifest():
    with open(os.path.join(BUILD, "install_manifest_Unspecified.txt")) as f:
        outside = [p for p in f.read().splitlines() if not p.startswith(PREFIX + "/")]
    assert not outside, f"outside: {outside}"


# (what is installed before uninstall runs)
for name, installs in (("after one install", 0), ("after the same install twice", 1)):
    def uninstall(installs=installs):
        for _ in range(installs):
            again = script("install", destdir)
            assert again.returncode == 0, again.stdout + again.stderr
        removed = script("uninstall", destdir)
        assert removed.returncode == 0, removed.stdout + removed.stderr
        left = tree(destdir)
        assert left == before, (f"left: {sorted(left - before)}, "
                                f"removed though there before: {sorted(before - left)}")
        if installs == 0:  # installed again for the next row
            assert script("install", destdir).returncode == 0
    checks.check(f"make uninstall removes what install wrote and made, {name}", uninstall)


@checks.case("make uninstall with nothing installed says so")
def nothing():
    p = script("uninstall", destdir)
    assert p.returncode == 1 and "Nothing installed" in p.stdout, p.stdout + p.stderr


checks.finish("install: ")
