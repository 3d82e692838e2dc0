#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli against the hostile pictures: each one alone under a 300 MB address-space
limit and a 10 s bound must end with exit 0 or 1 (1 naming the file), never a signal or
a time-out; the valid ones must read as drawn; and one batch over all of them must convert
every good input though the others fail.

usage: hostile_test.py PELMORA_CLI [--sanitized]
(a sanitized build reserves terabytes of address space and runs unoptimised: there the
memory limit is left off and the time bound is 120 s, as the test is about faults, not speed)
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402
import hostile_pictures  # noqa: E402

CLI = sys.argv[1]
SANITIZED = "--sanitized" in sys.argv
LIMIT = [] if SANITIZED else ["prlimit", "--as=300000000"]
SECONDS = 120 if SANITIZED else 10


def run(*args, bound=SECONDS):
    command = ["timeout", "-s", "KILL", str(bound), *LIMIT, CLI, *args]
    p = subprocess.run(command, capture_output=True)
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


folder = checks.folder("pelmora-hostile-")
hostile_pictures.write_all(folder)

for file, expected, _ in hostile_pictures.CASES:
    def alone(file=file, expected=expected):
        path = os.path.join(folder, file)
        code, out, err = run("preview", "--auto", "--fit", path)
        assert code >= 0, f"killed by signal {-code}"
        assert code != 137, f"not done in {SECONDS} s (or killed)"
        assert code in (0, 1), f"exit {code}: {err}"
        if expected is not None:
            assert code == expected, f"exit {code}, expected {expected}: {err}"
        if code == 1:
            assert f'"{path}"' in err and err.count("\n") == 1, err
        else:
            assert len(out.splitlines()) == 28 and not err, out + err
    checks.check(f"{file}: bounded, refused or read", alone)

for file in hostile_pictures.DRAWN_DARK_LEFT:
    def drawn(file=file):
        code, out, err = run("preview", "--auto", os.path.join(folder, file))
        assert code == 0 and out.splitlines() == hostile_pictures.DARK_LEFT, err + out
    checks.check(f"{file}: reads as drawn", drawn)


def batch():
    out_dir = os.path.join(folder, "out")
    os.mkdir(out_dir)
    inputs = [os.path.join(folder, f) for f, _, _ in hostile_pictures.CASES]
    code, out, err = run("convert", "--auto", "--fit", "-O", out_dir, *inputs,
                         bound=SECONDS * len(inputs))
    assert code == 1, f"exit {code}: {err}"
    written = out.splitlines()
    refused = [line for line in err.splitlines() if line.startswith("pelmora-cli: ")]
    assert len(written) + len(refused) == len(inputs), (written, refused)
    for file, expected, _ in hostile_pictures.CASES:
        smi = os.path.join(out_dir, os.path.splitext(file)[0] + ".smi")
        if expected == 0:
            assert smi in written and os.path.getsize(smi) == 544, file
        if expected == 1:
            assert not os.path.exists(smi), file


checks.check("one batch over every picture converts each good one", batch)

# What show reads back by content: text exports made to cost, each under the same bounds.
PDU = "0041000381214300F58C" + "00" * 140
EXPORTS = [
    ("a million PDU lines", (PDU + "\n") * 1_000_000),
    ("one PDU line of 8 MB", "00" * 4_000_000 + "\n"),
    ("an AT+CMGS for each of 200,000 lines", "AT+CMGF=0\r" + "AT+CMGS=152\r" * 200_000),
    ("a backup of 200,000 sections", "[SMSBackup000]\r\nCoding = 8bit\r\n" * 200_000),
    ("a backup part of 100,000 Text keys",
     "[SMSBackup000]\nCoding = 8bit\nUDH = 00\n" +
     "".join(f"Text{i:02d} = 00\n" for i in range(100_000))),
    ("a backup whose keys have no end", "[SMSBackup000]\n" + "x" * 8_000_000),
]
for name, text in EXPORTS:
    def shown(name=name, text=text):
        path = os.path.join(folder, "export.txt")
        with open(path, "w", newline="") as f:
            f.write(text)
        code, out, err = run("show", "--json", path)
        assert code >= 0, f"killed by signal {-code}"
        assert code != 137, f"not done in {SECONDS} s (or killed)"
        assert code == 1 and not out, f"exit {code}: {err}{out[:200]}"
        assert err.startswith(f'pelmora-cli: Cannot read "{path}": ') and err.count("\n") == 1, err
    checks.check(f"show on {name}: bounded and refused", shown)

shutil.rmtree(folder)  # a few MB of pictures, made again next run
checks.finish()
