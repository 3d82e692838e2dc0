#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer checks on small trees: layering_check.py on includes and CONTRIBUTING.md's table,
and PelmoraLayers.cmake on links, each with the project's own table of the layers.

Usage: layering_check_test.py PROJECT_ROOT CMAKE"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402
import layering_check  # noqa: E402

ROOT = pathlib.Path(sys.argv[1]).resolve()
CMAKE = sys.argv[2]
CHECK = ROOT / "tests" / "layering_check.py"
TABLE = (ROOT / "cmake" / "PelmoraLayers.txt").read_text(encoding="utf-8")
CONTRIBUTING = (ROOT / "CONTRIBUTING.md").read_text(encoding="utf-8")
# The layers' own CMakeLists.txt, which make the targets the table names.
FOLDERS = {path.split("/")[0] for layer in layering_check.read_layers(TABLE, []).values()
           for path in layer.paths}
MAKERS = {file.relative_to(ROOT).as_posix(): file.read_text(encoding="utf-8")
          for folder in sorted(FOLDERS) for file in (ROOT / folder).rglob("CMakeLists.txt")}


def run_check(files, table=TABLE, contributing=CONTRIBUTING):
    """layering_check.py over a tree of `files` (path: text) beside the two tables."""
    with tempfile.TemporaryDirectory(prefix="pelmora-layers-") as folder:
        tree = pathlib.Path(folder)
        files = {"cmake/PelmoraLayers.txt": table, "CONTRIBUTING.md": contributing, **MAKERS,
                 **files}
        for path, text in files.items():
            (tree / path).parent.mkdir(parents=True, exist_ok=True)
            (tree / path).write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECK), str(tree)], capture_output=True,
                              text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


def expect(code, out, report):
    """A run that passes (report None), or fails and says `report` (white space folded)."""
    if report is None:
        assert code == 0, out
    else:
        assert code != 0 and report in " ".join(out.split()), out


def include(header):
    return f'#include "{header}"\n'


# name, files, what the report says (None: the tree passes)
INCLUDE_CASES = [
    ("every layer on the ones below it",
     {"core/A.cpp": include("core/B.h"),
      "core/module1/A.cpp": include("core/B.h"),
      "shell/A.cpp": include("core/module1/Module1.h"),
      "windows/A.cpp": include("core/module1/Module1.h") + include("core/phone/Phone.h")
      + include("core/import/Import.h") + include("shell/mDeclare.h"),
      "shell/mMain.cpp": include("windows/form1/form1.h") + include("resources/Paths.h"),
      "cli/A.cpp": include("core/phone/Phone.h") + include("core/import/Import.h")}, None),
    ("tests and a build folder may include every layer",
     {"tests/a_test.cpp": include("shell/mMain.h") + include("windows/cd/cd.h"),
      "build-asan/core/A.cpp": include("windows/cd/cd.h")}, None),
    ("the core names Module1 above it",
     {"core/A.cpp": include("core/module1/Module1.h")},
     'core/A.cpp:1: "core/module1/Module1.h": the core layer may not include the module1 layer'),
    ("Module1 names the shell",
     {"core/module1/A.cpp": include("shell/controls/Dialogs.h")},
     "the module1 layer may not include the shell layer, only core"),
    ("the core names the phone library, which sits in its folder",
     {"core/A.h": include("core/phone/Phone.h")}, "the core layer may not include the phone layer"),
    ("the picture import names Module1 beside it",
     {"core/import/A.cpp": include("core/module1/Platform.h")},
     "the import layer may not include the module1 layer"),
    ("the shell names a window",
     {"shell/controls/A.cpp": include("windows/form1/form1.h")},
     "the shell layer may not include the windows layer"),
    ("a window names the start-up, a file of the shell's folder",
     {"windows/form1/A.cpp": include("shell/mMain.h")},
     "the windows layer may not include the start layer"),
    ("the tool names the shell",
     {"cli/A.cpp": include("shell/mDeclare.h")}, "the cli layer may not include the shell layer"),
    ("a window's header in angle brackets",
     {"core/module1/A.cpp": "#include <windows/cd/cd.h>\n#include <string>\n"},
     'core/module1/A.cpp:1: "windows/cd/cd.h": the module1 layer may not include the windows'),
    ("a relative path around the layers",
     {"core/A.cpp": include("../shell/mDeclare.h")}, "reaches around the layers"),
    ("a header without its layer's prefix",
     {"core/import/A.cpp": include("Decoders.h")}, "is not spelt with its layer's prefix"),
    ("Qt in Module1", {"core/module1/A.cpp": "#include <QString>\n"},
     "core/module1/A.cpp: the module1 layer is plain C++ and includes no Qt"),
    ("a window reaches the forms runtime's Qt side",
     {"windows/form1/A.cpp": include("shell/qt/QtWidget.h")},
     "the windows layer may not include the shellqt layer"),
    ("a window names a Qt type it got through another header",
     {"windows/form1/A.cpp": include("shell/controls/Form.h") + "void Show(QWidget* w);\n"},
     "windows/form1/A.cpp:2: names the Qt type QWidget; the windows layer is plain C++"),
    ("a control's header names Qt's namespace",
     {"shell/controls/A.h": "int k =\n    Qt::LeftButton;\n"},
     "shell/controls/A.h:2: names the Qt type Qt::LeftButton"),
    ("Qt's names in a window's comments and texts are no use of Qt",
     {"windows/cd/A.cpp": '// as QWidget did\n/* Qt::Window\n */ const char* k = "QOI \\" Qt::";\n'},
     None),
    ("the forms runtime's Qt side names Qt",
     {"shell/qt/A.cpp": "#include <QWidget>\nQWidget* w = nullptr;\n"}, None),
]

for name, files, report in INCLUDE_CASES:
    @checks.case(f"includes: {name}")
    def _(files=files, report=report):
        expect(*run_check(files), report)


def replaced(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


# name, table, CONTRIBUTING.md, the folders' CMakeLists.txt, what the report says
TABLE_CASES = [
    ("CONTRIBUTING.md shows an older table", TABLE,
     replaced(CONTRIBUTING, "module1    core/module1/", "module1    core/"), {},
     "CONTRIBUTING.md does not show the layers as cmake/PelmoraLayers.txt has them"),
    ("a layer on one above it", re.sub(r"^(core\s+core/\s+)-", r"\1cli", TABLE, flags=re.M),
     None, {}, "the core layer is on itself"),
    ("a layer on one that is not in the table",
     replaced(TABLE, "  import,phone  ", "  import,fone  "), None, {},
     "is on fone, which is no layer"),
    ("a row without its targets", TABLE.rstrip("\n").rsplit("  ", 1)[0] + "\n", None, {},
     "not a row of layer, paths, on, qt and targets"),
    ("a new library in no row", TABLE, None,
     {"core/extra/CMakeLists.txt": "add_library(pelmora_extra STATIC\n    Extra.cpp)\n"
      "add_library(pelmora::extra ALIAS pelmora_extra)\n"},
     "core/extra/CMakeLists.txt: the target pelmora_extra is in no layer's row"),
    ("a row names a target no folder makes", replaced(TABLE, " pelmora_winapi", " pelmora_shell"),
     None, {}, "no layer's folder makes the target pelmora_shell"),
]

for name, table, contributing, files, report in TABLE_CASES:
    @checks.case(f"table: {name}")
    def _(table=table, contributing=contributing, files=files, report=report):
        # The table's own faults are checked against a CONTRIBUTING.md that shows it.
        shown = contributing or "\n".join("    " + line for line in table.splitlines())
        expect(*run_check(files, table, shown), report)


def configure(links):
    """Configures a project of empty libraries, named as the layers' targets, with `links`."""
    with tempfile.TemporaryDirectory(prefix="pelmora-layers-") as folder:
        source = pathlib.Path(folder) / "source"
        source.mkdir()
        lines = ["cmake_minimum_required(VERSION 3.25)", "project(layers LANGUAGES NONE)",
                 f'include("{ROOT.as_posix()}/cmake/PelmoraLayers.cmake")']
        for target in ("pelmora_core", "pelmora_module1", "pelmora_winapi", "pelmora_windows"):
            lines.append(f"add_library({target} INTERFACE)")
        lines.append("add_library(pelmora::windows ALIAS pelmora_windows)")
        lines.append("add_library(outside INTERFACE)")
        for target, linked in links:
            lines.append(f"target_link_libraries({target} INTERFACE {linked})")
        (source / "CMakeLists.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
        done = subprocess.run([CMAKE, "-S", str(source), "-B", str(pathlib.Path(folder) / "b")],
                              capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


# name, links, what the configuration says (None: it succeeds)
LINK_CASES = [
    ("links down and outside the layers",
     [("pelmora_windows", "pelmora_winapi outside"), ("pelmora_winapi", "pelmora_module1"),
      ("pelmora_module1", "pelmora_core")], None),
    ("the core links Module1", [("pelmora_core", "pelmora_module1")],
     "pelmora_core (the core layer) links pelmora_module1 of the module1 layer"),
    ("Module1 links a window through its alias", [("pelmora_module1", "pelmora::windows")],
     "pelmora_module1 (the module1 layer) links pelmora_windows of the windows layer"),
]

for name, links, report in LINK_CASES:
    @checks.case(f"links: {name}")
    def _(links=links, report=report):
        expect(*configure(links), report)

checks.finish("layering: ")
