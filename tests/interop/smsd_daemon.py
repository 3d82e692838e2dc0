# SPDX-License-Identifier: GPL-3.0-or-later
"""gammu-smsd for the gateway checks: the README's configurations for the files backend and
PostgreSQL, a PostgreSQL server of the check's own on a Unix socket, and the daemon run
until it has sent what it was given. Everything lives in folders the caller removes; nothing
listens on the network."""
import glob
import gzip
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time

SMSD = shutil.which("gammu-smsd") or "/usr/bin/gammu-smsd"

# No waiting between the daemon's rounds, and none of the phone checks the dummy cannot answer.
FAST = ("LoopSleep = 0\nCommTimeout = 0\nStatusFrequency = 0\nReceiveFrequency = 3600\n"
        "CheckSecurity = 0\nCheckBattery = 0\nCheckSignal = 0\nCheckNetwork = 0\n")


README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def readme_config(service):
    """The README's gammu-smsd configuration for this backend, as it is written there."""
    text = open(README, encoding="utf-8").read()
    blocks = [b for b in re.findall(r"^```ini\n(.*?)^```$", text, re.M | re.S)
              if f"Service = {service}\n" in b]
    assert len(blocks) == 1, f"{len(blocks)} README configurations for Service = {service}"
    return blocks[0]


def _configure(folder, service, replace, phone_id):
    """The README's configuration in `folder`: the dummy phone for the cable's, the folders
    and names the check gives for the README's, and the daemon's pace for the check."""
    device = os.path.join(folder, "phone")
    os.makedirs(device, exist_ok=True)
    text = readme_config(service)
    replace = {"device = /dev/ttyUSB0\nconnection = at\n":
               f"device = {device}\nconnection = none\nmodel = dummy\n",
               "/var/log/gammu-smsd": os.path.join(folder, "smsd.log"),
               "PhoneID = one\n": f"PhoneID = {phone_id}\n" if phone_id else "", **replace}
    for old, new in replace.items():
        assert old in text, f"{old!r} is not in the README's {service} configuration"
        text = text.replace(old, new)
    rc = os.path.join(folder, "smsdrc")
    with open(rc, "w") as f:
        f.write(text + FAST)
    return rc


def files_config(folder, phone_id="one"):
    """An smsdrc in `folder` for the files backend and a dummy phone; returns its path and
    the queue's folders (inbox, outbox, sent, error)."""
    queue = {name: os.path.join(folder, name) + "/" for name in
             ("inbox", "outbox", "sent", "error")}
    for path in queue.values():
        os.makedirs(path, exist_ok=True)
    rc = _configure(folder, "files", {"/var/spool/gammu/": folder + "/"}, phone_id)
    return rc, queue


def sql_config(folder, socket_folder, phone_id=None):
    """An smsdrc in `folder` for gammu-smsd's PostgreSQL backend on the server's socket. A
    message injected through one with a PhoneID is for that daemon alone; without, for any."""
    os.makedirs(folder, exist_ok=True)
    return _configure(folder, "sql", {"Host = /var/run/postgresql\n": f"Host = {socket_folder}\n"},
                      phone_id)


class Daemon:
    """gammu-smsd on `rc`, stopped as it is asked to be (SIGTERM) when the block ends."""

    def __init__(self, rc):
        self.rc = rc

    def __enter__(self):
        self.process = subprocess.Popen([SMSD, "--config", self.rc], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            _, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
        self.stderr = err.decode(errors="replace")


def wait_for(done, timeout=120, what="the daemons"):
    deadline = time.monotonic() + timeout
    while not done():
        assert time.monotonic() < deadline, f"{what} did not finish within {timeout} s"
        time.sleep(0.1)


def _schema():
    """The daemon's own PostgreSQL schema as Debian ships it, unpacked if it is compressed."""
    for pattern in ("/usr/share/doc/gammu-smsd/examples/pgsql.sql*",
                    "/usr/share/doc/gammu/examples/sql/pgsql.sql*"):
        for path in sorted(glob.glob(pattern)):
            opener = gzip.open if path.endswith(".gz") else open
            with opener(path, "rb") as f:
                return f.read()
    raise AssertionError("gammu-smsd's pgsql.sql is not installed")


class Postgres:
    """A PostgreSQL server in a temporary folder: no TCP (listen_addresses is empty), its socket
    in that folder, the smsd database with the daemon's schema. As root the server runs as
    nobody, in a folder of the system's temporary one that nobody can reach; it goes at the
    end either way."""

    def __init__(self, parent):
        found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        assert found, "PostgreSQL's server is not installed"
        self.bin = os.path.dirname(found[-1])
        self.as_nobody = os.geteuid() == 0
        self.folder = tempfile.mkdtemp(prefix="pelmora-pg-",
                                       dir="/tmp" if self.as_nobody else parent)
        self.data = os.path.join(self.folder, "data")
        self.started = False

    def _run(self, *command, stdin=None):
        if self.as_nobody:
            command = ("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                       *command)
        p = subprocess.run(command, input=stdin, capture_output=True, timeout=120)
        assert p.returncode == 0, p.stderr.decode(errors="replace")
        return p.stdout.decode(errors="replace")

    def __enter__(self):
        if self.as_nobody:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.folder, nobody.pw_uid, nobody.pw_gid)
            os.chmod(self.folder, 0o755)
        try:
            self._run(f"{self.bin}/initdb", "-D", self.data, "-U", "gammu", "-A", "trust",
                      "-E", "UTF8", "--no-sync")
            self._run(f"{self.bin}/pg_ctl", "-D", self.data, "-w", "-l",
                      os.path.join(self.folder, "server.log"), "-o",
                      f"-c listen_addresses='' -c unix_socket_directories='{self.folder}' "
                      "-c fsync=off", "start")
            self.started = True
            self._run(f"{self.bin}/createdb", "-h", self.folder, "-U", "gammu", "smsd")
            # The schema's CREATE LANGUAGE fails on a server that has plpgsql built in; the
            # rest must go in, which the checks of the tables show.
            self.sql(_schema(), stop_on_error=False)
        except BaseException:
            self.__exit__()
            raise
        return self

    def sql(self, text, stop_on_error=True):
        """psql on the smsd database; the rows it prints, unaligned, fields split by |."""
        data = text if isinstance(text, bytes) else text.encode()
        return self._run(f"{self.bin}/psql", "-h", self.folder, "-U", "gammu", "-d", "smsd",
                         "-X", "-q", "-A", "-t", "-v",
                         f"ON_ERROR_STOP={1 if stop_on_error else 0}", stdin=data)

    def __exit__(self, *exc):
        if self.started:
            self._run(f"{self.bin}/pg_ctl", "-D", self.data, "-w", "-m", "fast", "stop")
            self.started = False
        shutil.rmtree(self.folder, ignore_errors=True)
