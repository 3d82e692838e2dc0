#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""run_isolated.py, which every test runs through: the folders it gives a test are the
test's own and are gone afterwards, a file left in the temporary folder fails the test, and
the test's exit status comes through. The names after the launcher are tests added around
it, which see the user's home.

usage: isolation_test.py RUN_ISOLATED_PY [TEST ADDED WITH add_test ...]
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

LAUNCHER, DIRECT = sys.argv[1], sys.argv[2:]
VARIABLES = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
             "XDG_RUNTIME_DIR", "TMPDIR")
SEEN = """import json, os, pwd, stat
print(json.dumps({"env": {v: os.environ[v] for v in %r},
                  "passwd_home": pwd.getpwuid(os.getuid()).pw_dir,
                  "runtime_mode": stat.S_IMODE(os.stat(os.environ["XDG_RUNTIME_DIR"]).st_mode)}))
""" % (VARIABLES,)


def launch(root, *command):
    return subprocess.run([sys.executable, LAUNCHER, root, "a.test", *command],
                          capture_output=True, text=True)


def seen(root):
    p = launch(root, sys.executable, "-c", SEEN)
    assert p.returncode == 0, p.stdout + p.stderr
    return json.loads(p.stdout)


@checks.case("each folder is a fresh one under the root, the runtime folder private")
def own_folders():
    with tempfile.TemporaryDirectory() as root:
        s = seen(root)
        paths = [s["env"][v] for v in VARIABLES]
        assert all(p.startswith(root + "/") for p in paths), paths
        assert len(set(paths)) == len(paths), paths
        assert s["runtime_mode"] == 0o700, oct(s["runtime_mode"])


@checks.case("the user's display and session bus stay out")
def session():
    with tempfile.TemporaryDirectory() as root:
        p = subprocess.run([sys.executable, LAUNCHER, root, "a.test", "env"], text=True,
                           capture_output=True,
                           env={**os.environ, "DISPLAY": ":0", "WAYLAND_DISPLAY": "wayland-0",
                                "DBUS_SESSION_BUS_ADDRESS": "unix:path=/run/user/1000/bus"})
        names = {line.split("=", 1)[0] for line in p.stdout.splitlines()}
        assert not names & {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}, names


@checks.case("the user's passwd entry names the test's home, where namespaces are allowed")
def passwd_home():
    with tempfile.TemporaryDirectory() as root:
        s = seen(root)
        if os.getuid() == 0:  # a mount namespace is root's to have
            assert s["passwd_home"] == s["env"]["HOME"], s


@checks.case("two runs never share a home, and each one's folder is gone when it ends")
def gone():
    with tempfile.TemporaryDirectory() as root:
        first, second = seen(root)["env"]["HOME"], seen(root)["env"]["HOME"]
        assert first != second
        assert os.listdir(root) == [], os.listdir(root)


# The test started: it says where it runs, then waits.
WAITING = ["sh", "-c", 'echo $$ > "$HOME/pid"; exec sleep 30']


def started(root):
    """The launched test's pid, once it runs."""
    while True:
        for entry in os.listdir(root):
            try:
                with open(os.path.join(root, entry, "home", "pid")) as f:
                    return int(f.read())
            except (OSError, ValueError):
                pass
        time.sleep(0.01)


@checks.case("a folder left by a run that was killed goes with the next run")
def abandoned():
    with tempfile.TemporaryDirectory() as root:
        p = subprocess.Popen([sys.executable, LAUNCHER, root, "a.test", *WAITING])
        test = started(root)
        p.kill()
        p.wait()
        os.kill(test, signal.SIGKILL)
        left = os.listdir(root)
        seen(root)
        assert os.listdir(root) == [], f"{left} still there: {os.listdir(root)}"


@checks.case("a SIGTERM to the launcher ends the test and still removes its folder")
def terminated():
    with tempfile.TemporaryDirectory() as root:
        p = subprocess.Popen([sys.executable, LAUNCHER, root, "a.test", *WAITING])
        started(root)
        p.terminate()
        assert p.wait(timeout=10) == 128 + 15, p.returncode
        assert os.listdir(root) == [], os.listdir(root)


EXITS = [
    ("an exit status", ["sh", "-c", "exit 3"], 3, None),
    ("a signal, as the shell reports it", ["sh", "-c", "kill -TERM $$"], 128 + 15, None),
    ("a file left in the temporary folder", ["sh", "-c", 'touch "$TMPDIR/left.txt"'], 1,
     "a.test left in its temporary folder: left.txt"),
    ("a leak beside a failure keeps the failure's status",
     ["sh", "-c", 'mkdir "$TMPDIR/d"; exit 4'], 4, "left in its temporary folder: d"),
]
for name, command, status, says in EXITS:
    def exits(command=command, status=status, says=says):
        with tempfile.TemporaryDirectory() as root:
            p = launch(root, *command)
            assert p.returncode == status, (p.returncode, p.stdout, p.stderr)
            assert says is None or says in p.stdout, p.stdout
            assert os.listdir(root) == [], os.listdir(root)
    checks.check(f"comes through: {name}", exits)


@checks.case("every test is added through the launcher")
def all_launched():
    assert not DIRECT, "added with add_test, so they see the user's home: " + ", ".join(DIRECT)


checks.finish("isolation: ")
