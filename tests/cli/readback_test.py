#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""show reads back every format export writes, told by content whatever the file's name: the
same picture, text and fields as the .smi, each field the format does not hold null; and
input it cannot read is refused, naming the file and the reason.

usage: readback_test.py PELMORA_CLI
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI = sys.argv[1]
tmp = checks.folder("pelmora-readback-test-")
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def made(name, *args):
    path = os.path.join(tmp, name)
    code, _, err = run(*args, "-o", path, BMP)
    assert code == 0, err
    return path


def shown(path):
    code, out, err = run("show", "--json", path)
    assert code == 0, (path, out, err)
    return json.loads(out)


def without_zone(stamp):
    return stamp.rsplit(" ", 1)[0]


# (what a fault would break, convert's options, export's options, the file's name,
#  how the .smi's JSON becomes the export's)
def lacking(*keys, recipient=None, fmt):
    def change(j):
        j = dict(j, length=None)
        for key in keys:
            if key == "time_stamps":
                j["time_stamps"] = {"header": None, "records": None}
            else:
                j[key] = None
        j["format"], j["recipient"] = fmt, recipient
        return j
    return change


def backup_times(j):
    j = dict(j, length=None, format="gammu", recipient=None)
    j["time_stamps"] = {"header": None,
                        "records": [without_zone(t) for t in j["time_stamps"]["records"]]}
    return j


# What is sent takes a fresh reference; pinned to the file's own, the exports read back as it.
CASES = [
    ("PDU lines: SMS-SUBMITs hold no sender, time stamps or service centre of the .smi",
     ["--text", "Read back"], ["--format", "pdu", "--to", "+447700900123", "--reference", "180"],
     "message.txt",
     lacking("service_centre", "sender", "time_stamps", recipient="+447700900123", fmt="pdu")),
    ("AT commands, told from PDU lines by their content",
     ["--text", "Read back"], ["--format", "at", "--to", "0123456", "--reference", "180"],
     "modem",
     lacking("service_centre", "sender", "time_stamps", recipient="0123456", fmt="at")),
    ("gammu backup: every field but the header's stamp and the zone, which gammu keeps not",
     ["--text", "Read back", "--sender", "+12345", "--time", "2010-06-01T08:00:00-05:00"],
     ["--format", "gammu"], "backup.smsbackup", backup_times),
    ("a Unicode text comes back as Unicode from PDU lines",
     ["--text", "Привет"], ["--format", "pdu", "--to", "123", "--reference", "180"],
     "unicode.pdu",
     lacking("service_centre", "sender", "time_stamps", recipient="123", fmt="pdu")),
]
for name, convert, export, filename, change in CASES:
    @checks.case(f"show --json: {name}")
    def _(convert=convert, export=export, filename=filename, change=change):
        smi = made("expected.smi", "convert", *convert)
        exported = made(filename, "export", *export, *convert)
        assert shown(exported) == change(shown(smi)), json.dumps(shown(exported))[:400]


@checks.case("show --json: SMS-DELIVER PDU lines keep every field but the header's stamp")
def _():
    smi = made("deliver.smi", "convert", "--sender", "+12345", "--time",
               "2010-06-01T08:00:00+02:00")
    data = open(smi, "rb").read()
    lines = "".join(data[r + 1:r + 25 + data[r + 24]].hex() + "\n" for r in (16, 192, 368))
    path = os.path.join(tmp, "received.txt")
    open(path, "w").write(lines)
    want = dict(shown(smi), length=None, format="pdu", recipient=None)
    want["time_stamps"] = dict(want["time_stamps"], header=None)
    assert shown(path) == want, json.dumps(shown(path))[:400]


@checks.case("show's text names each field the format does not hold")
def _():
    exported = made("plain.pdu", "export", "--format", "pdu", "--to", "123")
    code, out, err = run("show", exported)
    assert code == 0, err
    lines = out.splitlines()
    assert lines[0] == f"{exported}: a picture message in PDU lines, layout valid", lines[0]
    assert "sender          none: not in this format" in lines, out
    assert "time stamps     none: not in this format" in lines, out
    assert "recipient       123" in lines, out


def pdu_lines():
    return open(made("good.pdu", "export", "--format", "pdu", "--to", "123")).read().splitlines()


def at_lines():
    return open(made("good.at", "export", "--format", "at", "--to", "123"), newline="").read()


def backup():
    return open(made("good.backup", "export", "--format", "gammu"), newline="").read()


# (what a fault would break, the file's bytes, the reason show gives)
BAD = [
    ("two PDU lines of three", lambda: "\n".join(pdu_lines()[:2]) + "\n",
     "it holds 2 parts, and a picture message has 3"),
    ("a PDU cut short", lambda: "\n".join(pdu_lines()[:2] + [pdu_lines()[2][:40]]) + "\n",
     "part 3's user data is"),
    ("an AT+CMGS that counts wrong", lambda: at_lines().replace("AT+CMGS=149", "AT+CMGS=99", 1),
     "gives the length 99, and its PDU has 149 octets"),
    ("a backup part that is not 8-bit",
     lambda: backup().replace("Coding = 8bit", "Coding = Default", 1),
     "part 1 is not 8-bit data (Coding = Default)"),
    ("a backup date that is none",
     lambda: backup().replace("DateTime = 2003", "DateTime = 1899", 1),
     "part 1's DateTime \"18990424T143322\" is not a date and time of 2000 to 2099"),
]
for name, make, reason in BAD:
    @checks.case(f"show refuses {name}, naming the file")
    def _(make=make, reason=reason):
        path = os.path.join(tmp, "bad input")
        open(path, "w", newline="").write(make())
        code, out, err = run("show", path)
        assert code == 1 and out == "", (code, out)
        assert err.startswith(f"pelmora-cli: Cannot read \"{path}\": ") and reason in err, err


checks.finish()
