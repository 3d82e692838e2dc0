#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows installer under Wine, as a user runs it: setup.exe /S /D=folder installs the
programs, licence and README, the Start-menu folder and the "Apps" entry (and, where the build
has the window, "Open with Pelmora" on .bmp files); the installed pelmora-cli.exe does what
the Linux build does; the silent uninstall then leaves nothing of Pelmora in the prefix but
a file of the user's own. Without /D= it installs into Program Files\\Pelmora. The portable
zip holds the same programs.

usage: installer_check.py SETUP_EXE ZIP LINUX_PELMORA_CLI
"""
import os
import re
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import checks  # noqa: E402
import cli_check  # noqa: E402
import phone_test  # noqa: E402
from wine import Wine  # noqa: E402

SETUP, ZIP, LINUX_CLI = (os.path.abspath(a) for a in sys.argv[1:4])
FOLDER = r"C:\Program Files\Pelmora Test"  # a space in it, as in every real install folder
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
OPEN_WITH = r"HKLM\Software\Classes\SystemFileAssociations\.bmp\shell\Pelmora"
MENU = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Pelmora")
USERS_OWN = "my message.smi"

with zipfile.ZipFile(ZIP) as z:
    TOP = z.namelist()[0].split("/")[0]
    PACKED = {n.split("/", 1)[1]: z.read(n) for n in z.namelist() if not n.endswith("/")}
WINDOW = next((n for n in PACKED if n.lower() == "bin/pelmora.exe"), None)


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
with Wine(folder) as wine:
    before = tree(wine)

    @checks.case("setup.exe /S /D= installs silently into the folder given")
    def install():
        # /D= takes the rest of the command line as it stands, unquoted: one argument a word.
        code, out, err = wine.run(SETUP, "/S", *("/D=" + FOLDER).split(" "), timeout=300)
        assert code == 0, f"exit {code}: {err!r}"
        assert files(installed(wine)) == {*PACKED, "uninstall.exe"}, files(installed(wine))
        for name, data in PACKED.items():
            with open(installed(wine, name), "rb") as f:
                assert f.read() == data, f"{name} is not the zip's"

    @checks.case("the Start-menu folder holds the uninstaller, and the window where built")
    def start_menu():
        links = sorted(os.listdir(wine.drive_c(*MENU)))
        assert links == sorted(["Uninstall Pelmora.lnk"] + (["Pelmora.lnk"] if WINDOW else [])), links

    @checks.case("the Apps entry names the program, its version, folder and uninstaller")
    def apps_entry():
        values = registry(wine, UNINSTALL)
        assert values is not None, "no Uninstall\\Pelmora key"
        version = TOP.split("-", 1)[1]
        expected = {"DisplayName": "Pelmora", "DisplayVersion": version,
                    "Publisher": "Pelmora developers", "InstallLocation": FOLDER,
                    "UninstallString": f'"{FOLDER}\\uninstall.exe"',
                    "QuietUninstallString": f'"{FOLDER}\\uninstall.exe" /S'}
        assert {k: values.get(k) for k in expected} == expected, values
        size = sum(os.path.getsize(installed(wine, n)) for n in files(installed(wine)))
        assert int(values["EstimatedSize"], 16) == size // 1024, (values["EstimatedSize"], size)

    @checks.case("Open with Pelmora on .bmp files only where the window is installed")
    def open_with():
        values = registry(wine, OPEN_WITH)
        if not WINDOW:
            assert values is None, values
            return
        assert values and values.get("(Default)") == "Open with Pelmora", values
        command = registry(wine, OPEN_WITH + r"\command")
        program = WINDOW.replace("/", "\\")
        assert command.get("(Default)") == f'"{FOLDER}\\{program}" "%1"', command
        # The type stays the user's: nothing written to .bmp's own class.
        assert registry(wine, r"HKLM\Software\Classes\.bmp") in (None, {}), "took over .bmp"

    cli_check.check_against_linux(wine, FOLDER + r"\bin\pelmora-cli.exe", LINUX_CLI, folder,
                                  label="installed: ")
    phone = os.path.join(folder, "phone")
    os.mkdir(phone)
    phone_test.check_phone(wine, FOLDER + r"\bin\pelmora-cli.exe", LINUX_CLI, phone,
                           label="installed: ")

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
