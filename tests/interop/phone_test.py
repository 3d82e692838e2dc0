#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli store, send and export against gammu itself: gammu's dummy driver is the phone
(it keeps the phone's messages as files), python-gammu and the gammu tool read back what
arrived, and every part must carry the stored file's own user-data header and payload.

usage: phone_test.py PELMORA_CLI GAMMU PHONE_MODULE
"""
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

import gammu

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import dummy_phone  # noqa: E402

CLI, GAMMU, MODULE = sys.argv[1], sys.argv[2], sys.argv[3]
# Everything the cases make lives in one folder, which goes at exit whatever happens; the
# launcher gives the run a home, XDG folders and a temporary folder of its own.
tmp = tempfile.mkdtemp(prefix="pelmora-phone-test-")
atexit.register(shutil.rmtree, tmp, True)


def run(*args, env=None, cwd=None, program=False):
    """pelmora-cli with these arguments, or with program=True the program given first."""
    command = list(args) if program else [CLI, *args]
    p = subprocess.run(command, capture_output=True, timeout=60, env=env, cwd=cwd)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))


def phone(name, section="gammu", log=False, device=None):
    """A fresh dummy phone and a gammurc for it; returns (gammurc, device folder, log)."""
    folder = os.path.join(tmp, name)
    os.mkdir(folder)
    device = device or os.path.join(folder, "phone")
    if not os.path.exists(device) and device.endswith("phone"):
        os.mkdir(device)
    rc = os.path.join(folder, "gammurc")
    logfile = os.path.join(folder, "gammu.log")
    dummy_phone.write_config(rc, device, section, logfile if log else None)
    return rc, device, logfile


def stored_file(*options):
    """The .smi convert writes for these options: the bytes every part must carry."""
    out = os.path.join(tmp, "expected.smi")
    code, _, err = run("convert", *options, "-o", out, BMP)
    assert code == 0, err
    return open(out, "rb").read()


def user_data(smi):
    """Each record's user-data header and payload."""
    return [(smi[r + 25:r + 37], smi[r + 37:r + 165]) for r in (16, 192, 368)]


def check_picture_message(parts, text):
    """The parts link into one message that gammu decodes as our picture and text."""
    linked = gammu.LinkSMS(parts)
    assert len(linked) == 1 and len(linked[0]) == 3, f"{len(linked)} messages"
    entries = gammu.DecodeSMS(linked[0])["Entries"]
    assert [e["ID"] for e in entries] == ["NokiaPictureImageLong"], entries
    bitmap = entries[0]["Bitmap"][0]
    assert bitmap["Text"] == text.ljust(121), repr(bitmap["Text"])
    xpm = [line.decode() for line in bitmap["XPM"]]
    assert xpm[0] == "72 28 2 1" and xpm[3:] == checks.wedge_picture(), "\n".join(xpm)


def smi_centre(smi):
    """Record 1's service-centre digits, F fill dropped."""
    return "".join(str(n) for b in smi[19:25] for n in (b & 15, b >> 4) if n != 15)


def signature():
    """The build's signature, as a text without any of its own carries it."""
    return stored_file()[57:178].decode("latin-1").rstrip()


def check_parts_carry(parts, smi, folder, sender, centre, stamps):
    data = user_data(smi)
    assert len(parts) == 3, f"{len(parts)} parts"
    for k, (sms,) in enumerate(parts):
        assert sms["Folder"] == folder, (k, sms["Folder"])
        assert sms["Type"] == "Deliver" and sms["State"] == "Read", sms["Type"]
        assert (sms["UDH"]["Text"], sms["Text"]) == data[k], f"part {k + 1} user data differs"
        assert sms["Coding"] == "8bit" and sms["Class"] == 1
        assert sms["Number"] == sender and sms["SMSC"]["Number"] == centre, sms
        assert str(sms["DateTime"]) == stamps[k], sms["DateTime"]


STAMPS = ["2003-04-24 14:33:22", "2003-04-24 14:33:23", "2003-04-24 14:33:24"]


@checks.case("store: one received picture message of three parts in the inbox")
def _():
    rc, device, _ = phone("store")
    code, out, err = run("store", "--gammurc", rc, "--text", "Stored in the phone", BMP)
    assert code == 0, err
    assert out == "stored in folder 1 (Inbox): locations 1, 2, 3\n", out
    assert err.splitlines() == [f"part {k} of 3 stored at location {k}" for k in (1, 2, 3)], err
    parts = dummy_phone.stored_parts(rc)
    smi = stored_file("--text", "Stored in the phone")
    check_parts_carry(parts, smi, 1, "000555", "+" + smi_centre(smi), STAMPS)
    check_picture_message(parts, "Stored in the phone" + signature())


@checks.case("store FILE.smi with fields: the file's own parts, in the folder asked for")
def _():
    rc, _, _ = phone("store-smi")
    options = ["--sender", "+12345", "--time", "2010-06-01T08:00:00+02:00", "--smsc",
               "+447700900123", "--no-signature", "--text", "x" * 121]
    smi = os.path.join(tmp, "fields.smi")
    code, _, err = run("convert", *options, "-o", smi, BMP)
    assert code == 0, err
    code, out, err = run("store", "--gammurc", rc, "--folder", "3", smi)
    assert code == 0 and out.startswith("stored in folder 3 "), err + out
    parts = dummy_phone.stored_parts(rc)
    check_parts_carry(parts, open(smi, "rb").read(), 3, "+12345", "+447700900123",
                      ["2010-06-01 08:00:00", "2010-06-01 08:00:01", "2010-06-01 08:00:02"])
    check_picture_message(parts, "x" * 121)


@checks.case("store FILE.smi naming fields rewrites them, and only them")
def _():
    rc, _, _ = phone("store-smi-fields")
    smi = os.path.join(tmp, "plain.smi")
    assert run("convert", "--text", "Plain", "-o", smi, BMP)[0] == 0
    code, _, err = run("store", "--gammurc", rc, "--sender", "54321", smi)
    assert code == 0, err
    parts = dummy_phone.stored_parts(rc)
    check_parts_carry(parts, open(smi, "rb").read(), 1, "54321", "+" + smi_centre(
        open(smi, "rb").read()), STAMPS)


@checks.case("the configuration is found as gammu finds it: ~/.gammurc, and [gammuN] with --section")
def _():
    rc, device, _ = phone("home")
    home = os.path.dirname(rc)
    os.rename(rc, os.path.join(home, ".gammurc"))
    env = {k: v for k, v in os.environ.items() if k != "XDG_CONFIG_HOME"}
    env["HOME"] = home
    code, out, err = run("store", BMP, env=env)
    assert code == 0, err
    assert len(dummy_phone.stored_parts(os.path.join(home, ".gammurc"))) == 3
    rc1, device1, _ = phone("section", section="gammu1")
    with open(rc1, "a") as f:  # a [gammu] that does not work, so only [gammu1] can succeed
        f.write(f"[gammu]\ndevice = {os.path.join(tmp, 'nowhere')}\nconnection = none\n"
                "model = dummy\n")
    code, out, err = run("store", "--gammurc", rc1, "--section", "1", BMP)
    assert code == 0, err
    assert sorted(os.listdir(os.path.join(device1, "sms", "1"))) == ["1", "2", "3"]


@checks.case("send: three parts to gammu, each the file's header and payload, through the phone's centre")
def _():
    rc, _, log = phone("send", log=True)
    code, out, err = run("send", "--gammurc", rc, "--to", "+441234567890", "--text", "Sent", BMP)
    assert code == 0, err
    assert out == "sent to +441234567890: message references 255, 255, 255\n", out
    assert err.splitlines() == [f"part {k} of 3 sent, message reference 255" for k in (1, 2, 3)]
    data = user_data(stored_file("--text", "Sent"))
    sent = dummy_phone.sent_parts(log)
    assert len(sent) == 3, f"{len(sent)} parts in gammu's log"
    # The parts carry the fresh reference the state file records, the rest as the file has it.
    state = os.path.join(os.environ["XDG_STATE_HOME"], "pelmora", "reference")
    reference = int(open(state).read())
    for k, (number, centre, udh, payload) in enumerate(sent):
        assert number == "+441234567890" and centre == "123456", (number, centre)
        assert udh[9] == reference, f"part {k + 1}: reference {udh[9]}, not {reference}"
        assert (udh[:9] + udh[10:], payload) == (data[k][0][:9] + data[k][0][10:], data[k][1]), \
            f"part {k + 1} differs"


@checks.case("send --smsc goes through the centre named")
def _():
    rc, _, log = phone("send-smsc", log=True)
    code, _, err = run("send", "--gammurc", rc, "--to", "0123", "--smsc", "+447700900123", BMP)
    assert code == 0, err
    assert [(n, c) for n, c, _, _ in dummy_phone.sent_parts(log)] == [("0123", "+447700900123")] * 3


def decode_pdus(lines):
    return [[gammu.DecodePDU(bytes.fromhex(line), True)] for line in lines]


@checks.case("export --format pdu: gammu decodes three SMS-SUBMITs and links them into our picture")
def _():
    # Pinned to the stored file's own reference, the user data is the records' byte for byte.
    code, out, err = run("export", "--format", "pdu", "--to", "+441234567890", "--text",
                         "Exported", "--reference", "180", BMP)
    assert code == 0, err
    parts = decode_pdus(out.splitlines())
    data = user_data(stored_file("--text", "Exported"))
    for k, (sms,) in enumerate(parts):
        assert sms["Type"] == "Submit" and sms["Number"] == "+441234567890", sms
        assert sms["SMSC"]["Number"] == "" and sms["Coding"] == "8bit" and sms["Class"] == 1
        assert (sms["UDH"]["Text"], sms["Text"]) == data[k], f"part {k + 1} differs"
    check_picture_message(parts, "Exported" + signature())


@checks.case("export --format at: AT+CMGS counts each TPDU, whose PDU gammu decodes")
def _():
    code, out, err = run("export", "--format", "at", "--to", "0123", "--smsc", "+447700900123", BMP)
    assert code == 0, err
    lines = out.splitlines()
    assert lines[0] == "AT+CMGF=0" and len(lines) == 7, lines
    for k in range(3):
        length = int(re.fullmatch(r"AT\+CMGS=(\d+)", lines[1 + 2 * k]).group(1))
        pdu = bytes.fromhex(lines[2 + 2 * k].rstrip("\x1a"))
        assert lines[2 + 2 * k].endswith("\x1a")
        assert length == len(pdu) - 1 - pdu[0], (length, len(pdu))
        sms = gammu.DecodePDU(pdu, True)
        assert sms["SMSC"]["Number"] == "+447700900123" and sms["Number"] == "0123", sms


@checks.case("export --format gammu: gammu reads the backup as our parts, and restores it into a phone")
def _():
    backup = os.path.join(tmp, "backup.txt")
    code, _, err = run("export", "--format", "gammu", "--folder", "3", "--text", "Restored",
                       "-o", backup, BMP)
    assert code == 0, err
    smi = stored_file("--text", "Restored")
    data = user_data(smi)
    read = gammu.ReadSMSBackup(backup)
    assert len(read) == 3
    for k, sms in enumerate(read):
        assert (sms["UDH"]["Text"], sms["Text"]) == data[k], f"part {k + 1} differs"
        assert sms["Type"] == "Deliver" and sms["Folder"] == 3 and sms["Number"] == "000555"
    rc, _, _ = phone("restore")
    p = subprocess.run([GAMMU, "-c", rc, "restoresms", backup, "-yes"], capture_output=True,
                       timeout=60)
    assert p.returncode == 0, p.stderr.decode() + p.stdout.decode()
    parts = dummy_phone.stored_parts(rc)
    check_parts_carry(parts, smi, 3, "000555", "+" + smi_centre(smi), STAMPS)
    check_picture_message(parts, "Restored" + signature())
    rc, _, _ = phone("addsms")
    p = subprocess.run([GAMMU, "-c", rc, "addsms", "4", backup, "-yes"], capture_output=True,
                       timeout=60)
    assert p.returncode == 0, p.stderr.decode() + p.stdout.decode()
    parts = dummy_phone.stored_parts(rc)
    check_parts_carry(parts, smi, 4, "000555", "+" + smi_centre(smi), STAMPS)


@checks.case("a conversion loads no phone library; the phone support comes when a phone is used")
def _():
    rc, device, _ = phone("loading")
    env = {**os.environ, "LD_DEBUG": "files"}
    for arguments, loads in ((["convert", "-q", "-o", os.path.join(tmp, "l.smi"), BMP], False),
                             (["store", "--gammurc", rc, BMP], True)):
        p = subprocess.run([CLI, *arguments], capture_output=True, timeout=60, env=env)
        assert p.returncode == 0, p.stderr.decode()[-2000:]
        log = p.stderr.decode()
        assert ("pelmora-gammu" in log and "libGammu" in log) == loads, (arguments, loads)


@checks.case("a program without its phone module says so, and stores nothing")
def _():
    rc, device, _ = phone("no-module")
    alone = os.path.join(tmp, "alone", "bin")
    os.makedirs(alone)
    shutil.copy(CLI, alone)
    code, out, err = run(os.path.join(alone, os.path.basename(CLI)), "store", "--gammurc", rc,
                         BMP, program=True)
    assert code == 1 and "the phone support is missing: " in err and "pelmora-gammu" in err, err
    assert err.count("\n") == 1, err
    assert not any(files for _, _, files in os.walk(os.path.join(device, "sms"))), "a part arrived"


@checks.case("no configuration: one message names the files looked for and shows one to write")
def _():
    if os.path.exists("/etc/gammurc"):
        return  # this machine has one for everybody; nothing here can hide it
    home = tempfile.mkdtemp(dir=tmp)
    env = {k: v for k, v in os.environ.items() if k != "XDG_CONFIG_HOME"}
    env["HOME"] = home
    for command in (["store"], ["send", "--to", "123"]):
        code, out, err = run(*command, BMP, env=env)
        assert code == 1 and not out, (code, out)
        for path in (f"{home}/.config/gammu/config", f"{home}/.gammurc", "/etc/gammurc"):
            assert f"  {path}\n" in err, err
        assert err.endswith("[gammu]\n; the cable's or modem's serial device (COM3: on Windows)\n"
                            "device = /dev/ttyUSB0\n; at for modems and most phones; dku2 or "
                            "fbus for older Nokia cables\nconnection = at\n"), repr(err)


ERRORS = [
    # name, arguments (RC is the working dummy phone), exit status, words in the message
    ("a device folder that does not exist", ["store", "--gammurc", "MISSING", "BMP"], 1,
     ["connecting to the phone: "]),
    ("a configuration file that does not exist", ["store", "--gammurc", "NOFILE", "BMP"], 1,
     ['Cannot read "', "No such file or directory"]),
    ("a section that is not there", ["send", "--to", "1", "--gammurc", "RC", "--section", "3",
                                     "BMP"], 1, ["has no section [gammu3]"]),
    ("a folder the phone does not have", ["store", "--gammurc", "RC", "--folder", "9", "BMP"], 1,
     ["folders 1 to 5, no folder 9"]),
    ("a bad number", ["send", "--gammurc", "RC", "--to", "+44 1234", "BMP"], 2,
     ['"+44 1234"', "not a phone number"]),
]
for name, arguments, status, words in ERRORS:
    @checks.case(f"error: {name}, and nothing arrives")
    def _(name=name, arguments=arguments, status=status, words=words):
        rc, device, log = phone("error-" + name.replace(" ", "-"), log=True)
        missing, _, _ = phone("missing-" + name.replace(" ", "-"),
                              device=os.path.join(tmp, "no", "such", "folder"))
        values = {"RC": rc, "MISSING": missing, "NOFILE": os.path.join(tmp, "none.rc"),
                  "BMP": BMP}
        code, out, err = run(*[values.get(a, a) for a in arguments])
        assert code == status, f"exit {code}, expected {status}: {err}"
        for w in words:
            assert w in err, f"{w!r} not in {err!r}"
        assert not os.listdir(device) or not any(
            files for _, _, files in os.walk(os.path.join(device, "sms"))), "a part arrived"
        if status == 2:
            assert not os.path.exists(log), "gammu was started for a usage error"


def nothing_arrived(device):
    return not os.path.isdir(device) or not any(
        files for _, _, files in os.walk(os.path.join(device, "sms")))


def module_bytes():
    return open(MODULE, "rb").read()


def patched(data, at, new):
    return data[:at] + new + data[at + len(new):]


MARK = b"pelmora-gammu "
MODULES = [
    # name, what to put where the module belongs (a path to make), words in the message
    ("cut short to half", lambda p: open(p, "wb").write(module_bytes()[:len(module_bytes()) // 2]),
     ["it is cut short: "]),
    ("cut short by its last byte", lambda p: open(p, "wb").write(module_bytes()[:-1]),
     ["it is cut short: "]),
    ("a FIFO", os.mkfifo, ["it is a FIFO"]),
    ("a folder", os.mkdir, ["it is a folder"]),
    ("an empty file", lambda p: open(p, "wb").close(), ["no ELF header"]),
    ("a text, not ELF", lambda p: open(p, "w").write("#!/bin/sh\n" * 100), ["no ELF header"]),
    ("a 32-bit ELF", lambda p: open(p, "wb").write(patched(module_bytes(), 4, b"\x01")),
     ["it is a 32-bit module, and this program is 64-bit"]),
    ("another machine's ELF",
     lambda p: open(p, "wb").write(patched(module_bytes(), 18, (183).to_bytes(2, "little"))),
     ["another kind of processor (ELF machine 183"]),
    ("another build's mark",
     lambda p: open(p, "wb").write(module_bytes().replace(MARK + b"1", MARK + b"0", 1)
                                   if MARK + b"1" in module_bytes()
                                   else module_bytes().replace(MARK, MARK[:-1] + b"X", 1)),
     ["it is marked \"pelmora-gammu", "and this program needs \"pelmora-gammu "]),
    ("no mark", lambda p: open(p, "wb").write(
        module_bytes().replace(b".pelmora_phone\0", b".pelmora_other\0")),
     ["it is not Pelmora's phone support (it has no .pelmora_phone section)"]),
]
for name, make, words in MODULES:
    @checks.case(f"a phone module that is {name} is refused before loading, naming it")
    def _(name=name, make=make, words=words):
        rc, device, _ = phone("module-" + name.replace(" ", "-").replace("'", ""))
        place = os.path.join(tmp, "module-" + name.replace(" ", "-").replace("'", ""), "tree")
        program = os.path.join(place, "bin", os.path.basename(CLI))
        module = os.path.join(place, "bin", os.path.relpath(MODULE, os.path.dirname(CLI)))
        os.makedirs(os.path.dirname(program))
        os.makedirs(os.path.dirname(module))
        shutil.copy(CLI, program)
        make(module)
        code, out, err = run(program, "store", "--gammurc", rc, BMP, program=True)
        err = err.removeprefix(os.path.basename(CLI) + ": ")
        assert code == 1 and not out, f"exit {code}: {err}"
        assert err.startswith(f'"{os.path.normpath(module)}": the phone support cannot be loaded '
                              "from it: ") or f'"{module}": ' in err, err
        for w in words:
            assert w in err, f"{w!r} not in {err!r}"
        assert err.count("\n") == 1, err
        assert nothing_arrived(device), "a part arrived"


def fifo(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    os.mkfifo(path)


def folder(path):
    os.makedirs(path)


def empty(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").close()


CONFIGURATIONS = [
    # name, the file in the home (relative) and how it is made, words in the message
    ("~/.gammurc a FIFO", ".gammurc", fifo, ["/.gammurc\": it is not a regular file"]),
    ("~/.gammurc a folder", ".gammurc", folder, ["/.gammurc\": it is a folder"]),
    ("~/.gammurc empty", ".gammurc", empty, ["/.gammurc\": the file is empty"]),
    ("~/.config/gammu/config a FIFO", ".config/gammu/config", fifo,
     ["/.config/gammu/config\": it is not a regular file"]),
]
for name, relative, make, words in CONFIGURATIONS:
    for command in (["store"], ["send", "--to", "123"]):
        @checks.case(f"{command[0]}: {name} is named and refused at once, not waited on")
        def _(name=name, relative=relative, make=make, words=words, command=command):
            home = tempfile.mkdtemp(dir=tmp)
            make(os.path.join(home, relative))
            env = {**os.environ, "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}
            code, out, err = run(*command, BMP, env=env)
            assert code == 1 and not out, f"exit {code}: {err}"
            err = err.removeprefix(os.path.basename(CLI) + ": ")
            assert err.startswith("Cannot read \"" + home), err
            for w in words:
                assert w in err, f"{w!r} not in {err!r}"
            assert "No phone is set up" not in err, err


LOGFILES = [
    # name, how the logfile is made (None: left as it is), its path in the phone's folder,
    # words in the message
    ("a FIFO", fifo, "gammu.log", ["is a FIFO"]),
    ("a folder", folder, "gammu.log", ["is a folder"]),
    ("in a folder that is not there", None, "no/such/gammu.log", ["cannot be made: its folder"]),
]
for name, make, relative, words in LOGFILES:
    for given in (True, False):
        @checks.case(f"a logfile that is {name} is refused, "
                     f"{'with --gammurc' if given else 'in ~/.gammurc'}, and nothing arrives")
        def _(name=name, make=make, relative=relative, words=words, given=given):
            rc, device, _ = phone(f"log-{given}-" + name.replace(" ", "-"))
            log = os.path.join(os.path.dirname(rc), relative)
            if make:
                make(log)
            with open(rc, "a") as f:
                f.write(f"logfile = {log}\nlogformat = textall\n")
            home = os.path.dirname(rc)
            env = {**os.environ, "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}
            if not given:
                os.rename(rc, os.path.join(home, ".gammurc"))
                rc = os.path.join(home, ".gammurc")
            for command in (["store"], ["send", "--to", "123"]):
                options = ["--gammurc", rc] if given else []
                code, out, err = run(*command, *options, BMP, env=env)
                assert code == 1 and not out, f"exit {code}: {err}"
                err = err.removeprefix(os.path.basename(CLI) + ": ")
                assert err.startswith(f'"{rc}": its logfile "{log}" '), err
                for w in words:
                    assert w in err, f"{w!r} not in {err!r}"
            assert nothing_arrived(device), "a part arrived"


FULL = [
    # name, locations taken in the inbox, words in the message, locations of ours left
    ("no location left: gammu says so", 10000, ["storing part 1 of 3 in folder 1: the folder "
                                                "is full. Nothing was stored."], 0),
    ("the last location taken: the phone gives 0",
     9999, ["storing part 1 of 3 in folder 1: the folder is full (the phone gave the part "
            "location 0, where it may be over another message)."], 0),
    ("one location left: part 2 has none",
     9998, ["storing part 2 of 3 in folder 1: the folder is full (the phone gave the part "
            "location 0, where it may be over another message). Part 1 is stored at location "
            "9999; delete it on the phone"], 1),
]
for name, taken, words, ours in FULL:
    @checks.case(f"store into a full folder is refused, not reported as stored: {name}")
    def _(name=name, taken=taken, words=words, ours=ours):
        rc, device, _ = phone("full-" + str(taken))
        inbox = os.path.join(device, "sms", "1")
        os.makedirs(inbox)
        for location in range(1, taken + 1):
            open(os.path.join(inbox, str(location)), "w").close()
        code, out, err = run("store", "--gammurc", rc, BMP)
        assert code == 1 and not out, f"exit {code}: {out} {err}"
        for w in words:
            assert w in err, f"{w!r} not in {err!r}"
        assert "locations 0" not in err, err
        filled = [f for f in os.listdir(inbox) if os.path.getsize(os.path.join(inbox, f)) > 0]
        assert len([f for f in filled if f != "0"]) == ours, sorted(filled)


checks.finish()
