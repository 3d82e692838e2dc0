#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli with texts beyond ISO-8859-1: which text item each --encoding writes, the
limits of each, the refusals, --transliterate, and show reading the Unicode item back.

usage: unicode_test.py PELMORA_CLI
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI = sys.argv[1]
tmp = checks.folder("pelmora-unicode-test-")
os.environ["HOME"] = os.path.join(tmp, "home")
os.environ["XDG_CONFIG_HOME"] = os.path.join(tmp, "home", ".config")
os.mkdir(os.environ["HOME"])
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))
OUT = os.path.join(tmp, "out.smi")


def run(*args):
    p = subprocess.run([CLI, *args], cwd=tmp, capture_output=True, timeout=20)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def signature():
    code, _, err = run("convert", "-o", OUT, BMP)
    assert code == 0, err
    return open(OUT, "rb").read()[57:178].decode("latin-1").rstrip()


SIGNATURE = signature()
assert len(SIGNATURE) == 22, SIGNATURE

# (name, options, exit status, item type or words in the error, text show gives back)
CASES = [
    ("Cyrillic switches to the Unicode item", ["--text", "Привет, мир"], 0, 1,
     "Привет, мир" + SIGNATURE),
    ("Latin-1 keeps the Latin-1 item", ["--text", "café"], 0, 0, "café" + SIGNATURE),
    ("ucs2 forces the Unicode item", ["--encoding", "ucs2", "--text", "Hi"], 0, 1,
     "Hi" + SIGNATURE),
    ("ucs2 with no text carries the signature", ["--encoding=ucs2"], 0, 1, SIGNATURE),
    ("60 fit without a signature", ["--no-signature", "--text", "ж" * 60], 0, 1, "ж" * 60),
    ("61 do not", ["--no-signature", "--text", "ж" * 61], 2,
     ["61 characters long", "the limit is 60"], None),
    ("38 fit beside the signature", ["--text", "ж" * 38], 0, 1, "ж" * 38 + SIGNATURE),
    ("39 do not", ["--text", "ж" * 39], 2, ["39 characters long", "the limit is 38"], None),
    ("a line break counts two", ["--text", "ж" * 36 + "\n" + "ж"], 2,
     ["39 characters long"], None),
    ("latin1 refuses Cyrillic naming it", ["--encoding", "latin1", "--text", "мир"], 1,
     ["\"м\" (U+043C)", "ISO-8859-1"], None),
    ("an emoji is refused by its name", ["--text", "hi 😀"], 1,
     ["U+1F600 GRINNING FACE", "Unicode text cannot carry"], None),
    ("an unknown encoding", ["--encoding", "koi8", "--text", "x"], 2,
     ["unknown encoding 'koi8'"], None),
    ("transliteration writes Latin-1", ["--transliterate", "--text", "Привет, мир"], 0, 0,
     "Privet, mir" + SIGNATURE),
    ("another rule, folded to Latin-1", ["--transliterate=Greek-Latin", "--text", "Αθήνα"], 0,
     0, None),
    ("an unknown rule", ["--transliterate=Klingon-Latin", "--text", "x"], 2,
     ["no transliteration rule 'Klingon-Latin'"], None),
    ("transliterate and encoding", ["--transliterate", "--encoding", "ucs2", "--text", "x"], 2,
     ["--transliterate"], None),
]
for name, options, status, expect, shown in CASES:
    def converts(options=options, status=status, expect=expect, shown=shown):
        if os.path.exists(OUT):
            os.remove(OUT)
        code, _, err = run("convert", *options, "-o", OUT, BMP)
        assert code == status, (code, err)
        if status != 0:
            for words in expect:
                assert words in err, err
            assert not os.path.exists(OUT), "a refused text wrote a file"
            return
        data = open(OUT, "rb").read()
        assert len(data) == 544 and data[54] == expect, (len(data), data[54])
        code, out, err = run("show", "--json", OUT)
        assert code == 0, out + err
        shownJson = json.loads(out)
        assert shownJson["encoding"] == ("ucs2" if expect == 1 else "latin1"), shownJson
        if shown is not None:
            assert shownJson["text"] == shown, shownJson["text"]
        else:
            assert all(ord(c) < 256 for c in shownJson["text"]), shownJson["text"]
    checks.check(f"convert: {name}", converts)


@checks.case("store, send and export check the text as convert does")
def _():
    for command in (["export", "--format", "gammu"], ["store"], ["send", "--to", "123"]):
        code, _, err = run(*command, "--text", "ж" * 39, BMP)
        assert code == 2 and "the limit is 38" in err, (command, code, err)


@checks.case("show's report marks the Unicode text")
def _():
    code, _, err = run("convert", "--text", "да\nнет", "-o", OUT, BMP)
    assert code == 0, err
    code, out, _ = run("show", OUT)
    assert code == 0 and f'text            "да\\r\\nнет{SIGNATURE}" (Unicode)' in out, out


@checks.case("help names both options")
def _():
    code, out, _ = run("convert", "--help")
    assert code == 0 and "--encoding NAME" in out and "--transliterate[=RULE]" in out, out


checks.finish()
