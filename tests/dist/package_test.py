#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package as CPack builds it from this build: the control fields apt and a
software centre show, and the desktop entry it installs.

usage: package_test.py CPACK_CONFIG BUILD_DIR PROJECT_NAME
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CONFIG, BUILD, PROJECT = sys.argv[1:4]
out = checks.folder("pelmora-package-")
# The default component only, so its own manifest is written, not the install_manifest.txt
# that make uninstall reads.
built = subprocess.run(["cpack", "-G", "DEB", "--config", CONFIG, "-B", out,
                        "-D", f"CPACK_INSTALL_CMAKE_PROJECTS={BUILD};{PROJECT};Unspecified;/"],
                       capture_output=True, text=True)
manifest = os.path.join(BUILD, "install_manifest_Unspecified.txt")
if os.path.exists(manifest):
    os.remove(manifest)
debs = [f for f in os.listdir(out) if f.endswith(".deb")]
if built.returncode != 0 or len(debs) != 1:
    checks.record("cpack builds one package", built.stdout + built.stderr)
    checks.finish("package: ")
DEB = os.path.join(out, debs[0])


def field(name):
    return subprocess.run(["dpkg-deb", "-f", DEB, name], capture_output=True, text=True,
                          check=True).stdout.strip()


def names(relation):
    return [re.split(r"[ (]", alternative.strip())[0]
            for alternative in field(relation).split(",") if alternative.strip()]


# (what a user would miss, the field, what it must say)
FIELDS = [
    ("the section phone tools are in", "Section", lambda v: v == "comm"),
    ("libcurl, which pelmora-cli opens itself to reach Kannel", "Depends",
     lambda v: re.search(r"\blibcurl4 \| libcurl3-gnutls\b", v)),
    ("gammu, to check the cable with gammu identify", "Recommends", lambda v: "gammu" in v),
    ("completion for pelmora-cli", "Recommends", lambda v: "bash-completion" in v),
    ("the window on Wayland without XWayland", "Recommends", lambda v: "qt6-wayland" in v),
    ("the daemon send --via smsd queues for", "Suggests", lambda v: "gammu-smsd" in v),
    ("a summary that says it stores and sends", "Description",
     lambda v: re.search(r"\bstore\b", v.splitlines()[0]) and "send" in v.splitlines()[0]),
    ("a long description that says it stores in a phone and sends", "Description",
     lambda v: "stores the message in a phone" in v and "sends it" in v),
]
for what, name, holds in FIELDS:
    def says(name=name, holds=holds):
        value = field(name)
        assert holds(value if name == "Description" else set(names(name)) if name ==
                     "Recommends" else value), f"{name}: {value}"
    checks.check(f"{name}: {what}", says)


@checks.case("a recommendation is never a dependency: the programs start without them")
def not_depends():
    both = set(names("Depends")) & {"gammu", "bash-completion", "qt6-wayland"}
    assert not both, f"in Depends: {both}"


@checks.case("the desktop entry names the window's class")
def desktop_entry():
    entry = subprocess.run(["dpkg-deb", "--fsys-tarfile", DEB], capture_output=True, check=True)
    listing = subprocess.run(
        ["tar", "-xO", "./usr/share/applications/org.pelmora.Pelmora.desktop"],
        input=entry.stdout, capture_output=True, check=True).stdout.decode()
    assert re.search(r"^StartupWMClass=\S+$", listing, re.M), listing



@checks.case("the package carries the Russian and German catalogues and the Russian manual page")
def languages():
    listing = subprocess.run(["dpkg-deb", "-c", DEB], capture_output=True, text=True,
                             check=True).stdout
    for path in ("/share/locale/ru/LC_MESSAGES/pelmora.mo",
                 "/share/locale/de/LC_MESSAGES/pelmora.mo", "/share/man/ru/man1/pelmora-cli.1.gz"):
        assert path in listing, f"{path} not in the package"


checks.finish("package: ")
