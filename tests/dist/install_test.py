#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`make install` into a scratch DESTDIR: every file lands where the README's table says, with
the mode a package needs; icons are the size their folder names; and removing what the
install manifest lists (what `make uninstall` does) leaves no file behind.

usage: install_test.py BUILD_DIR PREFIX WITH_WINDOW(ON|OFF) [PHONE_MODULE_DIR]
"""
import gzip
import os
import stat
import struct
import subprocess
import sys
import tempfile

BUILD, PREFIX, WINDOW = sys.argv[1], sys.argv[2], sys.argv[3] in ("ON", "1", "TRUE")
MODULE_DIR = sys.argv[4] if len(sys.argv) > 4 else None  # a build with gammu only
ZSH = "vendor-completions" if PREFIX == "/usr" else "site-functions"
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# (path below the prefix, mode)
EXPECTED = [
    ("bin/pelmora-cli", 0o755),
    ("share/man/man1/pelmora-cli.1.gz", 0o644),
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

results = []


def check(name, fault):
    results.append((name, fault))


with tempfile.TemporaryDirectory() as destdir:
    # The default component, so the build's own install_manifest.txt stays as make install left it.
    p = subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX,
                        "--component", "Unspecified"],
                       env={**os.environ, "DESTDIR": destdir}, capture_output=True, text=True)
    check("cmake --install succeeds", p.returncode and p.stdout + p.stderr)
    root = destdir + PREFIX
    found = sorted(os.path.relpath(os.path.join(d, f), root)
                   for d, _, files in os.walk(destdir) for f in files)
    want = sorted(path for path, _ in EXPECTED)
    check("exactly the files of the table, no more",
          found != want and f"missing {sorted(set(want) - set(found))}, "
                            f"unexpected {sorted(set(found) - set(want))}")
    present = [(path, mode) for path, mode in EXPECTED if os.path.exists(os.path.join(root, path))]
    modes = [f"{path} {stat.S_IMODE(os.stat(os.path.join(root, path)).st_mode):o}"
             for path, mode in present
             if stat.S_IMODE(os.stat(os.path.join(root, path)).st_mode) != mode]
    check("programs are 755, every other file 644", modes and f"wrong: {modes}")
    pages, icons = [], []
    for path, _ in present:
        full = os.path.join(root, path)
        if path.endswith(".1.gz"):
            with gzip.open(full, "rt") as f:
                if ".TH " not in f.read():
                    pages.append(path)
        if path.endswith(".png"):
            size = int(path.split("/")[3].split("x")[0])
            with open(full, "rb") as f:
                width, height = struct.unpack(">II", f.read(24)[16:24])
            if (width, height) != (size, size):
                icons.append(f"{path} is {width}x{height}")
    check("man pages are gzipped man pages", pages and f"not: {pages}")
    check("each icon is the size its folder names", icons and f"wrong: {icons}")
    manifest = os.path.join(BUILD, "install_manifest_Unspecified.txt")
    with open(manifest) as f:
        listed = f.read().splitlines()
    # The manifest names paths without DESTDIR, as make uninstall reads it.
    outside = [path for path in listed if not path.startswith(PREFIX + "/")]
    check("the manifest lists only paths under the prefix", outside and f"outside: {outside}")
    for path in listed:
        if path.startswith(PREFIX + "/") and os.path.exists(destdir + path):
            os.remove(destdir + path)
    left = [os.path.join(d, f) for d, _, files in os.walk(destdir) for f in files]
    check("removing what the manifest lists leaves no file", left and f"left: {left}")
    os.remove(manifest)

failed = [r for r in results if r[1]]
for name, fault in results:
    print(f"{'FAIL' if fault else 'ok'}: {name}")
    if fault:
        print(f"    {fault}")
print(f"{len(results) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
