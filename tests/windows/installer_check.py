#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows installer under Wine, as a user runs it: setup.exe /S /D=folder installs the
programs, licence and README, the Start-menu folder (the command line, and the window where
the build has it) and the "Apps" entry (and, with the window, "Open with Pelmora" on .bmp
files); the installed programs carry their resources, pelmora-cli.exe does what the Linux
build does; the silent uninstall then leaves nothing of Pelmora in the prefix but
a file of the user's own. Without /D= it installs into Program Files\\Pelmora. The portable
zip holds the same programs. Where there is the window, the installed one is driven as
window_check.py drives it, on an X server of the check's own.

usage: installer_check.py SETUP_EXE ZIP LINUX_PELMORA_CLI WINTEXTS_EXE
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import checks  # noqa: E402
import cli_check  # noqa: E402
import phone_test  # noqa: E402
import resources_check  # noqa: E402
import window_check  # noqa: E402
from wine import Wine  # noqa: E402

SETUP, ZIP, LINUX_CLI, WINTEXTS = (os.path.abspath(a) for a in sys.argv[1:5])
FOLDER = r"C:\Program Files\Pelmora Test"  # a space in it, as in every real install folder
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
OPEN_WITH = r"HKLM\Software\Classes\SystemFileAssociations\.bmp\shell\Pelmora"
MENU = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Pelmora")
USERS_OWN = "my message.smi"

with zipfile.ZipFile(ZIP) as z:
    TOP = z.namelist()[0].split("/")[0]
    PACKED = {n.split("/", 1)[1]: z.read(n) for n in z.namelist() if not n.endswith("/")}
WINDOW = next((n for n in PACKED if n.lower() == "bin/pelmora.exe"), None)
BUILT_WINDOW = os.environ.get("PELMORA_WINDOW_PROGRAM")  # bin/Pelmora.exe, where built
WINDOW_PATH = WINDOW and FOLDER + "\\" + WINDOW.replace("/", "\\")  # once installed


def registry(wine, key):
    """The values of a key as reg query prints them, or None where there is no such key."""
    code, out, _ = wine.run("reg", "query", key)
    if code != 0:
        return None
    values = {}
    for line in out.decode(errors="replace").splitlines():
        m = re.match(r"\s+(\S.*?)\s+(REG_\w+)\s+(.*)$", line)
        if m:
            values[m.group(1)] = m.group(3).strip()
    return values


def shortcut(path):
    """A .lnk file's target (its local path) and its strings: working, arguments, icon."""
    with open(path, "rb") as f:
        data = f.read()
    flags, = struct.unpack_from("<I", data, 0x14)
    pos, found = 0x4C, {}
    if flags & 0x1:  # an item list first
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & 0x2:  # the link's location, with the local path
        size, _, location, _, base = struct.unpack_from("<5I", data, pos)
        if location & 1:
            found["target"] = data[pos + base:data.index(b"\0", pos + base)].decode("cp1252")
        pos += size
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, pos)
            width = 2 if flags & 0x80 else 1
            text = data[pos + 2:pos + 2 + width * count]
            found[name] = text.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
            pos += 2 + width * count
    return found


def in_command_prompt(wine, line):
    """What cmd.exe prints for one command line typed into it."""
    with tempfile.TemporaryFile() as out:
        subprocess.run([wine.wine, "cmd"], input=line.encode() + b"\r\nexit\r\n", env=wine.env,
                       stdout=out, stderr=subprocess.STDOUT, timeout=120)
        out.seek(0)
        return out.read().decode(errors="replace")


def installed(wine, *parts):
    return wine.drive_c("Program Files", "Pelmora Test", *parts)


def files(folder):
    """The files under folder, as paths relative to it with / between their parts."""
    return {os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/")
            for base, _, names in os.walk(folder) for name in names}


def wait_until(condition, what, seconds=60):
    for _ in range(seconds * 10):
        if condition():
            return
        time.sleep(0.1)
    raise AssertionError(f"not done in {seconds} s: {what}")


HIVES = {"system.reg", "user.reg", "userdef.reg"}  # written when Wine likes: read via regedit


def tree(wine):
    """Every file and folder of the prefix, relative to it, but the registry's files."""
    return {os.path.relpath(os.path.join(base, name), wine.prefix)
            for base, folders, files in os.walk(wine.prefix)
            for name in folders + files} - HIVES


def registry_mentions(wine, folder):
    """Every line of the prefix's registry that names Pelmora."""
    found = []
    export = os.path.join(folder, "registry.reg")
    code, _, err = wine.run("regedit", "/E", wine.path(export))
    assert code == 0, f"regedit /E: exit {code}: {err!r}"
    with open(export, encoding="utf-16") as f:
        found += [line.strip() for line in f if "pelmora" in line.lower()]
    os.remove(export)
    return found


folder = checks.folder("pelmora-installer-")
with window_check.Xvfb() as x, Wine(folder, display=x.display) as wine:
    before = tree(wine)
    bmp_class = registry(wine, r"HKLM\Software\Classes\.bmp")

    @checks.case("setup and zip carry the window where the build has one")
    def window_packed():
        assert WINDOW == BUILT_WINDOW, (WINDOW, BUILT_WINDOW)

    @checks.case("setup.exe /S /D= installs silently into the folder given")
    def install():
        # /D= takes the rest of the command line as it stands, unquoted: one argument a word.
        code, out, err = wine.run(SETUP, "/S", *("/D=" + FOLDER).split(" "), timeout=300)
        assert code == 0, f"exit {code}: {err!r}"
        assert files(installed(wine)) == {*PACKED, "uninstall.exe"}, files(installed(wine))
        for name, data in PACKED.items():
            with open(installed(wine, name), "rb") as f:
                assert f.read() == data, f"{name} is not the zip's"

    @checks.case("the Start-menu folder: the command line, the uninstaller, the window where built")
    def start_menu():
        links = sorted(os.listdir(wine.drive_c(*MENU)))
        expected = ["Pelmora command line.lnk", "Uninstall Pelmora.lnk"]
        assert links == sorted(expected + (["Pelmora.lnk"] if WINDOW else [])), links
        uninstaller = shortcut(wine.drive_c(*MENU, "Uninstall Pelmora.lnk"))
        assert uninstaller["target"] == FOLDER + r"\uninstall.exe", uninstaller
        if WINDOW:
            # Started in the user's folder, where it writes its files.
            window = shortcut(wine.drive_c(*MENU, "Pelmora.lnk"))
            assert (window["target"], window.get("arguments", "")) == (WINDOW_PATH, ""), window
            assert window["working"] == "%USERPROFILE%", window

    @checks.case("the command line's Start-menu entry: a Command Prompt that runs pelmora-cli")
    def command_line_entry():
        entry = shortcut(wine.drive_c(*MENU, "Pelmora command line.lnk"))
        assert entry["target"].lower() == r"c:\windows\system32\cmd.exe", entry
        assert (entry["working"], entry["icon"]) == (
            "%USERPROFILE%", FOLDER + r"\bin\pelmora-cli.exe"), entry
        command = entry["arguments"]
        assert command.startswith("/k "), command
        shown = in_command_prompt(wine, command[3:])
        assert "Usage: pelmora-cli" in shown, shown

    @checks.case("the Apps entry names the program, its version, folder and uninstaller")
    def apps_entry():
        values = registry(wine, UNINSTALL)
        assert values is not None, "no Uninstall\\Pelmora key"
        version = TOP.split("-", 1)[1]
        expected = {"DisplayName": "Pelmora", "DisplayVersion": version,
                    "Publisher": "Pelmora developers", "InstallLocation": FOLDER,
                    "UninstallString": f'"{FOLDER}\\uninstall.exe"',
                    "QuietUninstallString": f'"{FOLDER}\\uninstall.exe" /S'}
        if WINDOW:
            expected["DisplayIcon"] = WINDOW_PATH
        assert {k: values.get(k) for k in expected} == expected, values
        size = sum(os.path.getsize(installed(wine, n)) for n in files(installed(wine)))
        assert int(values["EstimatedSize"], 16) == size // 1024, (values["EstimatedSize"], size)

    @checks.case("Open with Pelmora on .bmp files only where the window is installed")
    def open_with():
        values = registry(wine, OPEN_WITH)
        if not WINDOW:
            assert values is None, values
            return
        assert values == {"(Default)": "Open with Pelmora", "Icon": WINDOW_PATH}, values
        command = registry(wine, OPEN_WITH + r"\command")
        assert command == {"(Default)": f'"{WINDOW_PATH}" "%1"'}, command
        # The type stays the user's: .bmp's own class as it was.
        assert registry(wine, r"HKLM\Software\Classes\.bmp") == bmp_class, "took over .bmp"

    resources_check.check_programs(installed(wine, "bin"), label="installed: ")

    cli_check.check_against_linux(wine, FOLDER + r"\bin\pelmora-cli.exe", LINUX_CLI, folder,
                                  label="installed: ")
    phone = os.path.join(folder, "phone")
    os.mkdir(phone)
    phone_test.check_phone(wine, FOLDER + r"\bin\pelmora-cli.exe", LINUX_CLI, phone,
                           label="installed: ")
    if WINDOW:
        window_check.check_window(wine, x, WINDOW_PATH, WINTEXTS, LINUX_CLI,
                                  os.path.join(folder, "window"), label="installed: ")

    @checks.case("the silent uninstall leaves only the user's own file")
    def uninstall():
        with open(installed(wine, USERS_OWN), "wb") as f:
            f.write(b"mine")
        code, _, err = wine.run(installed(wine, "uninstall.exe"), "/S")
        assert code == 0, f"exit {code}: {err!r}"
        # The uninstaller runs on from a copy of itself, which goes at the next start.
        wait_until(lambda: registry(wine, UNINSTALL) is None, "the Apps entry removed")
        wait_until(lambda: not os.path.exists(installed(wine, "uninstall.exe")),
                   "uninstall.exe removed")
        assert registry(wine, OPEN_WITH) is None
        # Read before the restart, which regedit may not outlast.
        mentions = registry_mentions(wine, folder)
        assert mentions == [], "in the registry: " + "\n".join(mentions)
        wine.run("wineboot", "--restart", timeout=300)
        assert os.listdir(installed(wine)) == [USERS_OWN], os.listdir(installed(wine))
        assert not os.path.exists(wine.drive_c(*MENU)), "the Start-menu folder stayed"
        own = os.path.relpath(installed(wine), wine.prefix)
        left = tree(wine) - before - {own, os.path.join(own, USERS_OWN)}
        # The folder the copy ran from, emptied at the restart, stays as on Windows.
        left = {p for p in left if not re.fullmatch(r"drive_c/users/[^/]+/Temp/~nsu\w*\.tmp", p)}
        assert left == set(), "left behind: " + ", ".join(sorted(left))

    @checks.case("without /D= it installs into Program Files\\Pelmora, and uninstalls")
    def default_folder():
        code, _, err = wine.run(SETUP, "/S", timeout=300)
        assert code == 0, f"exit {code}: {err!r}"
        default = wine.drive_c("Program Files", "Pelmora")
        assert files(default) == {*PACKED, "uninstall.exe"}, files(default)
        values = registry(wine, UNINSTALL)
        assert values["InstallLocation"] == r"C:\Program Files\Pelmora", values
        code, _, err = wine.run(os.path.join(default, "uninstall.exe"), "/S")
        assert code == 0, f"exit {code}: {err!r}"
        wait_until(lambda: not os.path.exists(default), "the folder removed")

checks.finish()
