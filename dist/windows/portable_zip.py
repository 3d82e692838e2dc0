#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The portable zip: the folder's files, its subfolders' too, under its name, each dated as the release and with
no other time or owner in it, so the same files give the same zip.

usage: portable_zip.py FOLDER ZIP YYYY-MM-DD
"""
import os
import sys
import zipfile

folder, out, date = sys.argv[1], sys.argv[2], sys.argv[3]
stamp = tuple(int(part) for part in date.split("-")) + (0, 0, 0)
top = os.path.basename(os.path.normpath(folder))
with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    files = sorted(os.path.relpath(os.path.join(base, name), folder)
                   for base, _, names in os.walk(folder) for name in names)
    for name in files:
        entry = zipfile.ZipInfo(f"{top}/{name}", stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.external_attr = 0o644 << 16
        with open(os.path.join(folder, name), "rb") as f:
            z.writestr(entry, f.read())
os.replace(out + ".part", out)
