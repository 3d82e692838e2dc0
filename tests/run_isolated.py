#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one test with a home, XDG folders and a temporary folder of its own, in a fresh
folder under ROOT that is removed afterwards, so nothing of the user's (a ~/.gammurc that
reaches a real phone, Qt's settings, the desktop's display and bus) reaches a test and
nothing a test makes stays behind.
A test that leaves anything in its temporary folder fails, naming what it left.

gammu also reads ~/.gammurc from the user's passwd entry, whatever HOME says; where the
system lets the test have a private mount namespace, that entry names the test's home too.

usage: run_isolated.py ROOT NAME PROGRAM ARGS...
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile

CLONE_NEWNS, CLONE_NEWUSER = 0x00020000, 0x10000000
MS_BIND, MS_REC, MS_PRIVATE = 0x1000, 0x4000, 0x40000
# The user's desktop session: a test starts the display or bus it needs.
SESSION = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS")
FOLDERS = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_DATA_HOME": "data",
           "XDG_STATE_HOME": "state", "XDG_CACHE_HOME": "cache", "XDG_RUNTIME_DIR": "runtime",
           "TMPDIR": "tmp"}


def own_passwd_entry(passwd):
    """Before exec, in the test's process: the passwd file as `passwd` says, in a mount
    namespace of the test's own (and a user namespace where the user is not root)."""
    libc = ctypes.CDLL(None, use_errno=True)
    uid, gid = os.getuid(), os.getgid()
    if libc.unshare(CLONE_NEWNS | (CLONE_NEWUSER if uid != 0 else 0)) != 0:
        raise OSError(ctypes.get_errno(), "unshare")
    if uid != 0:
        for file, text in (("setgroups", "deny"), ("uid_map", f"{uid} {uid} 1"),
                           ("gid_map", f"{gid} {gid} 1")):
            with open(f"/proc/self/{file}", "w") as f:
                f.write(text)
    for source, target, flags in ((None, b"/", MS_REC | MS_PRIVATE),
                                  (passwd.encode(), b"/etc/passwd", MS_BIND)):
        if libc.mount(source, target, None, flags, None) != 0:
            raise OSError(ctypes.get_errno(), f"mount {target.decode()}")


def passwd_with_home(home, into):
    """A copy of /etc/passwd whose entry for this user names `home`; None where the user
    is not in it (a directory service)."""
    uid, lines, found = str(os.getuid()), [], False
    with open("/etc/passwd") as f:
        for line in f:
            fields = line.rstrip("\n").split(":")
            if len(fields) == 7 and fields[2] == uid:
                fields[5], found = home, True
            lines.append(":".join(fields) + "\n")
    if not found:
        return None
    with open(into, "w") as f:
        f.writelines(lines)
    return into


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def remove_abandoned(root):
    """The folders of runs that were killed before they could remove their own."""
    for entry in os.listdir(root):
        try:
            with open(os.path.join(root, entry, "launcher")) as f:
                pid = int(f.read())
        except (OSError, ValueError):
            continue
        if not alive(pid):
            shutil.rmtree(os.path.join(root, entry), ignore_errors=True)


# A SIGTERM, SIGHUP or SIGINT to the launcher goes on to the test (or waits for it to
# start), and the launcher still cleans up once the test has ended.
signals, children = [], []


def forward(number, _frame):
    signals.append(number)
    for child in children:
        child.send_signal(number)


def run(command, env, preexec_fn):
    """The test's exit status."""
    child = subprocess.Popen(command, env=env, preexec_fn=preexec_fn)
    children.append(child)
    for number in signals:
        child.send_signal(number)
    return child.wait()


def main():
    root, name, command = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, forward)
    os.makedirs(root, exist_ok=True)
    remove_abandoned(root)
    work = tempfile.mkdtemp(dir=root)
    try:
        # Readable by all: a test may run part of itself as another user.
        os.chmod(work, 0o755)
        with open(os.path.join(work, "test"), "w") as f:
            f.write(name + "\n")
        with open(os.path.join(work, "launcher"), "w") as f:
            f.write(f"{os.getpid()}\n")
        env = {k: v for k, v in os.environ.items() if k not in SESSION}
        # Every test reads the programs' English unless it asks for a language itself.
        env.pop("LANGUAGE", None)
        env["LC_MESSAGES"] = "C.UTF-8"
        if "LC_ALL" in env:
            env["LC_ALL"] = "C.UTF-8"
        for variable, folder in FOLDERS.items():
            path = os.path.join(work, folder)
            os.mkdir(path, 0o700 if variable == "XDG_RUNTIME_DIR" else 0o755)
            env[variable] = path
        passwd = passwd_with_home(env["HOME"], os.path.join(work, "passwd"))
        try:
            own = (lambda: own_passwd_entry(passwd)) if passwd else None
            code = run(command, env, own)
        except subprocess.SubprocessError:
            # No namespace here (a container without them): HOME and XDG alone.
            code = run(command, env, None)
        left = sorted(os.listdir(env["TMPDIR"]))
        if left:
            print(f"run_isolated: {name} left in its temporary folder: {', '.join(left)}")
            code = code or 1
        return code if code >= 0 else 128 - code
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
