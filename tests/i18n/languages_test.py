#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli speaks the language LANGUAGE (or LC_ALL, LC_MESSAGES, LANG) asks for, from the
build tree's catalogue, in the C and C.UTF-8 locales too, and keeps what other programs read
(JSON, PDUs, file names) the same in every language.

usage: languages_test.py PELMORA_CLI EXAMPLES_FOLDER
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI, EXAMPLES = sys.argv[1], sys.argv[2]
work = checks.folder("pelmora-languages-test-")
LOGO = os.path.join(EXAMPLES, "logo.bmp")
MESSAGE = os.path.join(EXAMPLES, "hello.smi")
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def run(environment, *args):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(environment)
    p = subprocess.run([CLI, *args], cwd=work, env=env, capture_output=True, timeout=20)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


RU = {"LANGUAGE": "ru", "LANG": "C.UTF-8"}
DE = {"LANGUAGE": "de", "LANG": "C.UTF-8"}
NONE = {"LANG": "C.UTF-8"}

# name, environment, arguments, exit status, stream, what it holds
ROWS = [
    ("--help in Russian", RU, ["--help"], 0, "out", "Использование: pelmora-cli КОМАНДА"),
    ("--help in German", DE, ["--help"], 0, "out", "Aufruf: pelmora-cli BEFEHL"),
    ("--help in English without LANGUAGE", NONE, ["--help"], 0, "out",
     "Usage: pelmora-cli COMMAND [OPTIONS] FILE..."),
    ("a command's options in Russian", RU, ["convert", "--help"], 0, "out",
     "  --no-flip         оставить строки в порядке файла"),
    ("a missing file in Russian", RU, ["convert", "missing.bmp"], 1, "err",
     "pelmora-cli: Не удаётся прочитать \"missing.bmp\": "),
    ("a missing file in German", DE, ["convert", "missing.bmp"], 1, "err",
     "pelmora-cli: \"missing.bmp\" kann nicht gelesen werden: "),
    ("a missing file in English", NONE, ["convert", "missing.bmp"], 1, "err",
     "pelmora-cli: Cannot read \"missing.bmp\": No such file or directory."),
    ("a usage error in Russian, with its pointer to the help", RU, ["convert"], 2, "err",
     "pelmora-cli convert: укажите картинку BMP для чтения.\nПодробнее: 'pelmora-cli convert --help'."),
    ("a plural in Russian", RU, ["convert", "--no-signature", "--text", "я" * 61, LOGO], 2, "err",
     "длина текста — 61 символ (перенос строки считается за два); в Юникоде предел — 60"),
    ("a plural in German", DE, ["convert", "--no-signature", "--text", "я" * 62, LOGO], 2, "err",
     "der Text ist 62 Zeichen lang"),
    ("an unknown rule stays a usage error in Russian", RU,
     ["convert", "--transliterate=Klingon-Latin", "--text", "Привет", LOGO], 2, "err",
     "в ICU нет правила транслитерации 'Klingon-Latin'"),
    ("the plain C locale honours LANGUAGE", {"LANGUAGE": "ru", "LC_ALL": "C"}, ["--help"], 0,
     "out", "Использование:"),
    ("the first language with a catalogue wins", {"LANGUAGE": "fr:de:ru"}, ["--help"], 0, "out",
     "Aufruf:"),
    ("a language with its country finds the language's catalogue", {"LANGUAGE": "de_AT.UTF-8"},
     ["--help"], 0, "out", "Aufruf:"),
    ("a language without a catalogue is English", {"LANGUAGE": "fr"}, ["--help"], 0, "out",
     "Usage:"),
]

for name, environment, args, status, stream, expected in ROWS:
    def row(environment=environment, args=args, status=status, stream=stream,
            expected=expected):
        code, out, err = run(environment, *args)
        text = out if stream == "out" else err
        assert code == status, f"exit {code}, not {status}: {err}"
        assert expected in text, f"{expected!r} not in:\n{text}"
    checks.check(name, row)

# What other programs read is the same in every language.
SAME = [
    ("show --json", ["show", "--json", MESSAGE]),
    # Pinned: each export otherwise takes a fresh reference.
    ("export --format pdu", ["export", "--format", "pdu", "--to", "+447700900123", "--reference",
                             "7", LOGO]),
    ("export --format gammu", ["export", "--format", "gammu", LOGO]),
    ("preview", ["preview", LOGO]),
]
for name, args in SAME:
    def same(args=args):
        english = run(NONE, *args)
        for environment in (RU, DE):
            assert run(environment, *args) == english, f"differs with {environment}"
    checks.check(f"{name} prints the same bytes in Russian and German", same)


@checks.case("every help page is no wider in Russian and German than 80 columns or its English")
def help_fits():
    wide = []
    for command in ["", "convert", "preview", "show", "store", "send", "export"]:
        args = [command, "--help"] if command else ["--help"]
        width = max([80] + [len(line) for line in run(NONE, *args)[1].split("\n")])
        for environment in (RU, DE):
            wide += [line for line in run(environment, *args)[1].split("\n") if len(line) > width]
    assert not wide, f"{len(wide)} lines too wide, first {wide[:2]}"


@checks.case("convert writes the same file, named the same, in Russian")
def same_file():
    outputs = []
    for environment in (NONE, RU):
        code, out, err = run(environment, "convert", "-o", "out.smi", LOGO)
        assert code == 0, err
        with open(os.path.join(work, "out.smi"), "rb") as f:
            outputs.append((out, f.read()))
        os.remove(os.path.join(work, "out.smi"))
    assert outputs[0] == outputs[1]


checks.finish("languages: ")
