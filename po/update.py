#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Refreshes po/pelmora.pot from the sources and merges it into every po/LL.po.

usage: po/update.py            (run from anywhere; `make po` runs it)
The translatable texts are those passed to Tr, TrN (singular, plural) and N_.
"""
import glob
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO = os.path.join(ROOT, "po")
FOLDERS = ("cli", "core", "shell", "windows", "resources")
KEYWORDS = ("-k", "-kTr", "-kTrN:1,2", "-kN_")


def sources():
    """Every C++ file that may hold a text for people, relative to the checkout, in order."""
    found = []
    for folder in FOLDERS:
        for pattern in ("*.cpp", "*.h"):
            found += glob.glob(os.path.join(folder, "**", pattern), root_dir=ROOT, recursive=True)
    return sorted(found)


def xgettext(output):
    """Writes the template of every marked text to output."""
    subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", *KEYWORDS,
                    "--add-comments=TRANSLATORS:", "--add-location=file", "--package-name=Pelmora",
                    "--no-wrap", "-o", output, *sources()], cwd=ROOT, check=True)


HEAD = """# The texts of Pelmora's programs for people to read, as po/update.py extracts them.
# SPDX-License-Identifier: GPL-3.0-or-later
"""


def settled(pot):
    """The template with the project's own head and no creation date, so that a refresh
    without new texts changes no file."""
    with open(pot, encoding="utf-8") as f:
        lines = f.read().split("\n")
    while lines and lines[0].startswith("#"):
        lines.pop(0)
    lines = [line for line in lines if not line.startswith('"POT-Creation-Date:')]
    with open(pot, "w", encoding="utf-8") as f:
        f.write(HEAD + "\n".join(lines))


def main():
    pot = os.path.join(PO, "pelmora.pot")
    xgettext(pot)
    settled(pot)
    for po in sorted(glob.glob(os.path.join(PO, "*.po"))):
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap",
                        "--add-location=file", po, pot], check=True)
    print(f"po/update.py: {os.path.relpath(pot, ROOT)} and "
          f"{len(glob.glob(os.path.join(PO, '*.po')))} languages refreshed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
