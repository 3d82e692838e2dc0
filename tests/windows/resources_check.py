#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The resources of the Windows programs, read back from the .exe files with pefile: each
carries a version resource in US English, Unicode (FileVersion and ProductVersion "1.02",
numerically 1.2.0.0, ProductName "Pelmora", its own InternalName and OriginalFilename) and
the program icon as group icon 1, image for image the one in resources/icons; Pelmora.exe also
the skin as bitmap 103 (198x278, 8 bits a pixel, resources/skin.bmp's bytes) and a manifest
asking for the common controls 6, the user's own rights and no DPI awareness.

usage: resources_check.py PELMORA_EXE PELMORA_CLI_EXE
"""
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import checks  # noqa: E402

try:
    import pefile
except ImportError:
    sys.exit("resources_check: python3-pefile is missing: tools/install-deps.sh windows")

RT_ICON, RT_BITMAP, RT_GROUP_ICON, RT_MANIFEST = 3, 2, 14, 24
VERSION = "1.02"
VERSION_NUMBERS = (1, 2, 0, 0)
# Per program: its own names in the version resource, and whether it is the window.
PROGRAMS = {
    "Pelmora.exe": {"InternalName": "Pelmora", "window": True},
    "pelmora-cli.exe": {"InternalName": "pelmora-cli", "window": False},
}
# The sizes Explorer and the taskbar ask for.
SHELL_ICON_SIZES = {16, 32, 48, 256}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def source(*parts):
    with open(os.path.join(ROOT, *parts), "rb") as f:
        return f.read()


def resources(pe):
    """{(type, id): bytes} of every resource, in its one language."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        for entry in kind.directory.entries:
            languages = entry.directory.entries
            assert len(languages) == 1, f"resource {kind.id}/{entry.id}: {len(languages)} languages"
            data = languages[0].data.struct
            found[(kind.id, entry.id)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def version_strings(pe):
    """{language block: {key: value}} of StringFileInfo, and VarFileInfo's Translation."""
    tables, translation = {}, None
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                tables[table.LangID.decode()] = {k.decode(): v.decode()
                                                 for k, v in table.entries.items()}
            for var in getattr(entry, "Var", []):
                value = var.entry.get(b"Translation", translation)
                translation = value.decode() if isinstance(value, bytes) else value
    return tables, translation


def numbers(ms, ls):
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def check_program(path, label=""):
    """Every check above on one program, named by its file name."""
    name = os.path.basename(path)
    expected = PROGRAMS[name]
    try:
        pe = pefile.PE(path)
        found = resources(pe)
    except (OSError, pefile.PEFormatError, AssertionError) as e:
        checks.record(f"{label}{name}: read as a Windows program", f"{path}: {e}")
        return

    @checks.case(f"{label}{name}: the version resource, in US English and Unicode")
    def version():
        assert hasattr(pe, "VS_FIXEDFILEINFO"), "no version resource"
        fixed = pe.VS_FIXEDFILEINFO[0]
        file_version = numbers(fixed.FileVersionMS, fixed.FileVersionLS)
        product_version = numbers(fixed.ProductVersionMS, fixed.ProductVersionLS)
        assert (file_version, product_version) == (VERSION_NUMBERS,) * 2, (file_version,
                                                                          product_version)
        tables, translation = version_strings(pe)
        assert list(tables) == ["040904B0"], list(tables)
        assert translation == "0x0409 0x04b0", translation
        strings = tables["040904B0"]
        wanted = {"FileVersion": VERSION, "ProductVersion": VERSION, "ProductName": "Pelmora",
                  "InternalName": expected["InternalName"], "OriginalFilename": name}
        assert {k: strings.get(k) for k in wanted} == wanted, strings
        assert strings.get("CompanyName"), "no CompanyName"

    @checks.case(f"{label}{name}: group icon 1 holds every image of pelmora.ico")
    def icon():
        ico = source("resources", "icons", "pelmora.ico")
        group = found.get((RT_GROUP_ICON, 1))
        assert group is not None, f"no group icon 1 among {sorted(found)}"
        _, kind, count = struct.unpack_from("<HHH", group)
        assert (kind, count) == struct.unpack_from("<HH", ico, 2), (kind, count)
        sizes = set()
        for i in range(count):
            entry = group[6 + 14 * i:20 + 14 * i]
            image_id, = struct.unpack_from("<H", entry, 12)
            ico_entry = ico[6 + 16 * i:22 + 16 * i]
            length, offset = struct.unpack_from("<II", ico_entry, 8)
            assert entry[:12] == ico_entry[:12], f"entry {i}: {entry[:12].hex()}"
            assert found.get((RT_ICON, image_id)) == ico[offset:offset + length], f"image {i}"
            sizes.add(entry[0] or 256)
        assert SHELL_ICON_SIZES <= sizes, sorted(sizes)

    if not expected["window"]:
        @checks.case(f"{label}{name}: no skin and no manifest, which are the window's")
        def window_only():
            assert (RT_BITMAP, 103) not in found and (RT_MANIFEST, 1) not in found, sorted(found)
        return

    @checks.case(f"{label}{name}: bitmap 103 is the 198x278, 8-bit skin")
    def skin():
        bitmap = found.get((RT_BITMAP, 103))
        assert bitmap is not None, f"no bitmap 103 among {sorted(found)}"
        size, width, height, _, bits = struct.unpack_from("<IiiHH", bitmap)
        assert (size, width, height, bits) == (40, 198, 278, 8), (size, width, height, bits)
        # The .bmp file less its 14-byte file header.
        assert bitmap == source("resources", "skin.bmp")[14:], "not resources/skin.bmp's bytes"

    @checks.case(f"{label}{name}: the manifest: common controls 6, asInvoker, DPI unaware")
    def manifest():
        text = found.get((RT_MANIFEST, 1))
        assert text is not None, f"no manifest 1 among {sorted(found)}"
        root = ElementTree.fromstring(text)
        identities = [e.attrib for e in root.iter(ASM_V1 + "assemblyIdentity")]
        controls = [a for a in identities if a.get("name") == "Microsoft.Windows.Common-Controls"]
        assert [a.get("version") for a in controls] == ["6.0.0.0"], identities
        levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
        assert levels == ["asInvoker"], levels
        systems = {e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")}
        assert WINDOWS_10 in systems, systems
        aware = [e.text for e in root.iter(SETTINGS_2005 + "dpiAware")]
        awareness = [e.text for e in root.iter(SETTINGS_2016 + "dpiAwareness")]
        assert aware in ([], ["false"]) and awareness in ([], ["unaware"]), (aware, awareness)


def check_programs(folder, label=""):
    """The programs of PROGRAMS that are in folder; a missing window is no fault of this."""
    for name in PROGRAMS:
        if os.path.exists(os.path.join(folder, name)):
            check_program(os.path.join(folder, name), label)


if __name__ == "__main__":
    for program in sys.argv[1:]:
        check_program(os.path.abspath(program))
    checks.finish()
