#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the layers include one way only, as cmake/PelmoraLayers.txt describes them: a
file names only headers of its own layer and of the layers it builds on, each spelt with its
layer's prefix and none through a relative path around them; a layer without Qt includes no Qt
header and names no Qt type (code, not its comments or texts); each target a layer's folder makes is in the table and each target in it is made; and
CONTRIBUTING.md shows the same table. The build's include folders refuse the same
includes; this names the file and the line, and also catches relative paths around them."""
import os
import pathlib
import re
import sys

TABLE = pathlib.Path("cmake/PelmoraLayers.txt")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<Q", re.MULTILINE)
# Qt's names: its classes (QWidget), its namespace (Qt::), its macros (Q_OBJECT) and helpers.
QT_NAME = re.compile(r"\b(?:Q[A-Z]\w*|Qt::\w+|Q_[A-Z_]+|qApp|q(?:Rgb|Debug|Warning|Fatal|Printable)\w*)\b")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)
MAKES = re.compile(r"^\s*(?:qt_)?add_(?:library|executable)\(\s*([^\s)]+)([^)]*)\)", re.MULTILINE)


class Layer:
    def __init__(self, name, paths, on, qt, targets):
        self.name = name
        self.paths = paths
        self.on = on
        self.qt = qt
        self.targets = targets
        self.below = set()  # every layer it builds on, directly or through another


def table_lines(text):
    """The table as CONTRIBUTING.md shows it: its heading line and its rows."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("# layer ")), len(lines))
    return [line for line in lines[start:] if line.strip()]


def read_layers(text, faults):
    layers = {}
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split()
        if len(fields) != 5 or fields[3] not in ("yes", "no"):
            faults.append(f"{TABLE}:{number}: not a row of layer, paths, on, qt and targets")
            continue
        name, paths, on, qt, targets = fields
        layers[name] = Layer(name, paths.split(","), [] if on == "-" else on.split(","),
                             qt == "yes", targets.split(","))
    for layer in layers.values():
        for other in layer.on:
            if other not in layers:
                faults.append(f"{TABLE}: the {layer.name} layer is on {other}, which is no layer")
    for layer in layers.values():
        todo = [o for o in layer.on if o in layers]
        while todo:
            other = todo.pop()
            if other not in layer.below:
                layer.below.add(other)
                todo.extend(o for o in layers[other].on if o in layers)
        if layer.name in layer.below:
            faults.append(f"{TABLE}: the {layer.name} layer is on itself, through a layer it is on")
    return layers


def layer_of(layers, path):
    """The layer of a file or header: the one with the longest path that starts its name."""
    best, length = None, -1
    for layer in layers.values():
        for prefix in layer.paths:
            if path.startswith(prefix) and len(prefix) > length:
                best, length = layer, len(prefix)
    return best  # None: tests, benchmarks and tools, which may use every layer


def project_files(root):
    """Every file outside the build folders, which are not walked at all: tests make and
    remove folders there while this runs."""
    found = []
    for folder, folders, files in os.walk(root):
        if folder == str(root):
            folders[:] = [f for f in folders if "build" not in f]
        found += [pathlib.Path(folder, f) for f in files]
    return sorted(found)


def check_includes(root, layers, faults):
    for file in project_files(root):
        if file.suffix not in {".h", ".cpp", ".in"}:
            continue
        path = file.relative_to(root).as_posix()
        layer = layer_of(layers, path)
        text = file.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            where = f'{path}:{number}: "{header}"'
            owner = layer_of(layers, header)
            if bracket == "<" and owner is None:
                continue  # the system's and the libraries' headers
            if ".." in header.split("/"):
                faults.append(f"{where} reaches around the layers with a relative path")
            elif layer is None:
                continue
            elif owner is None:
                faults.append(f"{where} is not spelt with its layer's prefix")
            elif owner is not layer and owner.name not in layer.below:
                on = ", ".join(sorted(layer.below)) or "no other layer"
                faults.append(f"{where}: the {layer.name} layer may not include the "
                              f"{owner.name} layer, only {on}")
        if layer is not None and not layer.qt and QT_INCLUDE.search(text):
            faults.append(f"{path}: the {layer.name} layer is plain C++ and includes no Qt")
        if layer is not None and not layer.qt and file.suffix in {".h", ".cpp"}:
            check_qt_names(path, layer, text, faults)


def check_qt_names(path, layer, text, faults):
    """A plain C++ layer's code names no Qt type, though its comments and texts may."""
    # Each comment and text becomes blanks, its line breaks kept, so lines keep their numbers.
    code = COMMENT_OR_TEXT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    for number, line in enumerate(code.splitlines(), 1):
        if line.lstrip().startswith("#"):
            continue  # includes, checked above
        for name in QT_NAME.findall(line):
            faults.append(f"{path}:{number}: names the Qt type {name}; the {layer.name} layer "
                          "is plain C++")


def check_targets(root, layers, faults):
    """The table's targets against those the layers' folders make (aliases aside)."""
    listed = {target for layer in layers.values() for target in layer.targets}
    made = set()
    for file in project_files(root):
        path = file.relative_to(root).as_posix()
        if file.name != "CMakeLists.txt" or layer_of(layers, path) is None:
            continue
        for match in MAKES.finditer(file.read_text(encoding="utf-8")):
            target, rest = match.groups()
            if "ALIAS" in rest.split() or "IMPORTED" in rest.split():
                continue
            made.add(target)
            if target not in listed:
                faults.append(f"{path}: the target {target} is in no layer's row of {TABLE}")
    for target in sorted(listed - made):
        faults.append(f"{TABLE}: no layer's folder makes the target {target}")


def check_contributing(root, table, faults):
    contributing = root / "CONTRIBUTING.md"
    shown = "\n".join("    " + line for line in table)
    if shown not in contributing.read_text(encoding="utf-8"):
        faults.append(f"CONTRIBUTING.md does not show the layers as {TABLE} has them "
                      "(its lines, indented by four spaces)")


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    text = (root / TABLE).read_text(encoding="utf-8")
    layers = read_layers(text, faults)
    check_includes(root, layers, faults)
    check_targets(root, layers, faults)
    check_contributing(root, table_lines(text), faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
