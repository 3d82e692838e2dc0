#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""send --via smsd into gammu-smsd's files backend, and the daemon itself sending what it was
given through gammu's dummy phone; the journal that lets a batch cut off half-way resume.

usage: smsd_files_test.py PELMORA_CLI
"""
import atexit
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gammu

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import smsd_daemon  # noqa: E402

CLI = sys.argv[1]
tmp = tempfile.mkdtemp(prefix="pelmora-smsd-")
atexit.register(shutil.rmtree, tmp, True)
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def queue(name):
    folder = os.path.join(tmp, name)
    os.mkdir(folder)
    return smsd_daemon.files_config(folder)


def numbers_file(name, numbers):
    path = os.path.join(tmp, name)
    with open(path, "w") as f:
        f.write("".join(n + "\n" for n in numbers))
    return path


def queued(folder):
    """How many messages the folder holds for each number, from the files' names."""
    counts = {}
    for name in os.listdir(folder):
        number = re.fullmatch(r"OUTC\d{8}_\d{6}_00_(.+)_sms\d+\.smsbackup", name).group(1)
        counts[number] = counts.get(number, 0) + 1
    return counts


def picture_message(path):
    """gammu's reading of one of the daemon's message files: the recipient, the reference and
    the picture message its parts link into."""
    # The daemon adds a section for each part it sent, each under the first part's name, so
    # gammu reads part 1 again for each: one of each part number is the message.
    by_number = {sms["UDH"]["PartNumber"]: sms for sms in gammu.ReadSMSBackup(path)}
    assert sorted(by_number) == [1, 2, 3], f"{path}: parts {sorted(by_number)}"
    parts = [by_number[k] for k in (1, 2, 3)]
    linked = gammu.LinkSMS([[sms] for sms in parts])
    assert len(linked) == 1 and len(linked[0]) == 3, f"{path}: {len(linked)} messages"
    entries = gammu.DecodeSMS(linked[0])["Entries"]
    assert [e["ID"] for e in entries] == ["NokiaPictureImageLong"], entries
    bitmap = entries[0]["Bitmap"][0]
    assert {sms["UDH"]["ID8bit"] for sms in parts} == {parts[0]["UDH"]["ID8bit"]}
    return parts[0]["Number"], parts[0]["UDH"]["ID8bit"], bitmap


@checks.case("three recipients through the daemon: each gets the picture message, with a "
             "reference of its own")
def _():
    rc, folders = queue("three")
    recipients = ["+441111111111", "+442222222222", "0333"]
    code, out, err = run("send", "--via", "smsd", "--smsdrc", rc, "--to", recipients[0],
                         "--to", recipients[1], "--to", recipients[2], "--text", "Gateway", BMP)
    assert code == 0, err
    lines = out.splitlines()
    assert lines[-1] == "3 recipients: 3 queued, 0 failed", out
    for number, line in zip(recipients, lines):
        assert re.fullmatch(rf"queued for {re.escape(number)}: {re.escape(folders['outbox'])}"
                            r"OUTC.*\.smsbackup", line), line
    with smsd_daemon.Daemon(rc) as daemon:
        smsd_daemon.wait_for(lambda: len(os.listdir(folders["sent"])) == 3
                             and not os.listdir(folders["outbox"]), what="gammu-smsd")
    assert not os.listdir(folders["error"]), os.listdir(folders["error"])
    messages = [picture_message(os.path.join(folders["sent"], name))
                for name in sorted(os.listdir(folders["sent"]))]
    assert sorted(m[0] for m in messages) == sorted(recipients), messages
    assert len({m[1] for m in messages}) == 3, f"references {[m[1] for m in messages]}"
    for _, _, bitmap in messages:
        assert bitmap["Text"].startswith("Gateway /"), bitmap["Text"]
        xpm = [line.decode() for line in bitmap["XPM"]]
        assert xpm[0] == "72 28 2 1" and xpm[3:] == checks.wedge_picture(), "picture differs"
    log = open(os.path.join(tmp, "three", "smsd.log")).read()
    transmitted = re.findall(r"Transmitted \S+ \(total: 3\) to (\S+),", log)
    assert sorted(transmitted) == sorted(recipients), daemon.stderr + log


@checks.case("a batch of 50 killed half-way and run again: each handed over once")
def _():
    rc, folders = queue("killed")
    numbers = [f"+4470000000{k:02}" for k in range(50)]
    to_file = numbers_file("fifty.txt", numbers)
    journal = os.path.join(tmp, "fifty.journal")
    command = [CLI, "send", "--via", "smsd", "--smsdrc", rc, "--to-file", to_file,
               "--journal", journal, BMP]
    # The command's report goes into a small pipe nobody reads, filled but for some 20 of its
    # lines: the command blocks there, half-way, and is killed.
    line = len(f"queued for {numbers[0]}: {folders['outbox']}"
               f"OUTC20260101_000000_00_{numbers[0]}_sms0.smsbackup\n")
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, 1031, 4096)  # F_SETPIPE_SZ
    os.write(write_end, b"x" * (4096 - 20 * line))
    p = subprocess.Popen(command, stdout=write_end, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        def sent_lines():
            return open(journal).read().count("\nsent ") if os.path.exists(journal) else 0
        before, stable = -1, 0
        while stable < 5:  # nothing new for half a second: it waits on the pipe
            time.sleep(0.1)
            now = sent_lines()
            stable = stable + 1 if now == before else 0
            before = now
        assert p.poll() is None, "the batch finished before it could be killed"
        p.send_signal(signal.SIGKILL)
        p.wait()
    finally:
        os.close(read_end)
    assert 5 <= before <= 45, f"killed after {before} of 50"
    code, out, err = run("send", "--via", "smsd", "--smsdrc", rc, "--to-file", to_file,
                         "--journal", journal, BMP)
    uncertain = re.findall(r"(\S+): an earlier run was cut off", err)
    assert len(uncertain) <= 1, err
    assert code == (1 if uncertain else 0), err
    assert f"50 recipients: {50 - before - len(uncertain)} queued, 0 failed, {before} sent " \
           "before" in out, out
    counts = queued(folders["outbox"])
    for number in numbers:
        assert counts.get(number, 0) == 1 or (number in uncertain and number not in counts), \
            f"{number}: {counts.get(number, 0)} messages"


def journal_lines(message, lines):
    """A journal as a run of this message and list would have left it, with these entries."""
    path = os.path.join(tmp, "journal-" + str(len(os.listdir(tmp))))
    rc, _ = queue(os.path.basename(path) + "-queue")
    journal = os.path.join(path + ".journal")
    args = ["send", "--via", "smsd", "--smsdrc", rc, "--to", "+4411", "--to", "+4422",
            "--journal", journal, "--text", message, BMP]
    code, _, err = run(*args, "--reference", "1")
    assert code == 0, err
    head = open(journal).read().splitlines()[0]
    with open(journal, "w") as f:
        f.write("\n".join([head] + lines) + "\n")
    return args, rc


# (name, entries the earlier run left, what is given now, exit, sent now, in the error)
JOURNALS = [
    ("one done, one cut off: the cut-off one is named and not sent",
     ["sending +4411", "sent +4411 A", "sending +4422"], [], 1, [],
     "+4422: an earlier run was cut off while handing it over"),
    ("--resend-uncertain sends the cut-off one",
     ["sending +4411", "sent +4411 A", "sending +4422"], ["--resend-uncertain"], 0, ["+4422"],
     ""),
    ("a failed one is tried again", ["sending +4411", "failed +4411 no room"], [], 0,
     ["+4411", "+4422"], ""),
    ("a last line cut off as it was written counts for nothing",
     ["sending +4411", "sent +4411 A", "sen"], [], 0, ["+4422"], ""),
]
for name, entries, given, status, sent_now, said in JOURNALS:
    @checks.case("journal: " + name)
    def _(entries=entries, given=given, status=status, sent_now=sent_now, said=said):
        args, rc = journal_lines("Journal", entries)
        if entries[-1] == "sen":  # written without its line end
            journal = args[args.index("--journal") + 1]
            data = open(journal).read()
            open(journal, "w").write(data[:-1])
        outbox = os.path.join(os.path.dirname(rc), "outbox")
        for name in os.listdir(outbox):
            os.remove(os.path.join(outbox, name))
        code, out, err = run(*args, *given)
        assert code == status, out + err
        assert said in err, err
        assert sorted(queued(outbox)) == sorted(sent_now), queued(outbox)


# (name, how the second run differs, the reason given)
REFUSALS = [
    ("another message", ["--text", "Other"], "it is the journal of another message"),
    ("another list", ["--to", "+4433"], "it is the journal of another list of recipients"),
]
for name, change, reason in REFUSALS:
    @checks.case("journal for " + name + " is refused, nothing sent")
    def _(change=change, reason=reason):
        args, rc = journal_lines("Journal", ["sending +4411", "sent +4411 A"])
        outbox = os.path.join(os.path.dirname(rc), "outbox")
        before = sorted(os.listdir(outbox))
        changed = list(args)
        if change[0] == "--text":
            changed[changed.index("--text") + 1] = change[1]
        else:
            changed[changed.index("--journal"):0] = change
        code, _, err = run(*changed)
        journal = args[args.index("--journal") + 1]
        assert code == 1 and reason in err and journal in err, err
        assert sorted(os.listdir(outbox)) == before


@checks.case("a journal another run holds is refused, nothing sent")
def _():
    args, rc = journal_lines("Journal", ["sending +4411", "sent +4411 A"])
    journal = args[args.index("--journal") + 1]
    outbox = os.path.join(os.path.dirname(rc), "outbox")
    before = sorted(os.listdir(outbox))
    with open(journal, "a") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        code, _, err = run(*args)
    assert code == 1 and "another run is using this journal" in err and journal in err, err
    assert sorted(os.listdir(outbox)) == before


@checks.case("a recipient the queue does not take fails with gammu's answer, the next goes on")
def _():
    rc, folders = queue("full-names")
    # The files backend tries 100 names a second for a number; every one is taken for the
    # next seconds, so the first recipient cannot be queued.
    now = time.time()
    for second in range(-1, 30):
        stamp = time.strftime("%Y%m%d_%H%M%S", time.localtime(now + second))
        for j in range(100):
            open(os.path.join(folders["outbox"], f"OUTC{stamp}_00_+4411_sms{j}.smsbackup"),
                 "w").close()
    code, out, err = run("send", "--via", "smsd", "--smsdrc", rc, "--to", "+4411", "--to",
                         "+4422", BMP)
    assert code == 1, err
    assert out.splitlines()[-1] == "2 recipients: 1 queued, 1 failed", out
    assert out.splitlines()[0].startswith("queued for +4422: "), out
    assert "pelmora-cli: +4411 failed: gammu-smsd's queue" in err and "did not take the message" in err, \
        err


@checks.case("a configuration gammu-smsd cannot use is named, nothing is sent")
def _():
    bad = os.path.join(tmp, "bad-smsdrc")
    open(bad, "w").write("[smsd]\nservice = nosuchbackend\n")
    code, out, err = run("send", "--via", "smsd", "--smsdrc", bad, "--to", "+4411", BMP)
    assert code == 1 and f'"{bad}": gammu-smsd cannot use it' in err, err
    code, out, err = run("send", "--via", "smsd", "--to", "+4411", BMP)
    assert code == 2 and "--smsdrc FILE" in err, err


checks.finish()
