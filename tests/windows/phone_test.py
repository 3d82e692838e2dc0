#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli.exe's phone commands under Wine, side by side with the Linux build: the Windows
program stores into gammu's dummy phone, whose gammurc it reads by a Windows path (Z:\\...),
Linux's python-gammu reads the parts back, and they must be the parts the Linux build stores
for the same command; what it sends, as gammu logs it (the dummy phone has no outbox), and
what it refuses, with its exit status and message, must be Linux's too; and through COM5:
and gammu's serial AT driver, a modem on a pseudo-terminal is given Linux's PDUs.

usage: phone_test.py PELMORA_CLI_EXE LINUX_PELMORA_CLI
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import threading
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.path[:0] = [HERE, TESTS, os.path.join(TESTS, "interop")]
import checks  # noqa: E402
import dummy_phone  # noqa: E402
from wine import Wine  # noqa: E402


class Modem:
    """An AT modem on a pseudo-terminal, as much of one as gammu's AT driver asks of it when it
    stores and sends: the Windows program reaches it as COM5: (a Wine device link to the
    terminal), the Linux one by the terminal's name. It keeps each PDU it is given."""

    REPLIES = {"AT": "", "ATE1": "", "AT+CMEE=1": "", "AT+CMGF=0": "", "AT+CFUN=1": "",
               "AT+CSCS?": '+CSCS: "GSM"', "AT+CSCS=?": '+CSCS: ("GSM","UCS2")',
               "AT+CGMI": "Pelmora", "AT+CGMM": "Test modem", "AT+CGMR": "1.0",
               "AT+CPMS=?": '+CPMS: ("SM"),("SM"),("SM")',
               'AT+CPMS="SM","SM"': "+CPMS: 0,30,0,30,0,30",
               "AT+CSCA?": '+CSCA: "+447700900999",145'}

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.name = os.ttyname(self.slave)
        self.pdus = []
        self.stopping = False
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def say(self, text):
        os.write(self.master, text.encode())

    def serve(self):
        pending, writing = b"", None
        while not self.stopping:
            if not select.select([self.master], [], [], 0.1)[0]:
                continue
            try:
                pending += os.read(self.master, 4096)
            except OSError:  # no side open now
                continue
            while True:
                if writing:  # the PDU after the prompt, up to Ctrl-Z
                    if b"\x1a" not in pending:
                        break
                    pdu, pending = pending.split(b"\x1a", 1)
                    self.pdus.append(pdu.decode())
                    self.say(f"\r\n+{writing}: {len(self.pdus)}\r\n\r\nOK\r\n")
                    writing = None
                    continue
                if b"\r" not in pending:
                    break
                line, pending = pending.split(b"\r", 1)
                command = line.decode(errors="replace").strip()
                self.say(command + "\r")  # the echo ATE1 asks for
                if re.fullmatch(r"AT\+CMG[WS]=\d+(,\d+)?", command):
                    writing = command[3:7]
                    self.say("\r\n> ")
                elif command in self.REPLIES:
                    reply = self.REPLIES[command]
                    self.say((f"\r\n{reply}\r\n" if reply else "") + "\r\nOK\r\n")
                else:
                    self.say("\r\nERROR\r\n")

    def close(self):
        self.stopping = True
        self.thread.join()
        os.close(self.master)
        os.close(self.slave)


def check_phone(wine, exe, linux_cli, tmp, label=""):
    """The phone checks of the program exe, as named checks, in the folder tmp."""
    def case(name):
        return checks.case(label + name)

    def windows_path(path):
        return wine.path(path)

    def run_windows(*args, cwd=None):
        code, out, err = wine.run(exe, *args, cwd=cwd or tmp)
        return code, out.decode().replace("\r\n", "\n"), err.decode().replace("\r\n", "\n")

    def run_linux(*args, cwd=None, env=None):
        p = subprocess.run([linux_cli, *args], capture_output=True, timeout=60, cwd=cwd or tmp,
                           env=env)
        return p.returncode, p.stdout.decode(), p.stderr.decode()

    BMP = os.path.join(tmp, "logo.bmp")
    with open(BMP, "wb") as f:
        f.write(checks.paint_bmp(checks.wedge_picture()))
    SMI = os.path.join(tmp, "fields.smi")
    assert run_linux("convert", "--sender", "+12345", "--time", "2010-06-01T08:00:00+02:00",
                     "--smsc", "+447700900123", "--no-signature", "--text", "x" * 121,
                     "-o", SMI, BMP)[0] == 0

    class Phone:
        """A fresh dummy phone under tmp/NAME/SYSTEM, with a gammurc naming it as SYSTEM does;
        Linux's own gammurc for the same folder reads it back."""

        def __init__(self, name, system, section="gammu", log=False):
            self.folder = os.path.join(tmp, name, system)
            self.device = os.path.join(self.folder, "phone")
            os.makedirs(self.device)
            self.log = os.path.join(self.folder, "gammu.log")
            name_of = windows_path if system == "windows" else os.path.abspath
            self.rc = os.path.join(self.folder, "gammurc")
            dummy_phone.write_config(self.rc, name_of(self.device), section,
                                     name_of(self.log) if log else None)
            self.linux_rc = os.path.join(self.folder, "linux.gammurc")
            dummy_phone.write_config(self.linux_rc, self.device)
            self.given = windows_path(self.rc) if system == "windows" else self.rc

        def parts(self):
            """What python-gammu reads of each part, but the phone's clock when it was stored."""
            return [{k: v for k, v in sms.items() if k != "SMSCDateTime"}
                    for (sms,) in dummy_phone.stored_parts(self.linux_rc)]

    def values(arguments, phone):
        return [{"RC": phone.given, "BMP": BMP if phone.given == phone.rc else windows_path(BMP),
                 "SMI": SMI if phone.given == phone.rc else windows_path(SMI)}.get(a, a)
                for a in arguments]

    STORES = [
        # name, arguments (RC the phone's gammurc, BMP the picture, SMI a stored file with fields)
        ("a picture, into the first inbox",
         ["store", "--gammurc", "RC", "--text", "Stored", "BMP"]),
        ("a stored file with its own fields, into folder 3",
         ["store", "--gammurc", "RC", "--folder", "3", "SMI"]),
        ("a picture with a rewritten sender",
         ["store", "--gammurc", "RC", "--sender", "54321", "BMP"]),
    ]
    for name, arguments in STORES:
        @case(f"store {name}: the three parts Linux stores")
        def _(name=name, arguments=arguments):
            key = "store-" + name.replace(" ", "-").replace(",", "")
            on_windows, on_linux = Phone(key, "windows"), Phone(key, "linux")
            code, out, err = run_windows(*values(arguments, on_windows))
            expected = run_linux(*values(arguments, on_linux))
            assert (code, out, err) == expected, f"Windows: {(code, out, err)}\nLinux: {expected}"
            parts = on_windows.parts()
            assert len(parts) == 3 and parts == on_linux.parts(), parts

    @case("store with --section 1: the [gammu1] section of a Windows gammurc")
    def _():
        phone = Phone("section", "windows", section="gammu1")
        with open(phone.rc, "a") as f:  # a [gammu] that cannot work, so only [gammu1] can succeed
            f.write(f"[gammu]\ndevice = {windows_path(os.path.join(tmp, 'nowhere'))}\n"
                    "connection = none\nmodel = dummy\n")
        code, out, err = run_windows("store", "--gammurc", phone.given, "--section", "1",
                                     windows_path(BMP))
        assert code == 0 and out == "stored in folder 1 (Inbox): locations 1, 2, 3\n", err
        assert len(phone.parts()) == 3

    def application_data():
        """The Wine user's %APPDATA%, as the prefix's first start made it."""
        users = wine.drive_c("users")
        found = [os.path.join(users, u, "AppData", "Roaming") for u in os.listdir(users)
                 if u != "Public" and os.path.isdir(os.path.join(users, u, "AppData", "Roaming"))]
        assert len(found) == 1, found
        return found[0]

    FOUND = [
        # name, the folder of a gammurc that store finds without --gammurc
        ("in the current folder, the last place gammu looks", lambda cwd: cwd),
        ("in %APPDATA%, the first place gammu looks", lambda cwd: application_data()),
    ]
    for name, place in FOUND:
        @case(f"the configuration is found as gammu on Windows finds it: {name}")
        def _(name=name, place=place):
            phone = Phone("found-" + name.split(",")[0].replace(" ", "-").replace("%", ""),
                          "windows")
            rc = os.path.join(place(phone.folder), "gammurc")
            if rc != phone.rc:
                shutil.copy(phone.rc, rc)
            try:
                code, out, err = run_windows("store", windows_path(BMP), cwd=phone.folder)
            finally:
                if rc != phone.rc:
                    os.remove(rc)
            assert code == 0 and out.startswith("stored in folder 1 "), err
            assert len(phone.parts()) == 3

    NAMES = [
        # name, the folder the gammurc is in; gammu opens files by their ANSI names
        ("a letter of the ANSI code page", "Café"),
        ("letters outside it, by the file's short name", "Проба"),
    ]
    for row, (name, folder) in enumerate(NAMES):
        @case(f"a gammurc whose folder's name has {name}")
        def _(row=row, folder=folder):
            phone = Phone(f"name-{row}", "windows")  # the phone's own folder plain
            rc = os.path.join(tmp, "names", folder, "gammurc")
            os.makedirs(os.path.dirname(rc))
            shutil.copy(phone.rc, rc)
            code, out, err = run_windows("store", "--gammurc", windows_path(rc),
                                         windows_path(BMP))
            assert code == 0 and out.startswith("stored in folder 1 "), err
            assert len(phone.parts()) == 3

    SENDS = [
        # The reference is pinned: unpinned, each build takes the next of its own.
        ("through the phone's centre", ["send", "--gammurc", "RC", "--to", "+441234567890",
                                        "--reference", "42", "--text", "Sent", "BMP"]),
        ("through the centre named", ["send", "--gammurc", "RC", "--to", "0123", "--smsc",
                                      "+447700900123", "--reference", "42", "BMP"]),
    ]
    for name, arguments in SENDS:
        @case(f"send {name}: gammu is given the parts Linux gives it")
        def _(name=name, arguments=arguments):
            key = "send-" + name.replace(" ", "-").replace("'", "")
            on_windows, on_linux = Phone(key, "windows", log=True), Phone(key, "linux", log=True)
            code, out, err = run_windows(*values(arguments, on_windows))
            expected = run_linux(*values(arguments, on_linux))
            assert (code, out, err) == expected, f"Windows: {(code, out, err)}\nLinux: {expected}"
            sent = dummy_phone.sent_parts(on_windows.log)
            assert len(sent) == 3 and sent == dummy_phone.sent_parts(on_linux.log), sent

    @case("no configuration: exit 1 and Linux's message, naming gammu's Windows places")
    def _():
        if os.path.exists("/etc/gammurc"):
            return  # Linux would find this machine's configuration for everybody
        alone = os.path.join(tmp, "no-configuration")
        os.mkdir(alone)
        home = os.path.join(alone, "home")
        os.mkdir(home)
        env = {k: v for k, v in os.environ.items() if k != "XDG_CONFIG_HOME"}
        env["HOME"] = home
        for command in (["store"], ["send", "--to", "123"]):
            code, out, err = run_windows(*command, windows_path(BMP), cwd=alone)
            linux = run_linux(*command, BMP, cwd=alone, env=env)
            assert (code, out) == linux[:2] == (1, ""), (code, out, linux)
            head, *listed = err.split("\n  ")
            assert head == linux[2].split("\n  ")[0], head
            files = [line.split("\n")[0] for line in listed]
            # gammu's own order on Windows: application data first, "gammurc" of the current
            # folder last; the first is the one to write.
            assert files[0].endswith("\\AppData\\Roaming\\gammurc"), files
            assert files[-1] == "gammurc", files
            assert f"Write one, such as {files[0]}, for" in err, err
            assert err.split(", for ")[1] == linux[2].split(", for ")[1], err

    ERRORS = [
        # name, arguments; the message is Linux's once the paths are Linux's
        ("a configuration file that does not exist", ["store", "--gammurc", "NOFILE", "BMP"]),
        ("a section that is not there", ["send", "--to", "1", "--gammurc", "RC", "--section", "3",
                                         "BMP"]),
        ("a folder the phone does not have", ["store", "--gammurc", "RC", "--folder", "9", "BMP"]),
        ("a bad number", ["send", "--gammurc", "RC", "--to", "+44 1234", "BMP"]),
    ]
    for name, arguments in ERRORS:
        @case(f"error: {name}: Linux's exit status and message, and nothing arrives")
        def _(name=name, arguments=arguments):
            key = "error-" + name.replace(" ", "-")
            on_windows, on_linux = Phone(key, "windows"), Phone(key, "linux")
            nofile = os.path.join(tmp, key, "none.rc")
            win_args = [windows_path(nofile) if a == "NOFILE" else a
                        for a in values(arguments, on_windows)]
            code, out, err = run_windows(*win_args)
            linux = run_linux(*[nofile if a == "NOFILE" else a
                                for a in values(arguments, on_linux)])
            # The paths each names, as the other system's: the same file but for the phone's own.
            for path in (nofile, on_windows.rc):
                err = err.replace(windows_path(path), path)
            expected = (linux[0], linux[1], linux[2].replace(on_linux.rc, on_windows.rc))
            assert code != 0 and (code, out, err) == expected, \
                f"Windows: {(code, out, err)}\nLinux: {expected}"
            sms = os.path.join(on_windows.device, "sms")
            assert not any(files for _, _, files in os.walk(sms)), "a part arrived"

    CONNECTIONS = [
        # gammurc connection, what connecting to a COM port that is not there says
        ("at", "Error opening device, it doesn't exist"),
        ("fbus", "Error opening device, it doesn't exist"),
        ("dlr3", "Error opening device, it doesn't exist"),
        ("blueat", "Desired functionality has been disabled on compile time"),
        ("irdaobex", "Desired functionality has been disabled on compile time"),
    ]
    for connection, said in CONNECTIONS:
        built = "left out of the build" if "disabled" in said else "in the build"

        @case(f"connection = {connection}: {built}")
        def _(connection=connection, said=said):
            rc = os.path.join(tmp, f"connection-{connection}.gammurc")
            with open(rc, "w") as f:
                f.write(f"[gammu]\ndevice = COM97:\nconnection = {connection}\n")
            code, out, err = run_windows("store", "--gammurc", windows_path(rc),
                                         windows_path(BMP))
            expected = f"pelmora-cli: connecting to the phone: {said}.\n"
            assert (code, out, err) == (1, "", expected), err

    EXPORTS = [
        ("pdu", ["export", "--format", "pdu", "--to", "+441234567890", "--reference", "42",
                 "--text", "Exported", "BMP"]),
        ("at", ["export", "--format", "at", "--to", "0123", "--smsc", "+447700900123",
                "--reference", "42", "BMP"]),
        ("gammu", ["export", "--format", "gammu", "--folder", "3", "--text", "Restored", "BMP"]),
    ]
    for name, arguments in EXPORTS:
        @case(f"export --format {name}: Linux's bytes")
        def _(arguments=arguments):
            code, out, err = wine.run(exe, *[windows_path(BMP) if a == "BMP" else a
                                             for a in arguments], cwd=tmp)
            linux = subprocess.run([linux_cli, *[BMP if a == "BMP" else a for a in arguments]],
                                   capture_output=True, timeout=60, cwd=tmp)
            assert code == linux.returncode == 0, err.decode()
            assert out == linux.stdout, out[:400]

    SERIAL = [
        # name, arguments, what the modem is given (RC its gammurc)
        ("store", ["store", "--gammurc", "RC", "--text", "By cable", "BMP"]),
        ("send", ["send", "--gammurc", "RC", "--to", "+441234567890", "--reference", "42",
                  "BMP"]),
    ]
    for name, arguments in SERIAL:
        @case(f"{name} through COM5: and gammu's AT driver: the PDUs Linux gives the modem")
        def _(name=name, arguments=arguments):
            given = {}
            for system in ("windows", "linux"):
                modem = Modem()
                port = os.path.join(wine.prefix, "dosdevices", "com5")
                try:
                    folder = os.path.join(tmp, "serial-" + name, system)
                    os.makedirs(folder)
                    rc = os.path.join(folder, "gammurc")
                    with open(rc, "w") as f:
                        device = "COM5:" if system == "windows" else modem.name
                        f.write(f"[gammu]\ndevice = {device}\nconnection = at\n")
                    if system == "windows":
                        os.symlink(modem.name, port)
                        result = run_windows(*[windows_path(rc) if a == "RC" else
                                               windows_path(BMP) if a == "BMP" else a
                                               for a in arguments])
                    else:
                        result = run_linux(*[rc if a == "RC" else BMP if a == "BMP" else a
                                             for a in arguments])
                finally:
                    if os.path.lexists(port):
                        os.remove(port)
                    modem.close()
                given[system] = (result, modem.pdus)
            assert given["windows"] == given["linux"], given
            (code, _, err), pdus = given["windows"]
            assert code == 0 and len(pdus) == 3, err


if __name__ == "__main__":
    exe, linux_cli = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = checks.folder("pelmora-windows-phone-")
    with Wine(folder) as wine:
        check_phone(wine, exe, linux_cli, folder)
    checks.finish()
