#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The windows and the forms runtime's plain side build for Windows as they are: each source
of the plain C++ layers above the core that the window needs (shell and windows, as
cmake/PelmoraLayers.txt places them) compiles with the MinGW compiler, against the project's
folders and the system's headers alone, no Qt anywhere on its paths.

Usage: plain_layers_build_test.py PROJECT_ROOT MINGW_CXX"""
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402
import layering_check  # noqa: E402

ROOT = pathlib.Path(sys.argv[1]).resolve()
CXX = sys.argv[2]
LAYERS = layering_check.read_layers((ROOT / layering_check.TABLE).read_text(encoding="utf-8"), [])


def sources(layer):
    """The layer's own .cpp files: those whose longest layer path is the layer's."""
    found = []
    for prefix in LAYERS[layer].paths:
        for file in sorted((ROOT / prefix).rglob("*.cpp")):
            path = file.relative_to(ROOT).as_posix()
            if layering_check.layer_of(LAYERS, path) is LAYERS[layer]:
                found.append(path)
    return found


for layer in ("shell", "windows"):
    assert not LAYERS[layer].qt, f"the {layer} layer is meant to be plain C++"
    files = sources(layer)

    @checks.case(f"the {layer} layer has sources to build")
    def _(files=files):
        assert files

    for path in files:
        @checks.case(f"{path} compiles for Windows without Qt")
        def _(path=path):
            done = subprocess.run([CXX, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra",
                                   "-Werror", f"-I{ROOT}", str(ROOT / path)],
                                  capture_output=True, text=True, timeout=120)
            assert done.returncode == 0, done.stderr[-2000:]

checks.finish("windows without qt: ")
