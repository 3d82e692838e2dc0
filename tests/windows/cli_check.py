#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli.exe under Wine against the Linux build: for each conversion of the table the
same exit status, the same output (its line ends as Windows writes them aside) and the same
bytes in every file written; and on the hostile pictures the same verdict, message for
message, with the exit status tests/hostile expects of each.

usage: cli_check.py PELMORA_CLI_EXE LINUX_PELMORA_CLI
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
ROOT = os.path.dirname(TESTS)
sys.path[:0] = [HERE, TESTS, os.path.join(TESTS, "hostile")]
import checks  # noqa: E402
import hostile_pictures  # noqa: E402
from wine import LANGUAGE_VARIABLES, Wine  # noqa: E402


def seed(kind, name):
    """A fuzz seed as a picture: its first byte is the fuzzer's switch."""
    with open(os.path.join(TESTS, "fuzz", "corpus", kind, name), "rb") as f:
        return f.read()[1:]


def example(name):
    with open(os.path.join(ROOT, "examples", name), "rb") as f:
        return f.read()


def fixtures():
    logo = example("logo.bmp")
    return {
        "logo.bmp": logo,
        "логотип.bmp": logo,
        # Rows of 0x0A bytes: binary-mode I/O must keep each one a single byte.
        "newlines.bmp": logo[:62] + b"\n\n\n\n\n\n\n\n\n\0\0\0" * 28,
        "photo.png": example("photo.png"),
        "hello.smi": example("hello.smi"),
        "interlaced-16bit.png": seed("png", "rgba-16bit-interlaced.png"),
        "grey-1bit.png": seed("png", "grey-1bit.png"),
        "72x28.jpg": seed("jpeg", "72x28.jpg"),
        "progressive.jpg": seed("jpeg", "progressive.jpg"),
        "cmyk.jpg": seed("jpeg", "cmyk.jpg"),
        "interlaced.gif": seed("gif", "interlaced.gif"),
        "transparent-framed.gif": seed("gif", "transparent-framed.gif"),
        "rle8.bmp": seed("bmp", "v3-rle8.bmp"),
        "bgra.bmp": seed("bmp", "v5-124-bgra.bmp"),
        "24bit.bmp": seed("bmp", "v3-24bit.bmp"),
    }


OUT = ["-o", "out.smi"]
# (row, arguments[, options]); every file either build writes is compared too. Options:
# "paths", a row that prints the paths it wrote into a folder, which Windows separates with
# its own separator; a language, the LANGUAGE both builds run in, each with its catalogues
# beside its bin folder.
CONVERSIONS = [
    ("a Paint BMP, default settings", ["convert", *OUT, "logo.bmp"]),
    ("--text", ["convert", "--text", "Same on Windows", *OUT, "logo.bmp"]),
    ("--no-signature", ["convert", "--no-signature", "--text", "Nothing after me", *OUT,
                        "logo.bmp"]),
    ("a Cyrillic --text", ["convert", "--text", "Привет с Windows", *OUT, "logo.bmp"]),
    ("--transliterate, Cyrillic text", ["convert", "--transliterate", "--text",
                                         "Привет, мир! Щука, ёж и съезд", *OUT, "logo.bmp"]),
    ("--transliterate=RULE, a compound rule", ["convert", "--transliterate=Any-Latin; Latin-ASCII",
                                               "--text", "Ελλάδα и Київ", *OUT, "logo.bmp"]),
    ("--transliterate, a rule ICU does not know", ["convert", "--transliterate=Klingon-Latin",
                                                   "--text", "Привет", *OUT, "logo.bmp"]),
    ("an emoji, refused with its name", ["convert", "--text", "Smile 😀", *OUT, "logo.bmp"]),
    ("file names beyond the ANSI code page", ["convert", "-o", "привет.smi", "логотип.bmp"]),
    ("rows of 0x0A bytes", ["convert", *OUT, "newlines.bmp"]),
    ("--auto --fit, a PNG photo", ["convert", "--auto", "--fit", *OUT, "photo.png"]),
    ("--auto --fit, an interlaced 16-bit PNG", ["convert", "--auto", "--fit", *OUT,
                                                "interlaced-16bit.png"]),
    ("--auto --fit, a 1-bit grey PNG", ["convert", "--auto", "--fit", *OUT, "grey-1bit.png"]),
    ("--auto, a 72x28 JPEG", ["convert", "--auto", *OUT, "72x28.jpg"]),
    ("--auto --fit, a progressive JPEG", ["convert", "--auto", "--fit", *OUT,
                                          "progressive.jpg"]),
    ("--auto --fit, a CMYK JPEG", ["convert", "--auto", "--fit", *OUT, "cmyk.jpg"]),
    ("--auto --fit, an interlaced GIF", ["convert", "--auto", "--fit", *OUT, "interlaced.gif"]),
    ("--auto --fit, a framed GIF with transparency", ["convert", "--auto", "--fit", *OUT,
                                                      "transparent-framed.gif"]),
    ("--auto --fit, an RLE8 BMP", ["convert", "--auto", "--fit", *OUT, "rle8.bmp"]),
    ("--auto --fit, a BGRA BMP", ["convert", "--auto", "--fit", *OUT, "bgra.bmp"]),
    ("a batch into a folder", ["convert", "--auto", "--fit", "-O", "batch", "logo.bmp",
                               "photo.png", "cmyk.jpg"], "paths"),
    ("preview --auto --fit, a GIF", ["preview", "--auto", "--fit", "interlaced.gif"]),
    ("show, a stored message", ["show", "hello.smi"]),
    # Pinned: each export otherwise takes a fresh reference, on either system.
    ("export --format pdu", ["export", "--format", "pdu", "--to", "+441234567890",
                             "--reference", "7", "logo.bmp"]),
    ("a missing file", ["convert", *OUT, "missing.bmp"]),
    ("a text too long", ["convert", "--text", "x" * 100, *OUT, "logo.bmp"]),
    ("a picture of the wrong size", ["convert", *OUT, "24bit.bmp"]),
    ("a PNG without --auto", ["convert", *OUT, "photo.png"]),
    ("--help in Russian", ["--help"], "ru"),
    ("--help in German", ["convert", "--help"], "de"),
    ("--help in a language without a catalogue", ["--help"], "fr"),
    ("a refusal in Russian", ["convert", *OUT, "24bit.bmp"], "ru"),
]


def written(folder):
    """Every file under folder but the fixtures, with its bytes."""
    found = {}
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            relative = os.path.relpath(path, folder)
            if relative not in FIXTURES:
                with open(path, "rb") as f:
                    found[relative] = f.read()
    return found


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in FIXTURES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    os.mkdir(os.path.join(folder, "batch"))


def text(data):
    return data.replace(b"\r\n", b"\n").decode(errors="replace")


def same_run(wine, exe, linux_cli, folder, args, option=None, timeout=120):
    """Runs both builds in copies of the fixtures; fails with what differs."""
    on_linux, on_windows = os.path.join(folder, "linux"), os.path.join(folder, "windows")
    fresh(on_linux)
    fresh(on_windows)
    paths = option == "paths"
    language = {} if paths or option is None else {"LANGUAGE": option}
    env = {k: v for k, v in os.environ.items() if k not in LANGUAGE_VARIABLES}
    env.update(LC_ALL="C.UTF-8", **language)  # as the Wine session has it
    p = subprocess.run([linux_cli, *args], cwd=on_linux, capture_output=True, timeout=timeout,
                       env=env)
    linux = (p.returncode, text(p.stdout), text(p.stderr))
    code, out, err = wine.run(exe, *args, cwd=on_windows, timeout=timeout, env=language)
    if code != 0 and not out and not err:
        # The program says why whenever it fails; a silent failure is Wine failing to start
        # it on a loaded machine, so that one run is tried once more.
        fresh(on_windows)
        code, out, err = wine.run(exe, *args, cwd=on_windows, timeout=timeout, env=language)
    windows = (code, text(out).replace("\\", "/") if paths else text(out), text(err))
    assert windows == linux, f"Windows {windows!r}\n  Linux {linux!r}"
    files = written(on_windows)
    assert files == written(on_linux), f"files differ: {sorted(files)}"
    return code


def check_against_linux(wine, exe, linux_cli, folder, label=""):
    """The conversion table and the hostile pictures as named checks."""
    for name, args, *option in CONVERSIONS:
        checks.check(f"{label}{name}", lambda args=args, option=(option or [None])[0]:
                     same_run(wine, exe, linux_cli, folder, args, option))
    hostile = os.path.join(folder, "hostile")
    hostile_pictures.write_all(hostile)
    for file, expected, _ in hostile_pictures.CASES:
        def verdict(file=file, expected=expected):
            path = os.path.join("..", "hostile", file)
            code = same_run(wine, exe, linux_cli, folder, ["preview", "--auto", "--fit", path])
            assert expected is None or code == expected, f"exit {code}, expected {expected}"
        checks.check(f"{label}hostile {file}", verdict)
    shutil.rmtree(hostile)


FIXTURES = fixtures()

if __name__ == "__main__":
    exe, linux_cli = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = checks.folder("pelmora-windows-")
    with Wine(folder) as wine:
        check_against_linux(wine, exe, linux_cli, folder)
    checks.finish()
