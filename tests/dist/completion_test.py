#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The shell completion for pelmora-cli, typed as a user types it: each row is a command line
up to the cursor, the names <Tab> must offer and those it must not. Every option that
`pelmora-cli COMMAND --help` names must be offered too, so a new option without completion
fails here.

usage: completion_test.py bash COMPLETION_FILE PELMORA_CLI
       completion_test.py zsh COMPLETION_DIR PELMORA_CLI ZSH_COMPLETE_SCRIPT
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

SHELL, COMPLETION, CLI = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
ZSH_COMPLETE = os.path.abspath(sys.argv[4]) if SHELL == "zsh" else None

FILES = ["logo.bmp", "photo.PNG", "anim.gif", "shot.jpg", "scan.jpeg", "message.smi",
         "OLD.SMI", "notes.txt", "my pic.bmp"]
PICTURES = ["logo.bmp", "photo.PNG", "anim.gif", "shot.jpg", "scan.jpeg", "my pic.bmp"]
FOLDER = "out"

# (what a fault would break, line up to the cursor, must offer, must not offer)
CASES = [
    ("a command from its first letters", "pelmora-cli con", ["convert"], ["preview", "show"]),
    ("every command after the program", "pelmora-cli ", ["convert", "preview", "show"],
     ["logo.bmp"]),
    ("the program's own options", "pelmora-cli -", ["--help", "--version"], ["--json"]),
    ("show offers stored-message files and folders only", "pelmora-cli show ",
     ["message.smi", "OLD.SMI", FOLDER], ["logo.bmp", "notes.txt"]),
    ("show after --json still offers .smi files", "pelmora-cli show --json ",
     ["message.smi"], ["logo.bmp"]),
    ("show's options", "pelmora-cli show --", ["--json", "--help"], ["--auto"]),
    ("convert offers pictures of every kind, in any case", "pelmora-cli convert ",
     PICTURES + [FOLDER], ["message.smi", "notes.txt"]),
    ("convert still offers pictures after an option", "pelmora-cli convert --auto ",
     ["logo.bmp", "photo.PNG"], ["message.smi"]),
    ("convert's options", "pelmora-cli convert --",
     ["--text", "--text-file", "--auto", "--fit", "--no-invert", "--no-flip", "--no-clobber",
      "--quiet"], ["--json"]),
    ("-O takes a folder", "pelmora-cli convert -O ", [FOLDER], ["logo.bmp", "message.smi"]),
    ("-o names a stored-message file", "pelmora-cli convert -o ", ["message.smi"],
     ["logo.bmp"]),
    ("--text-file takes any file", "pelmora-cli convert --text-file ",
     ["notes.txt", "logo.bmp"], []),
    ("preview offers pictures", "pelmora-cli preview ", ["logo.bmp", "shot.jpg"],
     ["message.smi"]),
    ("every command, the phone's ones too", "pelmora-cli s", ["show", "store", "send"],
     ["convert"]),
    ("store, send and export offer pictures and stored-message files", "pelmora-cli store ",
     PICTURES + ["message.smi", "OLD.SMI", FOLDER], ["notes.txt"]),
    ("send after an option still offers both", "pelmora-cli send --to 123 ",
     ["logo.bmp", "message.smi"], ["notes.txt"]),
    ("export's formats", "pelmora-cli export --format ", ["pdu", "at", "gammu"], ["logo.bmp"]),
    ("send has no stored fields", "pelmora-cli send --", ["--to", "--smsc", "--gammurc"],
     ["--time", "--folder", "--json"]),
    ("send's gateway", "pelmora-cli send --via ", ["kannel"], ["logo.bmp"]),
    ("the Kannel credentials are a file", "pelmora-cli send --kannel-credentials ",
     ["notes.txt", FOLDER], []),
    ("preview's options", "pelmora-cli preview --", ["--auto", "--fit", "--no-invert",
                                                     "--no-flip"], ["--text", "--json"]),
    ("--png names a PNG file", "pelmora-cli preview --png ", ["photo.PNG", FOLDER],
     ["logo.bmp", "message.smi"]),
    ("every command takes -q", "pelmora-cli show -", ["-q", "--quiet", "--verbose"], ["--auto"]),
    ("store offers more files after the first", "pelmora-cli store logo.bmp ",
     ["message.smi", "photo.PNG"], ["notes.txt"]),
    ("fetch takes the phone's options and an output folder, no file", "pelmora-cli fetch -",
     ["--gammurc", "--section", "--folder", "-O"], ["--text", "--json"]),
    ("fetch -O takes a folder", "pelmora-cli fetch -O ", [FOLDER], ["logo.bmp", "message.smi"]),
]

BASH_DRIVER = r'''
source "$1"; shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
_pelmora_cli
printf '%s\n' "${COMPREPLY[@]}"
'''


def words_of(line):
    words = line.split(" ")
    return words  # a line ending in a blank ends in an empty word: the one being completed


def offered(line, cwd):
    if SHELL == "bash":
        p = subprocess.run(["bash", "-c", BASH_DRIVER, "bash", COMPLETION, *words_of(line)],
                           cwd=cwd, capture_output=True, text=True, timeout=20)
        return set(p.stdout.splitlines()), p.stderr
    matches = os.path.join(cwd, ".matches")
    open(matches, "w").close()
    p = subprocess.run(["zsh", "-f", ZSH_COMPLETE, COMPLETION, line, matches], cwd=cwd,
                       capture_output=True, text=True, timeout=20)
    with open(matches) as f:
        names = {m.replace("\\ ", " ").rstrip("/") for m in f.read().splitlines()}
    return names, p.stderr


def options_in_help(command):
    args = [CLI, command, "--help"] if command else [CLI, "--help"]
    text = subprocess.run(args, capture_output=True, text=True, timeout=20).stdout
    return sorted(set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", text)))


tmp = checks.folder("pelmora-completion-")
for name in FILES:
    open(os.path.join(tmp, name), "w").close()
os.mkdir(os.path.join(tmp, FOLDER))
rows = list(CASES)
for command in ("", "convert", "preview", "show", "store", "send", "export", "fetch"):
    line = f"pelmora-cli {command} -" if command else "pelmora-cli -"
    rows.append((f"every option `pelmora-cli {command} --help` names".replace("  ", " "),
                 line, options_in_help(command), []))
for what, line, want, refuse in rows:
    def completes(line=line, want=want, refuse=refuse):
        got, err = offered(line, tmp)
        missing = [w for w in want if w not in got]
        wrong = [r for r in refuse if r in got]
        assert not (missing or wrong or err.strip()), (
            f"`{line}<Tab>` offered {sorted(got)}; missing {missing}, should not offer {wrong}"
            + (f"; stderr: {err.strip()}" if err.strip() else ""))
    checks.check(what, completes)

checks.finish(f"{SHELL}: ")
