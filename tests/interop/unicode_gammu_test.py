#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Unicode text item as gammu reads it: each record decodes, the three link into one
picture message with the text and the picture, and so does what store puts in gammu's dummy
phone and what export writes; a transliterated text comes back as the Latin-1 item.

usage: unicode_gammu_test.py PELMORA_CLI
"""
import os
import re
import subprocess
import sys

import gammu

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import dummy_phone  # noqa: E402

CLI = sys.argv[1]
tmp = checks.folder("pelmora-unicode-gammu-test-")
os.environ["HOME"] = os.path.join(tmp, "home")
os.mkdir(os.environ["HOME"])
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))


def run(*args):
    p = subprocess.run([CLI, *args], cwd=tmp, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def converted(name, *options):
    out = os.path.join(tmp, name + ".smi")
    code, _, err = run("convert", *options, "-o", out, BMP)
    assert code == 0, err
    data = open(out, "rb").read()
    assert len(data) == 544, len(data)
    return data


def records(data):
    """Each record's address and TPDU as gammu decodes them, up to its user-data length."""
    parts = []
    for k in range(3):
        r = 16 + 176 * k
        assert data[r] == 0x01 and data[r + 165:r + 176] == b"\xff" * 11, f"record {k + 1}"
        parts.append([gammu.DecodePDU(data[r + 1:r + 25 + 1 + data[r + 24]], True)])
    return parts


def picture_message(parts):
    linked = gammu.LinkSMS(parts)
    assert len(linked) == 1 and len(linked[0]) == 3, f"{len(linked)} messages"
    entries = gammu.DecodeSMS(linked[0])["Entries"]
    assert [e["ID"] for e in entries] == ["NokiaPictureImageLong"], entries
    bitmap = entries[0]["Bitmap"][0]
    xpm = [line.decode() for line in bitmap["XPM"]]
    assert xpm[0] == "72 28 2 1" and xpm[3:] == checks.wedge_picture(), "\n".join(xpm)
    return bitmap["Text"]


SIGNATURE = converted("plain")[57:178].decode("latin-1").rstrip()

# (name, options, item type, text gammu reads)
CASES = [
    ("Cyrillic", ["--text", "Привет, мир"], 1, "Привет, мир" + SIGNATURE),
    ("60 characters, the longest", ["--no-signature", "--text", "ж" * 60], 1, "ж" * 60),
    ("a line break", ["--text", "да\nнет"], 1, "да\r\nнет" + SIGNATURE),
    ("forced on a Latin text", ["--encoding", "ucs2", "--text", "Hi"], 1, "Hi" + SIGNATURE),
    ("transliterated", ["--transliterate", "--text", "Привет, мир"], 0,
     ("Privet, mir" + SIGNATURE).ljust(121)),
]
for name, options, item, text in CASES:
    def decodes(options=options, item=item, text=text):
        data = converted("case", *options)
        assert data[54] == item, data[54]
        parts = records(data)
        for number, (sms,) in enumerate(parts, 1):
            assert sms["Coding"] == "8bit" and sms["Class"] == 1, sms
            assert (sms["UDH"]["PartNumber"], sms["UDH"]["AllParts"]) == (number, 3)
        shown = picture_message(parts)
        assert shown == text, f"{shown!r}, expected {text!r}"
    checks.check(f"gammu decodes: {name}", decodes)


def phone(name, log=None):
    folder = os.path.join(tmp, name)
    os.makedirs(os.path.join(folder, "phone"))
    rc = os.path.join(folder, "gammurc")
    dummy_phone.write_config(rc, f"{folder}/phone", logfile=log)
    return rc


@checks.case("store: the dummy phone holds the Unicode message, gammu reads its text")
def _():
    rc = phone("store")
    code, _, err = run("store", "--gammurc", rc, "--text", "Привет, мир", BMP)
    assert code == 0, err
    parts = dummy_phone.stored_parts(rc)
    assert len(parts) == 3, len(parts)
    assert picture_message(parts) == "Привет, мир" + SIGNATURE


@checks.case("send: gammu is handed three parts, the last as long as its user data")
def _():
    log = os.path.join(tmp, "send.log")
    rc = phone("send", log)
    code, _, err = run("send", "--gammurc", rc, "--to", "+441234567890", "--text", "Привет", BMP)
    assert code == 0, err
    text = open(log, encoding="utf-8", errors="replace").read()
    lengths = [int(n) for n in re.findall(r"8 bit SMS, length (\d+)", text)]
    # "Привет" and the signature: 28 characters, 56 bytes; the last part holds 7 + 56.
    assert lengths == [128, 128, 7 + 2 * (6 + len(SIGNATURE))], lengths


@checks.case("export: the gammu backup and the SUBMIT PDUs carry the Unicode message")
def _():
    backup = os.path.join(tmp, "backup.txt")
    code, _, err = run("export", "--format", "gammu", "--text", "Привет, мир", "-o", backup, BMP)
    assert code == 0, err
    read = gammu.ReadSMSBackup(backup)
    assert len(read) == 3 and picture_message([[sms] for sms in read]) == "Привет, мир" + SIGNATURE
    code, out, err = run("export", "--format", "pdu", "--to", "+441234567890", "--text",
                         "Привет, мир", BMP)
    assert code == 0, err
    parts = [[gammu.DecodePDU(bytes.fromhex(line), True)] for line in out.splitlines()]
    assert [p[0]["Type"] for p in parts] == ["Submit"] * 3
    assert picture_message(parts) == "Привет, мир" + SIGNATURE


checks.finish()
