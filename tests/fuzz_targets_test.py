#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The fuzz targets are listed once (tests/fuzz/targets.cmake): each listed one has its
source and seeds, no source or seed folder is left out of the list, and the table in
tests/fuzz/README.md describes exactly the listed targets, in their order.

usage: fuzz_targets_test.py FUZZ_FOLDER TARGET...
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

FOLDER, LISTED = sys.argv[1], sys.argv[2:]
SOURCES = sorted(f[len("fuzz_"):-len(".cpp")] for f in os.listdir(FOLDER)
                 if f.startswith("fuzz_") and f.endswith(".cpp"))
SEEDS = sorted(os.listdir(os.path.join(FOLDER, "corpus")))
with open(os.path.join(FOLDER, "README.md"), encoding="utf-8") as f:
    TABLE = re.findall(r"^\| `fuzz_(\w+)` \|", f.read(), re.M)

# (what drifted, the names found, where)
ROWS = [
    ("a fuzz_<name>.cpp for each and no other", SOURCES, "sources"),
    ("a seed folder for each and no other", SEEDS, "corpus/"),
]
for what, found, where in ROWS:
    def same(found=found, where=where):
        assert sorted(LISTED) == found, (f"{where}: not listed {sorted(set(found) - set(LISTED))}, "
                                         f"missing {sorted(set(LISTED) - set(found))}")
    checks.check(what, same)


@checks.case("README.md's table describes the listed targets, in their order")
def table():
    assert TABLE == LISTED, f"the table has {TABLE}"


@checks.case("each seed folder holds seeds")
def seeds():
    empty = [s for s in SEEDS if not os.listdir(os.path.join(FOLDER, "corpus", s))]
    assert not empty, f"empty: {empty}"


checks.finish("fuzz targets: ")
