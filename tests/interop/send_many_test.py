#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""send to many recipients through gammu's dummy phone: the list from --to and --to-file, one
connection for all of it, and the concatenation reference each message sent takes, while
what is stored keeps the file's own.

usage: send_many_test.py PELMORA_CLI
"""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile


sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import dummy_phone  # noqa: E402

CLI = sys.argv[1]
tmp = tempfile.mkdtemp(prefix="pelmora-many-")
atexit.register(shutil.rmtree, tmp, True)
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))
STATE = os.path.join(os.environ["XDG_STATE_HOME"], "pelmora", "reference")
FILE_REFERENCE = 0xB4  # what the stored file carries


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def phone(name):
    """A dummy phone logging what it is given; returns its gammurc, device and log."""
    folder = os.path.join(tmp, name)
    device = os.path.join(folder, "phone")
    os.makedirs(device)
    rc, log = os.path.join(folder, "gammurc"), os.path.join(folder, "gammu.log")
    dummy_phone.write_config(rc, device, logfile=log)
    return rc, device, log


def sent(log):
    """(recipient, reference) of each part gammu handed the phone, in order."""
    if not os.path.exists(log):
        return []
    return [(number, udh[9]) for number, _, udh, _ in dummy_phone.sent_parts(log)]


def list_file(name, text):
    path = os.path.join(tmp, name)
    open(path, "w").write(text)
    return path


# (name, --to-file's lines, other --to, exit, recipients in the order sent, words in stderr)
LISTS = [
    ("comments, blank lines and spaces are skipped",
     "# the club\n\n+441111\n  0222   # the office\r\n\t\n", [], 0, ["+441111", "0222"], []),
    ("a number listed again is sent to once, and said so",
     "+441111\n333\n333\n", ["--to", "+441111"], 0, ["+441111", "333"],
     ["+441111 is listed again (", " line 1, first --to)", " line 3, first ", " line 2)"]),
    ("a bad number is named with its file and line, and nothing is sent",
     "+441111\n# fine so far\n12a4\n", [], 1, [], ["line 3", '"12a4" is not a phone number']),
    ("a list without a number", "# nobody yet\n\n", [], 1, [], ["it lists no number"]),
]
for name, lines, to, status, recipients, words in LISTS:
    @checks.case("--to-file: " + name)
    def _(lines=lines, to=to, status=status, recipients=recipients, words=words):
        rc, _, log = phone(f"list{len(os.listdir(tmp))}")
        numbers = list_file(f"numbers{len(os.listdir(tmp))}.txt", lines)
        code, out, err = run("send", "--gammurc", rc, *to, "--to-file", numbers, BMP)
        assert code == status, err
        for word in words:
            assert word in err, f"{word!r} not in {err!r}"
        if status:
            assert numbers in err, err
        assert [n for n, _ in sent(log)[::3]] == recipients, sent(log)


@checks.case("a missing --to-file is named, nothing is sent")
def _():
    rc, _, log = phone("missing-list")
    missing = os.path.join(tmp, "no-such-list.txt")
    code, _, err = run("send", "--gammurc", rc, "--to", "1", "--to-file", missing, BMP)
    assert code == 1 and missing in err and not sent(log), err


@checks.case("three recipients over one connection: a line each, a summary, a reference each")
def _():
    rc, _, log = phone("one-connection")
    code, out, err = run("send", "--gammurc", rc, "--to", "+4411", "--to", "22", "--to", "+4433",
                         BMP)
    assert code == 0, err
    assert out.splitlines() == [
        "sent to +4411: message references 255, 255, 255",
        "sent to 22: message references 255, 255, 255",
        "sent to +4433: message references 255, 255, 255",
        "3 recipients: 3 sent, 0 failed"], out
    assert err == "", err  # no per-part lines for a list, and no bar off a terminal
    assert open(log).read().count("[Connected]") == 1, "more than one connection"
    parts = sent(log)
    assert [n for n, _ in parts] == ["+4411"] * 3 + ["22"] * 3 + ["+4433"] * 3, parts
    first = parts[0][1]
    assert [r for _, r in parts] == [(first + k // 3) % 256 for k in range(9)], parts
    assert int(open(STATE).read()) == (first + 2) % 256


@checks.case("on a terminal a bar counts the recipients, cleared for each line and at the end")
def _():
    import pty
    rc, _, _ = phone("bar")
    leader, follower = pty.openpty()
    p = subprocess.run([CLI, "send", "--gammurc", rc, "--to", "1", "--to", "2", BMP],
                       stdout=subprocess.PIPE, stderr=follower, timeout=60)
    os.close(follower)
    shown = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    os.close(leader)
    assert p.returncode == 0, shown
    assert p.stdout.decode().splitlines()[-1] == "2 recipients: 2 sent, 0 failed", p.stdout
    bar = shown.decode()
    assert "\r[###############...............] 1 of 2, 0 failed" in bar, repr(bar)
    assert "\r[##############################] 2 of 2, 0 failed" in bar, repr(bar)
    assert bar.endswith("\r\x1b[K"), repr(bar)


def reference_sent(*options):
    rc, _, log = phone(f"ref{len(os.listdir(tmp))}")
    code, _, err = run("send", "--gammurc", rc, "--to", "1", *options, BMP)
    assert code == 0, err
    return {r for _, r in sent(log)}


@checks.case("references: each send a fresh one, --reference pins it, the next follows it")
def _():
    assert len({min(reference_sent()) for _ in range(3)}) == 3
    assert reference_sent("--reference", "7") == {7}
    assert reference_sent() == {8}
    assert reference_sent("--reference", "255") == {255}
    assert reference_sent() == {0}


@checks.case("references: a garbled state file is chosen afresh and written anew")
def _():
    os.makedirs(os.path.dirname(STATE), exist_ok=True)
    open(STATE, "w").write("not a number\n")
    (reference,) = reference_sent()
    assert open(STATE).read() == f"{reference}\n"


@checks.case("references: without a home folder one is taken at random, nothing written")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_STATE_HOME")}
    p = subprocess.run([CLI, "export", "--format", "pdu", "--to", "1", BMP], cwd=folder, env=env,
                       capture_output=True, timeout=60)
    assert p.returncode == 0 and b"0B0504158A00000003" in p.stdout, p.stderr
    assert os.listdir(folder) == [], os.listdir(folder)


@checks.case("references: two programs at once never take the same one")
def _():
    # Each pdu export takes one; 2 x 60 of them at once are 120 different references.
    script = (f"for i in $(seq 60); do {CLI} export --format pdu --to 1 {BMP} | head -c 50;"
              " echo; done")
    runs = [subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE) for _ in range(2)]
    heads = [line for p in runs for line in p.communicate(timeout=300)[0].decode().split()]
    references = [line.split("0B0504158A00000003")[1][:2] for line in heads]
    assert len(references) == 120 and len(set(references)) == 120, sorted(references)


@checks.case("convert, store and the gammu backup keep the file's own reference")
def _():
    smi = os.path.join(tmp, "kept.smi")
    assert run("convert", "-o", smi, BMP)[0] == 0
    assert open(smi, "rb").read()[16 + 25 + 9] == FILE_REFERENCE
    rc, _, _ = phone("store-keeps")
    assert run("store", "--gammurc", rc, smi)[0] == 0
    assert {p[0]["UDH"]["ID8bit"] for p in dummy_phone.stored_parts(rc)} == {FILE_REFERENCE}
    code, backup, _ = run("export", "--format", "gammu", smi)
    assert code == 0 and backup.count("UDH = 0B0504158A00000003B403") == 3, backup
    assert open(smi, "rb").read()[16 + 25 + 9] == FILE_REFERENCE


checks.finish()
