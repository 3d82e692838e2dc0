#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""send --via smsd into gammu-smsd's PostgreSQL queue, on a server of the check's own with the
daemon's own schema; two daemons, each with its dummy phone and PhoneID, share the queue and
send each message exactly once.

usage: smsd_pgsql_test.py PELMORA_CLI
"""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import smsd_daemon  # noqa: E402

CLI = sys.argv[1]
tmp = tempfile.mkdtemp(prefix="pelmora-pgsql-")
atexit.register(shutil.rmtree, tmp, True)
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))
MESSAGES = 200


@checks.case(f"{MESSAGES} messages injected, two daemons on one queue: each part sent once")
def _():
    with smsd_daemon.Postgres(tmp) as pg:
        rcs = [smsd_daemon.sql_config(os.path.join(tmp, name), pg.folder, name)
               for name in ("one", "two")]
        injector = smsd_daemon.sql_config(os.path.join(tmp, "inject"), pg.folder)
        numbers = [f"+4479{k:08}" for k in range(MESSAGES)]
        to_file = os.path.join(tmp, "numbers.txt")
        open(to_file, "w").write("".join(n + "\n" for n in numbers))
        p = subprocess.run([CLI, "send", "--via", "smsd", "--smsdrc", injector, "--to-file",
                            to_file, "--text", "Shared", BMP], capture_output=True, timeout=120)
        out = p.stdout.decode()
        assert p.returncode == 0, p.stderr.decode()
        assert out.splitlines()[-1] == f"{MESSAGES} recipients: {MESSAGES} queued, 0 failed", out
        # The queue ids are the outbox's own.
        ids = sorted(int(line.rsplit(": ", 1)[1]) for line in out.splitlines()[:-1])
        assert ids == sorted(int(i) for i in pg.sql('SELECT "ID" FROM outbox;').split()), out
        assert pg.sql("SELECT count(*) FROM outbox_multipart;").strip() == str(2 * MESSAGES)

        def all_sent():
            return pg.sql("SELECT count(*) FROM sentitems;").strip() == str(3 * MESSAGES)
        # gammu's dummy phones share one IMEI, the key of the daemon's phones table, where
        # each daemon puts its phone as it starts: the second starts once the first has.
        with smsd_daemon.Daemon(rcs[0]) as one:
            smsd_daemon.wait_for(lambda: pg.sql('SELECT "ID" FROM phones;').split() == ["one"],
                                 what="the first daemon's start")
            with smsd_daemon.Daemon(rcs[1]) as two:
                smsd_daemon.wait_for(all_sent, timeout=400)
        assert pg.sql("SELECT count(*) FROM outbox;").strip() == "0", one.stderr + two.stderr
        twice = pg.sql('SELECT "DestinationNumber", "SequencePosition", count(*) FROM sentitems '
                       'GROUP BY 1, 2 HAVING count(*) <> 1;')
        assert twice == "", f"sent more than once:\n{twice}"
        rows = pg.sql('SELECT "DestinationNumber", "SequencePosition", "Status", "SenderID", '
                      '"UDH" FROM sentitems;').splitlines()
        assert sorted({r.split("|")[0] for r in rows}) == numbers
        assert {r.split("|")[1] for r in rows} == {"1", "2", "3"}
        assert {r.split("|")[2] for r in rows} == {"SendingOKNoReport"}, rows[:3]
        by_daemon = {name: sum(r.split("|")[3] == name for r in rows) for name in ("one", "two")}
        assert all(by_daemon.values()), f"parts sent by each daemon: {by_daemon}"
        # Every part carries the picture message's header, each message a reference of its own
        # for the 200 that go to different phones, 0 to 255 round again.
        headers = {r.split("|")[4][:18] for r in rows}
        assert headers == {"0B0504158A00000003"}, headers


checks.finish()
