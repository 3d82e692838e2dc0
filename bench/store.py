#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli store of many .smi files in one process, against python-gammu doing the same
job in one process (read the files, make each record's part, AddSMS the parts into gammu's
dummy phone through one connection), and against the floor, libgammu alone doing the same
(pelmora-store-floor). Each starts as a process from nothing, on the same dummy
configuration, each round into a fresh phone, in alternating rounds (the machine's load
drifts); prints the medians and the ratios.

usage: bench/store.py PELMORA_CLI STORE_FLOOR [FILES] [ROUNDS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CLI = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/pelmora-cli")
FLOOR = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 else "build/bin/pelmora-store-floor")
FILES = int(sys.argv[3]) if len(sys.argv) > 3 else 100
ROUNDS = int(sys.argv[4]) if len(sys.argv) > 4 else 5
GOAL = 2.0
LOGO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "logo.bmp")

# python-gammu's side: what store does, in gammu's own Python binding.
PEER = r'''
import sys
import gammu
rc, files = sys.argv[1], sys.argv[2:]
parts = []
for name in files:
    data = open(name, "rb").read()
    for r in (16, 192, 368):
        length = data[r + 24]
        sms = gammu.DecodePDU(data[r + 1:r + 25 + length], SMSC=True)
        sms.update(Folder=1, State="Read", Location=0)
        parts.append(sms)
sm = gammu.StateMachine()
sm.ReadConfig(Filename=rc)
sm.Init()
for sms in parts:
    sm.AddSMS(sms)
sm.Terminate()
'''


def main():
    work = tempfile.mkdtemp(prefix="pelmora-bench-store-")
    try:
        files = []
        for i in range(FILES):
            path = os.path.join(work, f"m{i:03d}.smi")
            subprocess.run([CLI, "convert", "-q", "--text", f"Message {i}", "-o", path,
                            LOGO], check=True)
            files.append(path)
        peer = os.path.join(work, "peer.py")
        open(peer, "w").write(PEER)

        def phone():
            device = os.path.join(work, "phone")
            shutil.rmtree(device, ignore_errors=True)
            os.mkdir(device)
            rc = os.path.join(work, "gammurc")
            open(rc, "w").write(f"[gammu]\ndevice = {device}\nconnection = none\nmodel = dummy\n")
            return rc, device

        def timed(command):
            rc, device = phone()
            start = time.perf_counter()
            subprocess.run([c if c != "RC" else rc for c in command], check=True,
                           stdout=subprocess.DEVNULL)
            elapsed = time.perf_counter() - start
            stored = len(os.listdir(os.path.join(device, "sms", "1")))
            assert stored == 3 * FILES, f"{command[0]}: {stored} parts stored"
            return elapsed

        ours, theirs, floor = [], [], []
        for _ in range(ROUNDS):
            ours.append(timed([CLI, "store", "-q", "--gammurc", "RC", *files]))
            theirs.append(timed(["/usr/bin/python3", peer, "RC", *files]))
            floor.append(timed([FLOOR, "RC", *files]))
        ratios = sorted(b / a for a, b in zip(ours, theirs))
        over = sorted(a / c for a, c in zip(ours, floor))
        a, b, c = (statistics.median(x) for x in (ours, theirs, floor))
        print(f"== store of {FILES} files ({3 * FILES} parts), one process each, "
              f"median of {ROUNDS} rounds ==")
        print(f"pelmora-cli store   {a * 1e3:8.1f} ms")
        print(f"python-gammu        {b * 1e3:8.1f} ms")
        print(f"libgammu alone      {c * 1e3:8.1f} ms  (the floor)")
        print(f"python-gammu takes  {statistics.median(ratios):8.2f}x as long  "
              f"(rounds {ratios[0]:.2f}x to {ratios[-1]:.2f}x; goal at least {GOAL:.0f}x)")
        print(f"pelmora-cli takes   {statistics.median(over):8.2f}x the floor  "
              f"(rounds {over[0]:.2f}x to {over[-1]:.2f}x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
