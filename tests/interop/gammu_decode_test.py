#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Decodes files written by the core with gammu, a real phone tool, and checks that each is
one picture message carrying the typed text and the bitmap's picture.

usage: gammu_decode_test.py WRITE_MESSAGE SERVICE_CENTRE SIGNATURE
"""
import os
import subprocess
import sys
import tempfile

import gammu

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402


def decode(path):
    data = open(path, "rb").read()
    assert len(data) == 544, f"{path}: {len(data)} bytes"
    parts = []
    for k in range(3):
        record = data[16 + 176 * k:16 + 176 * (k + 1)]
        assert record[0] == 0x01, f"record {k + 1} status {record[0]:#x}"
        # The record's service-centre address and TPDU, without the status and the fill.
        parts.append([gammu.DecodePDU(record[1:165], True)])
    return parts


WRITE_MESSAGE, SERVICE_CENTRE, SIGNATURE = sys.argv[1:4]
# gammu turns the ISO-8859-1 text item into characters through the C library's locale,
# which reads bytes over 127 as UTF-8; so only ASCII texts are compared here, and the
# Latin-1 bytes are checked by the core's own tests.
# (name, text typed, text gammu shows)
CASES = [
    ("plain text", "Hello from the test", "Hello from the test"),
    ("line break", "two\nlines", "two\r\nlines"),
    ("no text", "", ""),
    ("99 characters", "x" * 99, "x" * 99),
]
for name, typed, shown in CASES:
    def decodes(typed=typed, shown=shown):
        with tempfile.TemporaryDirectory() as folder:
            bmp = os.path.join(folder, "logo.bmp")
            open(bmp, "wb").write(checks.paint_bmp(checks.wedge_picture()))
            run = subprocess.run([WRITE_MESSAGE, bmp, typed], cwd=folder, capture_output=True)
            assert run.returncode == 0, run
            parts = decode(os.path.join(folder, "24.04.2003-14.33.24-out.smi"))
        for number, (sms,) in enumerate(parts, 1):
            assert sms["SMSC"]["Number"] == "+" + SERVICE_CENTRE, sms["SMSC"]
            assert sms["Number"] == "000555", sms["Number"]
            assert sms["Coding"] == "8bit" and sms["Class"] == 1, sms
            assert sms["UDH"]["ID8bit"] == 0xB4, sms["UDH"]
            assert (sms["UDH"]["PartNumber"], sms["UDH"]["AllParts"]) == (number, 3)
        linked = gammu.LinkSMS(parts)
        assert len(linked) == 1 and len(linked[0]) == 3, linked
        entries = gammu.DecodeSMS(linked[0])["Entries"]
        assert [e["ID"] for e in entries] == ["NokiaPictureImageLong"], \
            f"entries {[e['ID'] for e in entries]}"
        bitmap = entries[0]["Bitmap"][0]
        expected_text = (shown + SIGNATURE).ljust(121)
        assert bitmap["Text"] == expected_text, \
            f"text {bitmap['Text']!r}, expected {expected_text!r}"
        xpm = [line.decode() for line in bitmap["XPM"]]
        assert xpm[0] == "72 28 2 1" and xpm[3:] == checks.wedge_picture(), \
            "picture differs:\n" + "\n".join(xpm)
    checks.check(name, decodes)

checks.finish()
