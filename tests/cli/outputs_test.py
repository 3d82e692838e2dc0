#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli's outputs: what stands at an output's name (a FIFO, a device, a link to one, a
terminal, a socket) is written into as a stream or refused, and never replaced by a regular
file, and a link to a file stays a link; conversions started together never share a date-and-time name; an output that is the
file on standard input is refused.

usage: outputs_test.py PELMORA_CLI
"""
import atexit
import os
import pty
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI = sys.argv[1]
tmp = tempfile.mkdtemp(prefix="pelmora-outputs-test-")
atexit.register(shutil.rmtree, tmp, True)  # whatever happens, nothing is left behind
# The tool and everything it starts see a home of their own.
ENV = {**os.environ, "HOME": tmp, "XDG_CONFIG_HOME": os.path.join(tmp, ".config")}
BMP = checks.paint_bmp(checks.wedge_picture())


def run_in(folder, *args, stdin=None, timeout=20):
    # The bound turns a write that waits for ever (a FIFO with no reader) into a failed case.
    p = subprocess.run([CLI, *args], cwd=folder, capture_output=True, input=stdin,
                       timeout=timeout, env=ENV)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def new_folder():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "a.bmp"), "wb").write(BMP)
    return folder


def leftovers(folder):
    return [n for n in os.listdir(folder) if n.startswith(".pelmora-")]


def expected_bytes():
    folder = new_folder()
    code, _, err = run_in(folder, "convert", "-o", "plain.smi", "a.bmp")
    assert code == 0, err
    return open(os.path.join(folder, "plain.smi"), "rb").read()


EXPECTED = expected_bytes()


# Each row: what is made at the output's name "out" (given the folder, it returns what to
# check afterwards), the exit status, and the words of stderr (empty: nothing). Devices are
# reached through links in the test's folder, so that a build with the fault replaces only
# the link, never the machine's device.
def fifo(folder):
    os.mkfifo(os.path.join(folder, "out"))
    return stat.S_ISFIFO


def fifo_with_reader(folder):
    os.mkfifo(os.path.join(folder, "out"))
    # Opened before the tool starts, so that a reader is there; 544 bytes fit in the pipe.
    reader = os.open(os.path.join(folder, "out"), os.O_RDONLY | os.O_NONBLOCK)

    def check(mode):
        got = os.read(reader, 4096)
        os.close(reader)
        assert got == EXPECTED, f"the reader got {len(got)} other bytes"
        return stat.S_ISFIFO(mode)
    return check


def link_to(device):
    def make(folder):
        os.symlink(device, os.path.join(folder, "out"))
        return lambda mode: stat.S_ISLNK(mode) and os.readlink(os.path.join(folder, "out")) == device
    return make


def link_to_file(folder):
    open(os.path.join(folder, "real.smi"), "wb").write(b"older")
    os.chmod(os.path.join(folder, "real.smi"), 0o600)
    os.symlink("real.smi", os.path.join(folder, "out"))

    def check(mode):
        real = os.path.join(folder, "real.smi")
        assert open(real, "rb").read() == EXPECTED, "the file the link names was not written"
        assert os.stat(real).st_mode & 0o777 == 0o600, oct(os.stat(real).st_mode)
        return stat.S_ISLNK(mode)
    return check


def null_device(folder):
    # A device node of the test's own, the same device as /dev/null; only root may make one.
    os.mknod(os.path.join(folder, "out"), stat.S_IFCHR | 0o666, os.makedev(1, 3))
    return stat.S_ISCHR


def terminal(folder):
    leader, follower = pty.openpty()
    os.symlink(os.ttyname(follower), os.path.join(folder, "out"))

    def check(mode):
        os.close(follower)
        os.close(leader)
        return stat.S_ISLNK(mode)
    return check


def unix_socket(folder):
    s = socket.socket(socket.AF_UNIX)
    s.bind(os.path.join(folder, "out"))

    def check(mode):
        s.close()
        return stat.S_ISSOCK(mode)
    return check


STREAMS = [
    ("a FIFO with a reader gets the bytes", fifo_with_reader, [], 0, []),
    ("a FIFO no program reads is refused at once", fifo, [], 1,
     ['Cannot write "out": it is a FIFO that no program is reading from.']),
    ("/dev/null takes the bytes", link_to("/dev/null"), [], 0, []),
    ("a device node itself takes the bytes", null_device, [], 0, []),
    ("/dev/full fails with the system's reason", link_to("/dev/full"), [], 1,
     ['Cannot write "out": No space left on device.']),
    ("--no-clobber keeps a device as any file", link_to("/dev/null"), ["-n"], 1,
     ["a file of that name exists, and is kept"]),
    ("a link to a file replaces the file and stays", link_to_file, [], 0, []),
    ("a terminal is refused", terminal, [], 1, ["it is a terminal"]),
    ("a socket is refused", unix_socket, [], 1, ['Cannot write "out": it is a socket.']),
]
for name, make, flags, status, words in STREAMS:
    if make is null_device and os.geteuid() != 0:
        continue  # only root makes device nodes; the links above reach real devices
    @checks.case(f"output into what stands there: {name}")
    def _(make=make, flags=flags, status=status, words=words):
        folder = new_folder()
        check = make(folder)
        code, stdout, err = run_in(folder, "convert", *flags, "-o", "out", "a.bmp", timeout=10)
        mode = os.lstat(os.path.join(folder, "out")).st_mode
        assert check(mode), f"out was replaced: mode {oct(mode)}"
        assert code == status, (code, err)
        assert all(w in err for w in words) and (words or err == ""), err
        assert stdout == ("out\n" if status == 0 else ""), stdout
        assert leftovers(folder) == [], leftovers(folder)


def start_of_next_second():
    time.sleep(1.02 - time.time() % 1)


@checks.case("conversions started together in one folder take a name each")
def _():
    folder = new_folder()
    start_of_next_second()  # so that most of them share the second, and its name
    runs = [subprocess.Popen([CLI, "convert", "a.bmp"], cwd=folder, env=ENV,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE) for _ in range(12)]
    results = [(p.wait(timeout=20), p.stdout.read().decode(), p.stderr.read().decode())
               for p in runs]
    for p in runs:
        p.stdout.close()
        p.stderr.close()
    assert all(code == 0 for code, _, _ in results), results
    names = [out.strip() for _, out, _ in results]
    written = sorted(n for n in os.listdir(folder) if n.endswith("-out.smi"))
    assert sorted(names) == written and len(set(names)) == 12, (names, written)
    assert all(open(os.path.join(folder, n), "rb").read() == EXPECTED for n in written)
    assert leftovers(folder) == []


@checks.case("a date-and-time name taken by a folder moves on to the next")
def _():
    folder = new_folder()
    start_of_next_second()
    code, first, err = run_in(folder, "convert", "a.bmp")
    assert code == 0, err
    os.remove(os.path.join(folder, first.strip()))
    os.mkdir(os.path.join(folder, first.strip()))
    code, second, err = run_in(folder, "convert", "a.bmp")
    same_second = second[:19] == first[:19]
    assert code == 0 and (second.strip() == first.strip()[:-8] + "-2-out.smi" or not same_second), (first, second, err)


# Standard input as a file: an output that is that file is refused like any input.
STANDARD_INPUT = [
    ("-o naming the file on standard input", "a.bmp", 1, "which is an input; not replaced"),
    ("-o naming another file", "b.smi", 0, ""),
]
for name, output, status, words in STANDARD_INPUT:
    @checks.case(f"standard input from a file: {name}")
    def _(output=output, status=status, words=words):
        folder = new_folder()
        with open(os.path.join(folder, "a.bmp"), "rb") as given:
            p = subprocess.run([CLI, "convert", "-o", output, "-"], cwd=folder, stdin=given,
                               capture_output=True, timeout=20, env=ENV)
        err = p.stderr.decode()
        assert p.returncode == status and words in err, (p.returncode, err)
        assert open(os.path.join(folder, "a.bmp"), "rb").read() == BMP, "the input was replaced"
        if status == 0:
            assert open(os.path.join(folder, output), "rb").read() == EXPECTED


checks.finish()
