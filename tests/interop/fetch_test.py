#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli store of several files and fetch, against gammu's dummy phone: what goes in
through one connection is what gammu reads there, and what fetch writes back is the file
that went in, as far as the phone keeps it.

usage: fetch_test.py PELMORA_CLI
"""
import json
import os
import subprocess
import sys

import gammu

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import dummy_phone  # noqa: E402

CLI = sys.argv[1]
tmp = checks.folder("pelmora-fetch-test-")
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))
RECORDS = (16, 192, 368)


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def phone(name):
    """A fresh dummy phone logging to gammu.log: its gammurc, the folder of its messages, an
    empty output folder."""
    folder = os.path.join(tmp, name)
    os.makedirs(os.path.join(folder, "phone"))
    os.makedirs(os.path.join(folder, "out"))
    rc = os.path.join(folder, "gammurc")
    dummy_phone.write_config(rc, os.path.join(folder, "phone"),
                             logfile=os.path.join(folder, "gammu.log"))
    return rc, os.path.join(folder, "phone"), os.path.join(folder, "out")


def connections(rc):
    """How many times gammu connected to the phone of this gammurc."""
    with open(os.path.join(os.path.dirname(rc), "gammu.log")) as log:
        return log.read().count("[Connected]")


def smi(name, *options, reference=None):
    """A .smi convert writes for these options, with another concatenation reference if given."""
    path = os.path.join(tmp, name)
    code, _, err = run("convert", *options, "-o", path, BMP)
    assert code == 0, err
    if reference is not None:
        data = bytearray(open(path, "rb").read())
        for r in RECORDS:
            data[r + 25 + 9] = reference
        open(path, "wb").write(bytes(data))
    return path


def fetched(out):
    return {name: open(os.path.join(out, name), "rb").read() for name in sorted(os.listdir(out))}


A = smi("a.smi", "--text", "first")
B = smi("b.smi", "--text", "second", "--sender", "+12345")
C = smi("c.smi", "--text", "third", "--time", "2010-06-01T08:00:00Z", reference=7)
BAD = os.path.join(tmp, "bad.smi")
open(BAD, "wb").write(open(A, "rb").read()[:300])


@checks.case("store of three files: one connection, one line a file, nine parts in the folder")
def _():
    rc, _, _ = phone("three")
    code, out, err = run("store", "--gammurc", rc, A, B, C)
    assert code == 0, err
    assert err.splitlines() == [f"{f}: stored in folder 1 (Inbox) at locations "
                                f"{', '.join(str(3 * i + k) for k in (1, 2, 3))}"
                                for i, f in enumerate((A, B, C))], err
    assert out == "stored 3 of 3 files in folder 1 (Inbox)\n", out
    assert connections(rc) == 1, f"{connections(rc)} connections"
    parts = dummy_phone.stored_parts(rc)
    linked = gammu.LinkSMS([p for p in parts])
    assert len(parts) == 9 and [len(m) for m in linked] == [3, 3, 3], (len(parts), linked)
    senders = [m[0]["Number"] for m in linked]
    assert senders == ["000555", "+12345", "000555"], senders


@checks.case("store: a bad file among good ones (a picture too) is named, the others go in")
def _():
    rc, _, _ = phone("bad")
    code, out, err = run("store", "--gammurc", rc, A, BAD, BMP)
    assert code == 1, (code, err)
    assert f'"{BAD}": its layout does not hold' in err, err
    assert out == "stored 2 of 3 files in folder 1 (Inbox); 1 failed\n", out
    parts = dummy_phone.stored_parts(rc)
    assert len(parts) == 6, len(parts)
    converted = open(smi("plain.smi"), "rb").read()  # the picture without options
    assert parts[5][0]["Text"] == converted[368 + 37:368 + 165], "the picture's last part"


# (what a fault would break, the file stored, the offsets that may differ and why)
ROUND_TRIPS = [
    ("a message stamped at GMT comes back byte for byte", C, []),
    # The dummy phone keeps its messages as gammu backups, whose times carry no zone: the
    # zone octet of each stamp (+04:00 here) comes back as GMT, and nothing else changes.
    ("the default message comes back but for the zone the dummy phone does not keep", A,
     [15] + [r + 17 + 6 for r in RECORDS]),
]
for name, stored, zone in ROUND_TRIPS:
    @checks.case(f"store then fetch: {name}")
    def _(stored=stored, zone=zone, name=name):
        rc, _, out = phone("trip-" + os.path.basename(stored))
        code, _, err = run("store", "--gammurc", rc, stored)
        assert code == 0, err
        code, summary, err = run("fetch", "--gammurc", rc, "-O", out)
        assert code == 0, err
        assert summary == "1 picture message in the phone, 1 written\n", summary
        files = fetched(out)
        assert len(files) == 1, files.keys()
        got, want = next(iter(files.values())), open(stored, "rb").read()
        assert len(got) == 544
        differ = [i for i in range(544) if got[i] != want[i]]
        assert differ == zone, differ
        assert [got[i] for i in zone] == [0] * len(zone)
        code, _, err = run("show", "-q", next(iter(os.path.join(out, f) for f in files)))
        assert code == 0, "show refuses what fetch wrote"


@checks.case("fetch: every folder, names that take no file's place, --folder picks one")
def _():
    rc, _, out = phone("folders")
    for args in (["--folder", "1", A], ["--folder", "1", A], ["--folder", "3", B]):
        assert run("store", "--gammurc", rc, *args)[0] == 0
    open(os.path.join(out, "24.04.2003-14.33.22-in.smi"), "wb").write(b"mine")
    code, summary, err = run("fetch", "--gammurc", rc, "-O", out)
    assert code == 0, err
    assert summary == "3 picture messages in the phone, 3 written\n", summary
    files = fetched(out)
    assert files.pop("24.04.2003-14.33.22-in.smi") == b"mine", "a file there was replaced"
    assert len(files) == 3, files.keys()
    only = os.path.join(tmp, "folders", "only3")
    os.mkdir(only)
    code, summary, err = run("fetch", "--gammurc", rc, "--folder", "3", "-O", only)
    assert code == 0 and summary.startswith("1 picture message"), (summary, err)
    assert "from +12345" in err, err


@checks.case("fetch of an incomplete message names the part missing and writes the others")
def _():
    rc, device, out = phone("incomplete")
    assert run("store", "--gammurc", rc, A, B)[0] == 0
    os.remove(os.path.join(device, "sms", "1", "5"))  # B's second part
    code, summary, err = run("fetch", "--gammurc", rc, "-O", out)
    assert code == 0, err
    assert "reference 180 from +12345: incomplete, part 2 of 3 missing; not written" in err, err
    assert summary == "2 picture messages in the phone, 1 written, 1 incomplete\n", summary
    assert "may come from two" not in err, "A and B have other senders: nothing to mix"
    files = list(fetched(out).values())
    want = open(A, "rb").read()
    assert len(files) == 1, len(files)
    assert [i for i in range(544) if files[0][i] != want[i]] == ROUND_TRIPS[1][2], "not A"


@checks.case("fetch names a picture message that does not fit a stored one, leaves out text")
def _():
    rc, _, out = phone("others")
    data = open(A, "rb").read()
    sm = gammu.StateMachine()
    sm.ReadConfig(Filename=rc)
    sm.Init()
    for r in RECORDS:  # A's parts from a sender whose number the record's field cannot hold
        sms = gammu.DecodePDU(data[r + 1:r + 25 + data[r + 24]], SMSC=True)
        sms.update(Folder=1, State="Read", Location=0, Number="+447700900123")
        sm.AddSMS(sms)
    sm.AddSMS({"Folder": 1, "State": "UnRead", "Number": "+447700900123", "Text": "hello",
               "SMSC": {"Location": 1}})
    sm.Terminate()
    code, summary, err = run("fetch", "--gammurc", rc, "-O", out)
    assert code == 0, err
    assert ("from +447700900123: it does not fit a stored message: the sender "
            "\"+447700900123\" has 12 digits; its field holds 5 or 6") in err, err
    assert summary == ("1 picture message in the phone, 0 written, 1 not fitting a stored "
                       "message; 1 part of other messages left out\n"), summary
    assert not os.listdir(out)


@checks.case("show reads gammu-smsd's own .smsbackup of the parts as the .smi's message")
def _():
    import gammu.smsd
    folder = os.path.join(tmp, "smsd")
    for box in ("inbox", "outbox", "sent", "error"):
        os.makedirs(os.path.join(folder, box))
    rc = os.path.join(folder, "smsdrc")
    dummy_phone.write_config(rc, os.path.join(folder, "phone"))
    with open(rc, "a") as f:
        f.write("[smsd]\nservice = files\noutboxformat = detail\n"
                f"logfile = {folder}/log\n" + "".join(
                    f"{box}path = {folder}/{box}/\n" for box in ("inbox", "outbox")) +
                f"sentsmspath = {folder}/sent/\nerrorsmspath = {folder}/error/\n")
    data = open(B, "rb").read()
    parts = []
    for r in RECORDS:
        sms = gammu.DecodePDU(data[r + 1:r + 25 + data[r + 24]], SMSC=True)
        sms.update(Type="Submit", Number="+447700900123", SMSC={"Location": 1})
        parts.append(sms)
    gammu.smsd.SMSD(rc).InjectSMS(parts)
    (queued,) = os.listdir(os.path.join(folder, "outbox"))
    assert queued.endswith(".smsbackup"), queued
    code, out, err = run("show", "--json", os.path.join(folder, "outbox", queued))
    assert code == 0, err
    got = json.loads(out)
    want = json.loads(run("show", "--json", B)[1])
    for key in ("text", "encoding", "picture", "concatenation"):
        assert got[key] == want[key], key
    assert (got["format"], got["recipient"], got["sender"]) == ("gammu", "+447700900123", None)


@checks.case("fetch says so when gammu links among copies of one reference, one incomplete")
def _():
    rc, device, out = phone("mixed")
    assert run("store", "--gammurc", rc, A, A, A)[0] == 0
    os.remove(os.path.join(device, "sms", "1", "5"))  # the second copy's second part
    code, summary, err = run("fetch", "--gammurc", rc, "-O", out)
    assert code == 0, err
    assert summary == "3 picture messages in the phone, 2 written, 1 incomplete\n", summary
    assert err.count("so its parts may come from two of them") == 2, err


# (what a fault would break, fetch's arguments after the gammurc, status, words on stderr)
ERRORS = [
    ("-O names no folder", ["-O", os.path.join(tmp, "nowhere")], 1, "it is not a folder"),
    ("a folder the phone does not have", ["--folder", "9", "-O", tmp], 1, "no folder 9"),
    ("a file given", ["-O", tmp, A], 2, "fetch reads the phone and takes no file"),
    ("no -O", [], 2, "-O DIR"),
]
for name, arguments, status, words in ERRORS:
    @checks.case(f"fetch refuses: {name}")
    def _(arguments=arguments, status=status, words=words):
        rc, _, _ = phone("error-" + str(abs(hash(words))))
        code, _, err = run("fetch", "--gammurc", rc, *arguments)
        assert code == status and words in err, (code, err)


checks.finish()
