#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli end to end: round trips through every picture kind --auto reads, byte
identity with the window's core, and each error path with its exit status and message.

usage: cli_test.py PELMORA_CLI WRITE_MESSAGE
"""
import atexit
import datetime
import json
import re
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI, WRITE_MESSAGE = sys.argv[1], sys.argv[2]

# Everything the tool writes stays in one folder, removed however the run ends; the tool sees
# a home of its own, so a user's gammu configuration is never found.
tmp = tempfile.mkdtemp(prefix="pelmora-cli-test-")
atexit.register(shutil.rmtree, tmp, True)
os.environ["HOME"] = os.path.join(tmp, "home")
os.environ["XDG_CONFIG_HOME"] = os.path.join(tmp, "home", ".config")
os.mkdir(os.environ["HOME"])

def run(*args, cwd=None):
    # The bound turns a read that blocks (a FIFO with no writer) into a failed case.
    p = subprocess.run([CLI, *args], cwd=cwd, capture_output=True, timeout=20)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def run_in(folder, *args, stdin=None):
    p = subprocess.run([CLI, *args], cwd=folder, capture_output=True, input=stdin, timeout=20)
    return p.returncode, p.stdout, p.stderr.decode()


def picture():
    """A 72x28 picture with marks that show orientation: rows as '#'/'.' strings."""
    rows = []
    for y in range(28):
        rows.append("".join("#" if (x < 20 and y < 6) or (x == 71 - y) or (y == 27 and x > 50)
                            else "." for x in range(72)))
    return rows


def write_pbm(rows, path):
    with open(path, "w") as f:
        f.write("P1\n72 28\n" + "\n".join(" ".join("1" if c == "#" else "0" for c in r)
                                          for r in rows) + "\n")


def magick(src, dst, *opts):
    subprocess.run(["convert", src, *opts, dst], check=True, capture_output=True)


def show(path):
    code, out, err = run("show", "--json", path)
    assert code == 0, f"show exit {code}: {err}{out}"
    return json.loads(out)


pbm = os.path.join(tmp, "source.pbm")
write_pbm(picture(), pbm)
open(os.path.join(tmp, "paint.bmp"), "wb").write(checks.paint_bmp(picture()))

KINDS = {
    "1-bit BMP, 40-byte header": ("bmp", ["-type", "bilevel", "BMP3:"]),
    "1-bit BMP, 108/124-byte header": ("bmp", ["-type", "bilevel", "BMP:"]),
    "4-bit BMP": ("bmp", ["-type", "palette", "-colors", "16", "-depth", "4", "BMP3:"]),
    "8-bit BMP": ("bmp", ["-type", "palette", "BMP3:"]),
    "24-bit BMP": ("bmp", ["-type", "truecolor", "BMP3:"]),
    "32-bit BMP with alpha": ("bmp", ["-type", "truecoloralpha", "BMP:"]),
    "PNG": ("png", ["PNG:"]),
    "GIF": ("gif", ["GIF:"]),
    "JPEG": ("jpg", ["-quality", "95", "JPEG:"]),
}

for kind, (ext, opts) in KINDS.items():
    @checks.case(f"round trip --auto: {kind}")
    def _(kind=kind, ext=ext, opts=opts):
        src = os.path.join(tmp, f"{kind.split(',')[0].replace(' ', '-')}.{ext}")
        *flags, prefix = opts
        magick(pbm, prefix + src, *flags)
        out = os.path.join(tmp, "rt.smi")
        code, stdout, err = run("convert", "--auto", "--text", "Grüße\nat 8", "-o", out, src)
        assert code == 0, f"exit {code}: {err}"
        assert stdout.strip() == out, stdout
        m = show(out)
        assert m["picture"] == picture(), "\n".join(m["picture"])
        assert m["text"].startswith("Grüße\r\nat 8 /") and len(m["text"]) == 11 + 22, m["text"]


def white_first_bmp():
    """The Paint bitmap with its palette swapped and its bits inverted: it looks the same."""
    data = bytearray(checks.paint_bmp(picture()))
    data[54:62] = b"\xff\xff\xff\0\0\0\0\0"
    for i in range(62, len(data)):
        if (i - 62) % 12 < 9:
            data[i] ^= 0xFF
    return bytes(data)


# Pictures that preview must show as picture(): (name, file's bytes, options, from stdin)
PREVIEWS = [
    ("round trip of the raw reading: Paint bitmap converts the right way up",
     lambda: checks.paint_bmp(picture()), [], False),
    ("white-first palette is read as it looks with --auto", white_first_bmp, ["--auto"], False),
    ("- reads the picture from standard input", lambda: checks.paint_bmp(picture()), [], True),
    ("-- ends the options: a file whose name begins with -", lambda: checks.paint_bmp(picture()),
     ["--"], False),
]
for name, data, options, stdin in PREVIEWS:
    @checks.case(name)
    def _(data=data, options=options, stdin=stdin):
        folder = tempfile.mkdtemp(dir=tmp)
        name = "-p.bmp" if "--" in options else "p.bmp"
        open(os.path.join(folder, name), "wb").write(data())
        source = ["-"] if stdin else [name]
        code, out, err = run_in(folder, "preview", *options, *source,
                                stdin=data() if stdin else None)
        assert code == 0 and out.decode().splitlines() == picture(), err + out.decode()


@checks.case("--fit scales a large picture onto 72x28, centred on white")
def _():
    src = os.path.join(tmp, "big.png")
    # Left half black, right half white, 4:3: scaled to 37x28 in the middle.
    subprocess.run(["convert", "-size", "320x240", "xc:white", "-fill", "black", "-draw",
                    "rectangle 0,0 159,239", src], check=True)
    code, stdout, err = run("preview", "--auto", "--fit", src)
    rows = stdout.splitlines()
    assert code == 0 and len(rows) == 28, err
    assert all(r[:17] == "." * 17 and r[-17:] == "." * 17 for r in rows), "\n".join(rows)
    assert all(r[18:35] == "#" * 17 and r[37:54] == "." * 17 for r in rows), "\n".join(rows)


@checks.case("--fit dithers grey to a mix of dark and clear")
def _():
    src = os.path.join(tmp, "grey.png")
    subprocess.run(["convert", "-size", "144x56", "xc:gray50", src], check=True)
    code, stdout, err = run("preview", "--auto", "--fit", src)
    dark = stdout.count("#")
    assert code == 0 and 0.4 * 2016 < dark < 0.6 * 2016, f"{dark} dark pixels"


@checks.case("no option writes the date-and-time name into the current folder")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "p.bmp"), "wb").write(checks.paint_bmp(picture()))
    code, stdout, err = run("convert", "p.bmp", cwd=folder)
    name = stdout.strip()
    assert code == 0 and name.endswith("-out.smi") and len(name) == len("24.04.2003-14.33.24-out.smi"), stdout + err
    assert sorted(os.listdir(folder)) == sorted(["p.bmp", name])
    text = show(os.path.join(folder, name))["text"]
    assert text.startswith(" /") and len(text) == 22, text  # the signature alone


@checks.case("a batch goes on past a failing input and exits 1")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    out = os.path.join(folder, "out")
    os.mkdir(out)
    for n in ("a", "c"):
        open(os.path.join(folder, f"{n}.bmp"), "wb").write(checks.paint_bmp(picture()))
    open(os.path.join(folder, "b.bmp"), "wb").write(b"short")
    code, stdout, err = run("convert", "-O", out, "a.bmp", "b.bmp", "c.bmp", cwd=folder)
    assert code == 1, code
    assert stdout.splitlines() == [os.path.join(out, "a.smi"), os.path.join(out, "c.smi")], stdout
    assert '"b.bmp"' in err and "5 bytes long" in err, err
    assert sorted(os.listdir(out)) == ["a.smi", "c.smi"]


ERRORS = [
    # name, arguments, exit status, words the message must hold
    ("missing input", ["convert", "-o", "x.smi", "missing.bmp"], 1, ['"missing.bmp"', "No such file"]),
    ("folder as input", ["convert", "-o", "x.smi", "."], 1, ['"."', "folder"]),
    ("wrong size without --fit", ["convert", "--auto", "-o", "x.smi", "big.png"], 1, ["320×240", "--fit"]),
    ("not a picture for --auto", ["preview", "--auto", "short.bmp"], 1, ['"short.bmp"', "not a picture"]),
    ("text outside ISO-8859-1", ["convert", "--encoding", "latin1", "--text", "5 €", "-o", "x.smi", "paint.bmp"], 1, ["€", "U+20AC"]),
    ("text over 99", ["convert", "--text", "x" * 99 + "\n", "-o", "x.smi", "paint.bmp"], 2, ["101", "99"]),
    ("missing text file", ["convert", "--text-file", "none.txt", "-o", "x.smi", "paint.bmp"], 1, ['"none.txt"']),
    ("unwritable output", ["convert", "-o", "no/such/dir/x.smi", "paint.bmp"], 1, ['"no/such/dir/x.smi"', "No such file"]),
    ("missing output folder", ["convert", "-O", "nowhere", "paint.bmp"], 1, ['"nowhere"', "does not exist"]),
    ("-O naming a file", ["convert", "-O", "paint.bmp", "paint.bmp"], 1, ['"paint.bmp"', "is not a folder"]),
    ("- twice", ["convert", "-O", ".", "-", "-"], 2, ["once"]),
    ("- with -O", ["convert", "-O", ".", "-"], 2, ["-o OUT"]),
    ("show unreadable", ["show", "missing.smi"], 1, ['"missing.smi"']),
    ("no command", [], 2, ["convert, preview, show, store, send, export or fetch"]),
    ("unknown command", ["paint"], 2, ["'paint'"]),
    ("unknown option", ["convert", "--invert", "paint.bmp"], 2, ["'--invert'"]),
    ("two texts", ["convert", "--text", "a", "--text-file", "t", "paint.bmp"], 2, ["not both"]),
    ("--fit alone", ["convert", "--fit", "paint.bmp"], 2, ["--auto"]),
    ("--auto with --no-flip", ["preview", "--auto", "--no-flip", "paint.bmp"], 2, ["--no-flip"]),
    ("two inputs without -O", ["convert", "paint.bmp", "paint.bmp"], 2, ["-O DIR"]),
    ("-o with two inputs", ["convert", "-o", "x.smi", "paint.bmp", "big.png"], 2, ["-o"]),
    ("no input", ["convert"], 2, ["bitmap"]),
    ("-o without value", ["convert", "paint.bmp", "-o"], 2, ["-o needs a value"]),
    # The message's fields and the phone's commands: a value that cannot be used is a usage
    # error before any file is read or phone touched (exit 1 would mean gammu was asked).
    ("sender with letters", ["convert", "--sender", "12ab5", "-o", "x.smi", "paint.bmp"], 2,
     ['"12ab5"', "not a phone number"]),
    ("sender too long", ["store", "--sender", "1234567", "paint.bmp"], 2, ["7 digits", "5 or 6"]),
    ("stored centre too short", ["export", "--format", "gammu", "--smsc", "+4540590000",
                                 "paint.bmp"], 2, ["10 digits", "11 or 12"]),
    ("time not a date", ["convert", "--time", "2003-02-30T10:00:00", "-o", "x.smi", "paint.bmp"],
     2, ["not a real date"]),
    ("time in 2100", ["store", "--time", "2100-01-01T00:00:00Z", "paint.bmp"], 2, ["2000 to 2099"]),
    ("time in words", ["store", "--time", "yesterday", "paint.bmp"], 2, ["YYYY-MM-DDTHH:MM:SS"]),
    ("zone off the quarter hour", ["convert", "--time", "2003-04-24T14:33:22+04:10", "-o",
                                   "x.smi", "paint.bmp"], 2, ["quarter hours"]),
    ("signature outside ISO-8859-1", ["convert", "--signature", "5 €", "-o", "x.smi",
                                      "paint.bmp"], 2, ["€"]),
    ("signature and none", ["convert", "--signature", "x", "--no-signature", "paint.bmp"], 2,
     ["not both"]),
    ("text too long beside its signature", ["send", "--to", "123", "--signature", "s" * 100,
                                            "--text", "t" * 21, "paint.bmp"], 2,
     ["the limit is 20"]),
    ("recipient with letters", ["send", "--to", "01234abc", "paint.bmp"], 2, ['"01234abc"']),
    ("recipient of 21 digits", ["export", "--format", "pdu", "--to", "1" * 21, "paint.bmp"], 2,
     ["21 digits"]),
    ("send without recipient", ["send", "paint.bmp"], 2, ["--to NUMBER", "--to-file FILE"]),
    ("send with a sender", ["send", "--to", "123", "--sender", "12345", "paint.bmp"], 2,
     ["--sender", "network"]),
    ("export without format", ["export", "paint.bmp"], 2, ["--format pdu, at or gammu"]),
    ("export in another format", ["export", "--format", "xml", "paint.bmp"], 2, ["'xml'"]),
    ("pdu without recipient", ["export", "--format", "pdu", "paint.bmp"], 2, ["--to NUMBER"]),
    ("gammu backup with a recipient", ["export", "--format", "gammu", "--to", "123",
                                       "paint.bmp"], 2, ["--to is for --format pdu or at:"]),
    ("modem commands with a time", ["export", "--format", "at", "--to", "123", "--time", "now",
                                    "paint.bmp"], 2, ["--time"]),
    ("a second recipient for export", ["export", "--format", "pdu", "--to", "1", "--to", "2",
                                       "paint.bmp"], 2, ["give --to once"]),
    ("reference past 255", ["send", "--to", "1", "--reference", "256", "paint.bmp"], 2,
     ['"256" is not a number from 0 to 255']),
    ("reference for the gammu backup", ["export", "--format", "gammu", "--reference", "7",
                                        "paint.bmp"], 2, ["keeps the stored message's own"]),
    ("an unknown way to send", ["send", "--to", "1", "--via", "pigeon", "paint.bmp"], 2,
     ["'pigeon'", "(phone, smsd or kannel)"]),
    ("smsd without its configuration", ["send", "--to", "1", "--via", "smsd", "paint.bmp"], 2,
     ["--smsdrc FILE"]),
    ("smsd's configuration without smsd", ["send", "--to", "1", "--smsdrc", "rc", "paint.bmp"],
     2, ["--via"]),
    ("the phone's configuration for smsd", ["send", "--to", "1", "--via", "smsd", "--smsdrc",
                                            "rc", "--gammurc", "rc", "paint.bmp"], 2,
     ["--gammurc is for the phone"]),
    ("resend without a journal", ["send", "--to", "1", "--resend-uncertain", "paint.bmp"], 2,
     ["--journal FILE"]),
    ("text for a stored file", ["store", "--text", "hi", "good.smi"], 2, ["--text", '"good.smi"']),
    ("section not a number", ["store", "--section", "x", "paint.bmp"], 2, ["--section"]),
    ("folder zero", ["store", "--folder", "0", "paint.bmp"], 2, ["--folder"]),
    ("store without input", ["store"], 2, ["picture or the .smi file"]),
]
open(os.path.join(tmp, "short.bmp"), "wb").write(b"short")

for name, args, status, words in ERRORS:
    @checks.case(f"error: {name}")
    def _(args=args, status=status, words=words):
        code, stdout, err = run(*args, cwd=tmp)
        assert code == status, f"exit {code}, expected {status}: {err}"
        for w in words:
            assert w in err, f"{w!r} not in {err!r}"
        assert not os.path.exists(os.path.join(tmp, "x.smi")), "an output was left"
        leftovers = [f for f in os.listdir(tmp) if f.endswith(".tmp")]
        assert not leftovers, leftovers


# Every way in that reads a file: the same refusal, exit 1, at once, whatever it reads.
UNREADABLE = {
    "a FIFO": ("fifo", "it is not a regular file"),
    "a folder": ("folder", "it is a folder"),
    "a missing file": ("missing", "No such file or directory"),
    "an empty file": ("empty", "the file is empty"),
}
READERS = {
    "convert": lambda f: ["convert", "-o", "x.smi", f],
    "convert --auto": lambda f: ["convert", "--auto", "-o", "x.smi", f],
    "preview": lambda f: ["preview", f],
    "preview --auto": lambda f: ["preview", "--auto", f],
    "preview --auto --fit": lambda f: ["preview", "--auto", "--fit", f],
    "convert --auto --fit": lambda f: ["convert", "--auto", "--fit", "-o", "x.smi", f],
    "show": lambda f: ["show", f],
}
odd = tempfile.mkdtemp(dir=tmp)
os.mkfifo(os.path.join(odd, "fifo"))
os.mkdir(os.path.join(odd, "folder"))
open(os.path.join(odd, "empty"), "wb").close()
for what, (name, reason) in UNREADABLE.items():
    for command, arguments in READERS.items():
        @checks.case(f"{command} on {what} is refused at once")
        def _(arguments=arguments, name=name, reason=reason):
            code, _, err = run(*arguments(name), cwd=odd)
            assert code == 1, (code, err)
            assert err == f'pelmora-cli: Cannot read "{name}": {reason}.\n', err

    @checks.case(f"--text-file on {what} is refused at once")
    def _(name=name, reason=reason):
        if name == "empty":
            return  # an empty text file is the empty text
        code, _, err = run("convert", "--text-file", name, "-o", "x.smi",
                           os.path.join(tmp, "paint.bmp"), cwd=odd)
        assert code == 1, (code, err)
        assert err == f'pelmora-cli: Cannot read "{name}": {reason}.\n', err
    assert not os.path.exists(os.path.join(odd, "x.smi"))


@checks.case("show lists every difference of a damaged file and exits 1")
def _():
    good = os.path.join(tmp, "good.smi")
    assert run("convert", "-o", good, os.path.join(tmp, "paint.bmp"))[0] == 0
    data = bytearray(open(good, "rb").read())
    data[9] ^= 1              # header time stamp
    data[16 + 176 + 37] = 7   # OTA bitmap header
    data[543] = 0             # last fill byte
    bad = os.path.join(tmp, "bad.smi")
    open(bad, "wb").write(bytes(data[:544]))
    code, out, _ = run("show", "--json", bad)
    m = json.loads(out)
    assert code == 1 and not m["valid"]
    assert [p["offset"] for p in m["problems"]] == [9, 229, 543], m["problems"]
    assert m["problems"][0]["expected"] == "30" and m["problems"][0]["found"] == "31"
    open(bad, "wb").write(bytes(data[:500]))
    code, out, _ = run("show", bad)
    assert code == 1 and "expected 544 bytes, found 500 bytes" in out, out


@checks.case("help and version")
def _():
    for args in (["--help"], ["convert", "--help"], ["preview", "--help"], ["show", "--help"]):
        code, out, _ = run(*args)
        assert code == 0 and "Usage: pelmora-cli" in out, args
    code, out, _ = run("--version")
    assert code == 0 and out.startswith("pelmora-cli "), out


# Outputs that must never be written: each case names the arguments, the files it starts
# with (name -> bytes) and words of the refusal; the files must be left as they were.
def starting(*names):
    return {n: checks.paint_bmp(picture()) for n in names}


KEPT = [
    ("-o naming the input", ["convert", "-o", "victim.bmp", "victim.bmp"], starting("victim.bmp"), ["is an input"]),
    ("-O over an input", ["convert", "-O", ".", "old.smi"], starting("old.smi"), ["is an input"]),
    ("-O over a later input", ["convert", "-O", "out", "a.bmp", "out/a.smi"], {**starting("a.bmp"), "out/a.smi": b"x" * 600}, ["is an input"]),
    ("--no-clobber", ["convert", "-n", "-o", "taken.smi", "a.bmp"], {**starting("a.bmp"), "taken.smi": b"mine"}, ['"taken.smi"', "exists"]),
]
for name, args, files, words in KEPT:
    @checks.case(f"never replaced: {name}")
    def _(args=args, files=files, words=words):
        folder = tempfile.mkdtemp(dir=tmp)
        os.mkdir(os.path.join(folder, "out"))
        for n, data in files.items():
            open(os.path.join(folder, n), "wb").write(data)
        code, _, err = run_in(folder, *args)
        assert code == 1, (code, err)
        for w in words:
            assert w in err, (w, err)
        for n, data in files.items():
            assert open(os.path.join(folder, n), "rb").read() == data, f"{n} changed"


@checks.case("conversions in the same second get -2, -3 instead of replacing each other")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "a.bmp"), "wb").write(checks.paint_bmp(picture()))
    names = [run_in(folder, "convert", "a.bmp")[1].decode().strip() for _ in range(3)]
    assert len(set(names)) == 3 and all(os.path.exists(os.path.join(folder, n)) for n in names), names
    stems = sorted(n[:-len("-out.smi")] for n in names)
    assert stems[1:] == [stems[0] + "-2", stems[0] + "-3"] or len({n[:19] for n in names}) > 1, names


@checks.case("a repeated input whose first write failed is tried again, not called just written")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "a.bmp"), "wb").write(checks.paint_bmp(picture()))
    os.mkdir(os.path.join(folder, "out"))
    # A file-size limit below 544 bytes stands in for a full disk.
    p = subprocess.run(["prlimit", "--fsize=100", CLI, "convert", "-O", "out", "a.bmp", "a.bmp"],
                       cwd=folder, capture_output=True, timeout=20)
    err = p.stderr.decode()
    assert p.returncode == 1 and err.count("File too large") == 2 and "just written" not in err, err
    assert os.listdir(os.path.join(folder, "out")) == []


@checks.case("a replaced file keeps its permissions")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "a.bmp"), "wb").write(checks.paint_bmp(picture()))
    out = os.path.join(folder, "private.smi")
    open(out, "wb").write(b"old")
    os.chmod(out, 0o600)
    assert run_in(folder, "convert", "-o", "private.smi", "a.bmp")[0] == 0
    assert os.stat(out).st_mode & 0o777 == 0o600, oct(os.stat(out).st_mode)
    assert len(open(out, "rb").read()) == 544


@checks.case("an output name as long as the system allows is written")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "a.bmp"), "wb").write(checks.paint_bmp(picture()))
    name = "n" * 251 + ".smi"
    code, _, err = run_in(folder, "convert", "-o", name, "a.bmp")
    assert code == 0 and os.path.getsize(os.path.join(folder, name)) == 544, err
    assert not [f for f in os.listdir(folder) if f.endswith(".tmp")]


@checks.case("- reads standard input and -o - writes standard output")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    bmp = checks.paint_bmp(picture())
    open(os.path.join(folder, "a.bmp"), "wb").write(bmp)
    run_in(folder, "convert", "-o", "file.smi", "a.bmp")
    code, out, err = run_in(folder, "convert", "-o", "-", "-", stdin=bmp)
    assert code == 0 and out == open(os.path.join(folder, "file.smi"), "rb").read(), err
    code, out, _ = run_in(folder, "preview", "-", stdin=bmp)
    assert code == 0 and out.decode().splitlines() == picture()
    code, out, _ = run_in(folder, "show", "--json", "-", stdin=open(os.path.join(folder, "file.smi"), "rb").read())
    assert code == 0 and json.loads(out)["valid"]
    code, _, err = run_in(folder, "preview", "-", stdin=b"short")
    assert code == 1 and err == "pelmora-cli: Cannot read standard input: the file is 5 bytes long, " \
        "and a 72×28 one-bit bitmap needs at least 336 bytes.\n", err


@checks.case("-o - refuses to write the binary file to a terminal")
def _():
    import pty
    leader, follower = pty.openpty()
    p = subprocess.run([CLI, "convert", "-o", "-", os.path.join(tmp, "paint.bmp")],
                       stdout=follower, stderr=subprocess.PIPE, timeout=20)
    os.close(follower)
    os.close(leader)
    assert p.returncode == 2 and b"terminal" in p.stderr, p.stderr


@checks.case("the progress line on a terminal counts failed inputs apart")
def _():
    import pty
    folder = tempfile.mkdtemp(dir=tmp)
    inputs = []
    for i in range(101):
        inputs.append(os.path.join(folder, f"p{i}.bmp"))
        open(inputs[-1], "wb").write(checks.paint_bmp(picture()) if i % 50 else b"short")
    leader, follower = pty.openpty()
    p = subprocess.Popen([CLI, "convert", "-O", folder, *inputs], stdout=subprocess.DEVNULL,
                         stderr=follower)
    os.close(follower)
    seen = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    os.close(leader)
    assert p.wait(timeout=20) == 1
    assert b"converted 98 of 101, 3 failed" in seen, seen[-200:]


@checks.case("a write error on standard output is a failure")
def _():
    with open("/dev/full", "wb") as full:
        p = subprocess.run([CLI, "preview", os.path.join(tmp, "paint.bmp")], stdout=full,
                           stderr=subprocess.PIPE, timeout=20)
    assert p.returncode == 1 and b"Cannot write standard output: No space left" in p.stderr, p.stderr


@checks.case("show on a file too short for a picture prints none and says why")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    header = bytes.fromhex("0B0B010B0003030001")  # begins as a stored message, cut short
    open(os.path.join(folder, "short.smi"), "wb").write(header + b"\0" * 291)
    code, out, _ = run_in(folder, "show", "short.smi")
    text = out.decode()
    assert code == 1 and "picture         none" in text and "#" not in text and "...." not in text, text


@checks.case("a text file ending in a lone CR, and a real U+FFFD, are read as written")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "a.bmp"), "wb").write(checks.paint_bmp(picture()))
    open(os.path.join(folder, "cr.txt"), "wb").write(b"Hi\r")
    assert run_in(folder, "convert", "--text-file", "cr.txt", "-o", "cr.smi", "a.bmp")[0] == 0
    assert show(os.path.join(folder, "cr.smi"))["text"].startswith("Hi /")
    code, _, err = run_in(folder, "convert", "--encoding", "latin1", "--text", "x\ufffd", "-o",
                          "r.smi", "a.bmp")
    assert code == 1 and "U+FFFD" in err and "not valid UTF-8" not in err, err
    code, _, err = run_in(folder, "convert", "--text", "x\ufffd", "-o", "r.smi", "a.bmp")
    assert code == 0 and show(os.path.join(folder, "r.smi"))["text"].startswith("x\ufffd /"), err


# Without --auto the file's tail is read raw; a picture the first bytes name is sent to --auto.
NAMED_BY_HEAD = [("PNG", "png"), ("GIF", "gif"), ("JPEG", "jpg")]
for kind, ext in NAMED_BY_HEAD:
    @checks.case(f"a {kind} without --auto is refused and named")
    def _(kind=kind, ext=ext):
        folder = tempfile.mkdtemp(dir=tmp)
        magick(pbm, os.path.join(folder, f"p.{ext}"))
        for command in (["convert", "-o", "x.smi"], ["preview"]):
            code, _, err = run_in(folder, *command, f"p.{ext}")
            assert code == 1 and err == f'pelmora-cli: Cannot read "p.{ext}": this is a {kind} ' \
                f"picture; use --auto.\n", err
        code, _, err = run_in(folder, "preview", "-", stdin=open(os.path.join(folder, f"p.{ext}"), "rb").read())
        assert code == 1 and f"this is a {kind} picture" in err, err
        assert not os.path.exists(os.path.join(folder, "x.smi"))


@checks.case("the hint after an unknown command names a command that works")
def _():
    code, _, err = run("bogus")
    assert code == 2 and "Try 'pelmora-cli --help'." in err, err
    assert run("--help")[0] == 0


@checks.case("every option in --help is in the man page, and the man page names no other")
def _():
    man = open(os.path.join(os.path.dirname(__file__), "..", "..", "cli", "pelmora-cli.1.in")).read()
    documented = set(re.findall(r"\\-(?:\\-)?[A-Za-z](?:[A-Za-z]|\\-)*", man))
    documented = {o.replace("\\-", "-") for o in documented}
    listed = set()
    for command in ("convert", "preview", "show", "store", "send", "export"):
        out = run(command, "--help")[1]
        for head in re.findall(r"^  (-\S.*?)(?:  |$)", out, re.M):
            listed |= set(re.findall(r"-{1,2}[A-Za-z][A-Za-z-]*", head))
    listed.discard("--help")
    assert listed - documented == set(), f"not in the man page: {listed - documented}"
    assert documented - listed - {"--help", "--version"} == set(), \
        f"only in the man page: {documented - listed}"


@checks.case("show --json stays valid JSON whatever bytes the text holds")
def _():
    good = os.path.join(tmp, "latin1.smi")
    assert run("convert", "-o", good, os.path.join(tmp, "paint.bmp"))[0] == 0
    data = bytearray(open(good, "rb").read())
    data[57:57 + 128 - 4 - 3] = bytes(range(0x80, 0x80 + 121))[:121]
    open(good, "wb").write(bytes(data))
    code, out, _ = run("show", "--json", good)
    shown = json.loads(out)["text"]
    assert shown == bytes(range(0x80, 0xF9)).decode("latin-1"), shown


def default_fields():
    """The defaults as options, read back from a file written without any."""
    plain = os.path.join(tmp, "plain.smi")
    assert run("convert", "-o", plain, os.path.join(tmp, "paint.bmp"))[0] == 0
    m = show(plain)
    return ["--smsc", m["service_centre"], "--sender", m["sender"],
            "--time", "2003-04-24T14:33:22+04:00", "--signature", m["text"].strip()]


# The same bytes as the window's core writes: (name, options beyond the text)
SAME_AS_THE_WINDOW = [
    ("the tool and the window's core write the same bytes", lambda: []),
    ("the defaults given as options write the same bytes as none", default_fields),
]
for name, extra in SAME_AS_THE_WINDOW:
    @checks.case(name)
    def _(extra=extra):
        folder = tempfile.mkdtemp(dir=tmp)
        src = os.path.join(folder, "logo.bmp")
        open(src, "wb").write(checks.paint_bmp(picture()))
        subprocess.run([WRITE_MESSAGE, src, "Same text"], cwd=folder, check=True,
                       capture_output=True)
        window = open(os.path.join(folder, "24.04.2003-14.33.24-out.smi"), "rb").read()
        code, _, err = run("convert", "--text", "Same text", *extra(), "-o", "cli.smi", src,
                           cwd=folder)
        assert code == 0, err
        assert open(os.path.join(folder, "cli.smi"), "rb").read() == window


FIELD_CASES = [
    # name, options, what show must then report
    ("twelve-digit service centre", ["--smsc", "+447700900123"],
     {"service_centre": "+447700900123"}),
    ("international sender", ["--sender", "+12345"], {"sender": "+12345"}),
    ("time with its zone", ["--time", "2011-12-31T23:59:59-05:30"],
     {"header": "2012-01-01 00:00:01 -05:30",
      "records": ["2011-12-31 23:59:59 -05:30", "2012-01-01 00:00:00 -05:30",
                  "2012-01-01 00:00:01 -05:30"]}),
]
for name, options, expected in FIELD_CASES:
    @checks.case(f"field option: {name} changes that field alone")
    def _(options=options, expected=expected):
        plain = os.path.join(tmp, "plain.smi")
        changed = os.path.join(tmp, "changed.smi")
        assert run("convert", "-o", plain, os.path.join(tmp, "paint.bmp"))[0] == 0
        code, _, err = run("convert", *options, "-o", changed, os.path.join(tmp, "paint.bmp"))
        assert code == 0, err
        m = show(changed)
        for key, value in expected.items():
            got = m["time_stamps"][key] if key in ("header", "records") else m[key]
            assert got == value, (key, got)
        a, b = open(plain, "rb").read(), open(changed, "rb").read()
        differ = [i for i in range(544) if a[i] != b[i]]
        fields = set()
        for r in (16, 192, 368):
            fields |= set(range(r + 3, r + 9)) | set(range(r + 10, r + 15)) | set(range(r + 17, r + 24))
        fields |= set(range(9, 16))
        assert differ and set(differ) <= fields, differ


@checks.case("--time now stamps the records a second apart, and the header as the third")
def _():
    out = os.path.join(tmp, "now.smi")
    before = time.time()
    code, _, err = run("convert", "--time", "now", "-o", out, os.path.join(tmp, "paint.bmp"))
    assert code == 0, err
    stamps = show(out)["time_stamps"]
    when = [datetime.datetime.strptime(t.replace(":", "", 2)[:-3] + t[-2:], "%Y-%m-%d %H%M%S %z")
            for t in stamps["records"]]
    assert [(b - a).total_seconds() for a, b in zip(when, when[1:])] == [1, 1], stamps
    assert stamps["header"] == stamps["records"][2]
    assert abs(when[0].timestamp() - before) < 60, (stamps, before)


@checks.case("--no-signature lets the text take all 121 characters, and no more")
def _():
    out = os.path.join(tmp, "full.smi")
    code, _, err = run("convert", "--no-signature", "--text", "y" * 121, "-o", out,
                       os.path.join(tmp, "paint.bmp"))
    assert code == 0, err
    assert open(out, "rb").read()[57:178] == b"y" * 121
    code, _, err = run("convert", "--no-signature", "--text", "y" * 122, "-o", out,
                       os.path.join(tmp, "paint.bmp"))
    assert code == 2 and "the limit is 121" in err, err
    code, _, err = run("convert", "--signature", "-- Anna", "--text", "Hi", "-o", out,
                       os.path.join(tmp, "paint.bmp"))
    assert code == 0 and open(out, "rb").read()[57:178] == b"Hi -- Anna".ljust(121), err


@checks.case("a .smi whose layout does not hold is refused with its differences, and nothing else")
def _():
    good = os.path.join(tmp, "good.smi")
    assert run("convert", "-o", good, os.path.join(tmp, "paint.bmp"))[0] == 0
    data = bytearray(open(good, "rb").read())
    data[9] ^= 1
    data[16 + 25] = 0x0C
    damaged = os.path.join(tmp, "damaged.smi")
    open(damaged, "wb").write(bytes(data))
    for command in (["store"], ["send", "--to", "123"], ["export", "--format", "gammu"],
                    ["export", "--format", "pdu", "--to", "123"]):
        code, out, err = run(*command, damaged)
        assert code == 1 and not out, (command, code, out)
        assert '"' + damaged + '": its layout does not hold' in err, err
        assert "problem at offset 9 (header time stamp): expected 30, found 31" in err, err
        assert "problem at offset 41 (record 1 user-data header)" in err, err


@checks.case("export writes the PDUs, the modem's commands and the backup, to a file whole")
def _():
    src = os.path.join(tmp, "paint.bmp")
    code, pdu, err = run("export", "--format", "pdu", "--to", "+441234567890", src)
    assert code == 0, err
    lines = pdu.splitlines()
    # Each export is a message of its own, with a fresh reference in all three parts.
    heads = [re.fullmatch("00410[0]0C91442143658709" + "00F58C0B0504158A00000003([0-9A-F]{2})03"
                          + f"0{k}" + "[0-9A-F]{256}", line) for k, line in enumerate(lines, 1)]
    assert len(lines) == 3 and all(heads), pdu
    reference = heads[0].group(1)
    assert {h.group(1) for h in heads} == {reference}, pdu
    code, at, err = run("export", "--format", "at", "--to", "+441234567890", src)
    assert code == 0, err
    at_reference = at.splitlines()[2][46:48]
    assert at_reference != reference, at
    expected = ["AT+CMGF=0"]
    for line in lines:
        expected += [f"AT+CMGS={len(line) // 2 - 1}",
                     line[:46] + at_reference + line[48:] + "\x1a"]
    assert at.splitlines() == expected, at
    out = os.path.join(tmp, "backup.txt")
    code, printed, err = run("export", "--format", "gammu", "--folder", "3", "-o", out, src)
    assert code == 0 and printed == out + "\n", err
    backup = open(out, "rb").read().decode()
    assert backup.count("[SMSBackup") == 3 and backup.count("Folder = 3\r\n") == 3, backup
    assert run("export", "--format", "gammu", "-o", os.path.join(tmp, "no", "such"), src)[0] == 1


# The command line as users expect it: each row runs in a folder holding paint.bmp, wide.bmp
# (an 80x30 24-bit BMP), good.smi and long.txt (100 characters); (name, arguments, exit status,
# words standard error must hold, words it must not).
cases = tempfile.mkdtemp(dir=tmp)
open(os.path.join(cases, "paint.bmp"), "wb").write(checks.paint_bmp(picture()))
magick(pbm, "BMP3:" + os.path.join(cases, "wide.bmp"), "-type", "truecolor", "-extent", "80x30")
assert run_in(cases, "convert", "-o", "good.smi", "paint.bmp")[0] == 0
open(os.path.join(cases, "long.txt"), "w").write("x" * 100)
paint = bytearray(checks.paint_bmp(picture()))
open(os.path.join(cases, "four.bmp"), "wb").write(bytes(paint[:28] + b"\4\0" + paint[30:]))
open(os.path.join(cases, "topdown.bmp"), "wb").write(
    bytes(paint[:22] + (-28).to_bytes(4, "little", signed=True) + paint[26:]))
os2 = b"BM" + bytes(8) + (26).to_bytes(4, "little") + (12).to_bytes(4, "little")
os2 += (100).to_bytes(2, "little") + (28).to_bytes(2, "little") + b"\1\0\1\0"
open(os.path.join(cases, "os2.bmp"), "wb").write(os2 + bytes(paint[-336:]))
open(os.path.join(cases, "rows.bin"), "wb").write(bytes(paint[-336:]))
COMMAND_LINE = [
    ("--text= is the empty text, not the next argument",
     ["convert", "--text=", "-o", "out.smi", "paint.bmp"], 0, [], ["paint.bmp"]),
    ("--format= is an empty value, not the next option",
     ["export", "--format=", "--to", "123", "paint.bmp"], 2, ["--format", "empty"], []),
    ("-o '' names no file", ["convert", "-o", "", "paint.bmp"], 2,
     ["-o", "the file name is empty"], ["Permission denied"]),
    ("-O '' names no folder", ["convert", "-O", "", "paint.bmp"], 2, ["folder name is empty"], []),
    ("--text-file= names no file", ["store", "--text-file=", "paint.bmp"], 2,
     ["the file name is empty"], []),
    ("--text-file - reads the text from standard input", ["convert", "--text-file", "-", "-o",
     "out.smi", "paint.bmp", "<long.txt"], 2, ["standard input", "the limit is 99"], []),
    ("--text-file - beside a picture from standard input", ["convert", "--text-file", "-", "-o",
     "out.smi", "-"], 2, ["standard input can be read once"], []),
    ("--folder with leading zeros", ["export", "--format", "gammu", "--folder", "00002", "-o",
                                     "out.txt", "paint.bmp"], 0, [], []),
    ("--folder past 999 with leading zeros", ["store", "--folder", "0001000", "paint.bmp"], 2,
     ['"0001000" is not a number from 1 to 999'], []),
    ("--scale without --png", ["preview", "--scale", "2", "paint.bmp"], 2, ["--png"], []),
    ("--scale of 0", ["preview", "--png", "out.png", "--scale", "0", "paint.bmp"], 2,
     ['"0" is not a number from 1 to 64'], []),
    ("-- ends the options", ["convert", "-o", "out.smi", "--", "paint.bmp"], 0, [], []),
    ("a file after -- is no option", ["convert", "-o", "out.smi", "--", "--auto"], 1,
     ['"--auto"', "No such file"], []),
    ("text too long for convert", ["convert", "--text", "x" * 100, "-o", "out.smi",
                                   "paint.bmp"], 2, ["the limit is 99"], []),
    ("text file too long for convert", ["convert", "--text-file", "long.txt", "-o", "out.smi",
                                        "paint.bmp"], 2, ['"long.txt"', "the limit is 99"], []),
    ("text too long for store", ["store", "--text", "x" * 100, "paint.bmp"], 2,
     ["the limit is 99"], []),
    ("text file too long for export", ["export", "--format", "gammu", "--text-file", "long.txt",
                                       "paint.bmp"], 2, ["the limit is 99"], []),
    ("text too long for send", ["send", "--to", "123", "--text", "x" * 100, "paint.bmp"], 2,
     ["the limit is 99"], []),
    ("a BMP of another kind is read raw, with a note",
     ["convert", "-o", "out.smi", "wide.bmp"], 0,
     ['note: "wide.bmp" is an 80×30 24-bit BMP', "--auto"], []),
    ("the note on preview too", ["preview", "wide.bmp"], 0, ["an 80×30 24-bit BMP"], []),
    ("no note for a 72x28 one-bit BMP", ["convert", "-o", "out.smi", "paint.bmp"], 0, [],
     ["note"]),
    ("the note names a 4-bit header", ["preview", "four.bmp"], 0, ["a 72×28 4-bit BMP"], []),
    ("the note reads an OS/2 header", ["preview", "os2.bmp"], 0, ["a 100×28 one-bit BMP"], []),
    ("no note for rows stored top down", ["preview", "topdown.bmp"], 0, [], ["note"]),
    ("no note for a file without a BMP header", ["preview", "rows.bin"], 0, [], ["note"]),
    ("no note with --auto", ["convert", "--auto", "--fit", "-o", "out.smi", "wide.bmp"], 0, [],
     ["note"]),
    ("an unknown option's escape sequence is shown, not acted on",
     ["convert", "--x\x1b[2J", "paint.bmp"], 2, ["'$'--x\\033[2J''"], ["\x1b"]),
    ("a value's escape sequence is shown, not acted on",
     ["convert", "--sender", "1\x1b[2J", "paint.bmp"], 2, ["$'1\\033[2J'"], ["\x1b"]),
    ("a picture's option for a stored message on standard input", ["export", "--format",
     "gammu", "--text", "hi", "-", "<good.smi"], 2, ["standard input", "--text is for a picture"],
     []),
]
# -q is every command's (store and send find no phone in this home, exit 1, not 2).
for command, rest, status in (("convert", ["-o", "out.smi", "paint.bmp"], 0),
                              ("preview", ["paint.bmp"], 0), ("show", ["good.smi"], 0),
                              ("store", ["paint.bmp"], 1), ("send", ["--to", "1", "paint.bmp"], 1),
                              ("export", ["--format", "gammu", "paint.bmp"], 0)):
    COMMAND_LINE.append((f"-q is taken by {command}", [command, "-q", *rest], status, [],
                         ["unknown option", "Try "]))
for name, args, status, words, absent in COMMAND_LINE:
    @checks.case(f"command line: {name}")
    def _(args=args, status=status, words=words, absent=absent):
        stdin = None
        if args[-1].startswith("<"):
            stdin = open(os.path.join(cases, args[-1][1:]), "rb").read()
            args = args[:-1]
        code, _, err = run_in(cases, *args, stdin=stdin)
        assert code == status, f"exit {code}, expected {status}: {err}"
        for w in words:
            assert w in err, f"{w!r} not in {err!r}"
        for w in absent:
            assert w not in err, f"{w!r} in {err!r}"
        for leftover in ("out.smi", "out.txt", "out.png"):
            if os.path.exists(os.path.join(cases, leftover)):
                os.remove(os.path.join(cases, leftover))


@checks.case("the empty --text= and the leading zeros write what they say")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    open(os.path.join(folder, "p.bmp"), "wb").write(checks.paint_bmp(picture()))
    assert run_in(folder, "convert", "--text=", "-o", "a.smi", "p.bmp")[0] == 0
    assert show(os.path.join(folder, "a.smi"))["text"].startswith(" /")
    assert run_in(folder, "export", "--format", "gammu", "--folder", "002", "-o", "b.txt",
                  "p.bmp")[0] == 0
    assert open(os.path.join(folder, "b.txt"), "rb").read().count(b"Folder = 2\r\n") == 3


@checks.case("the raw reading of a BMP of another kind is the window's: its last 336 bytes")
def _():
    folder = tempfile.mkdtemp(dir=tmp)
    wide = open(os.path.join(cases, "wide.bmp"), "rb").read()
    open(os.path.join(folder, "tail.bin"), "wb").write(wide[-336:])
    assert run_in(folder, "convert", "-o", "tail.smi", "tail.bin")[0] == 0
    code, _, err = run_in(folder, "convert", "-q", "-o", "wide.smi", os.path.join(cases, "wide.bmp"))
    assert code == 0 and err == "", err
    assert open(os.path.join(folder, "wide.smi"), "rb").read() == \
        open(os.path.join(folder, "tail.smi"), "rb").read()


# -q in every command leaves only errors: (name, arguments, what standard output may hold)
QUIET = [
    ("convert prints no path", ["convert", "-q", "-o", "q.smi", "paint.bmp"], b""),
    ("preview --png prints no path", ["preview", "-q", "--png", "q.png", "wide.bmp"], b""),
    ("preview keeps its picture, drops its note", ["preview", "-q", "wide.bmp"], None),
    ("show tells by its exit status alone", ["show", "-q", "good.smi"], b""),
    ("export -o prints no path", ["export", "-q", "--format", "gammu", "-o", "q.txt",
                                  "paint.bmp"], b""),
]
for name, args, expected in QUIET:
    @checks.case(f"quiet: {name}")
    def _(args=args, expected=expected):
        p = subprocess.run([CLI, *args], cwd=cases, capture_output=True, timeout=20)
        assert p.returncode == 0 and p.stderr == b"", p.stderr
        assert expected is None or p.stdout == expected, p.stdout
        for leftover in ("q.smi", "q.png", "q.txt"):
            if os.path.exists(os.path.join(cases, leftover)):
                os.remove(os.path.join(cases, leftover))


@checks.case("show -q on a damaged file exits 1 and prints nothing")
def _():
    p = subprocess.run([CLI, "show", "-q", "paint.bmp"], cwd=cases, capture_output=True, timeout=20)
    assert p.returncode == 1 and p.stdout == b"" and p.stderr == b"", p


# show on what is no stored message: two lines, not the decoded noise; (name, file, options,
# how many lines at least and at most)
NOT_A_MESSAGE = [
    ("a bitmap", "paint.bmp", [], 2, 2),
    ("a bitmap, every check with --verbose", "paint.bmp", ["--verbose"], 20, 1000),
    ("a text", "long.txt", [], 2, 2),
]
for name, file, options, least, most in NOT_A_MESSAGE:
    @checks.case(f"show on {name}")
    def _(file=file, options=options, least=least, most=most):
        code, out, _ = run_in(cases, "show", *options, file)
        lines = out.decode().splitlines()
        assert code == 1 and least <= len(lines) <= most, lines
        assert lines[0].startswith(f"{file}: not a stored picture message: ") and \
            "checks fail" in lines[0], lines[0]
        assert all(line.startswith(("problem at offset", "first problem")) for line in lines[1:])
        assert "#" not in out.decode() and "service centre" not in out.decode()


@checks.case("show --verbose on a stored message is the full report")
def _():
    code, out, _ = run_in(cases, "show", "--verbose", "good.smi")
    assert code == 0 and "layout valid" in out.decode() and len(out.decode().splitlines()) > 28


def screen_of(png_bytes, scale):
    """The PNG's pixels as preview's rows ('#' dark, '.' the screen's orange), read back by
    ImageMagick."""
    p = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png_bytes,
                       capture_output=True, check=True)
    raw, width = p.stdout, 72 * scale
    colours = {(0, 0, 0): "#", (255, 128, 64): "."}
    rows = []
    for y in range(0, 28 * scale, scale):
        row = ""
        for x in range(0, width, scale):
            cell = {tuple(raw[((y + dy) * width + x + dx) * 3:((y + dy) * width + x + dx) * 3 + 3])
                    for dy in range(scale) for dx in range(scale)}
            assert len(cell) == 1, f"pixel {x // scale},{y // scale} is not one colour: {cell}"
            row += colours.get(cell.pop(), "?")
        rows.append(row)
    return rows


# preview --png: (name, options, scale)
PNG_CASES = [("by default 4 by 4 pixels: 288x112", [], 4), ("--scale 1: 72x28", ["--scale", "1"], 1),
             ("--scale 7", ["--scale", "7"], 7)]
for name, options, scale in PNG_CASES:
    @checks.case(f"preview --png {name}, the screen as the text preview shows it")
    def _(options=options, scale=scale):
        folder = tempfile.mkdtemp(dir=tmp)
        src = os.path.join(cases, "paint.bmp")
        code, out, err = run_in(folder, "preview", "--png", "screen.png", *options, src)
        assert code == 0 and out == b"screen.png\n", err
        data = open(os.path.join(folder, "screen.png"), "rb").read()
        assert data[:8] == b"\x89PNG\r\n\x1a\n"
        width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
        assert (width, height) == (72 * scale, 28 * scale), (width, height)
        assert screen_of(data, scale) == picture()
        assert os.listdir(folder) == ["screen.png"], os.listdir(folder)


@checks.case("preview --png - writes the PNG to standard output; a bad place is refused")
def _():
    code, out, err = run_in(cases, "preview", "--png", "-", "paint.bmp")
    assert code == 0 and screen_of(out, 4) == picture(), err
    code, _, err = run_in(cases, "preview", "--png", "no/such/dir/s.png", "paint.bmp")
    assert code == 1 and '"no/such/dir/s.png"' in err, err


# A stored message is told by its bytes, on standard input or under any name: (name, arguments
# with "<" for standard input, what standard output must equal, given the file's bytes)
good = open(os.path.join(cases, "good.smi"), "rb").read()
open(os.path.join(cases, "good.bin"), "wb").write(good)
BY_ITS_BYTES = [
    ("convert - passes it on as it is", ["convert", "-o", "-", "<"], lambda: good),
    ("convert of one named otherwise", ["convert", "-o", "-", "good.bin"], lambda: good),
    ("export - exports it, not its tail as a picture", ["export", "--format", "gammu", "<"],
     lambda: run_in(cases, "export", "--format", "gammu", "good.smi")[1]),
    ("export of one named otherwise",
     ["export", "--format", "pdu", "--to", "1", "--reference", "7", "good.bin"],
     lambda: run_in(cases, "export", "--format", "pdu", "--to", "1", "--reference", "7",
                    "good.smi")[1]),
    ("convert - with a field sets that field", ["convert", "--sender", "12345", "-o", "-", "<"],
     lambda: run_in(cases, "convert", "--sender", "12345", "-o", "-", "paint.bmp")[1]),
]
for name, args, expected in BY_ITS_BYTES:
    @checks.case(f"a stored message by its bytes: {name}")
    def _(args=args, expected=expected):
        stdin = good if args[-1] == "<" else None
        args = [a if a != "<" else "-" for a in args]
        code, out, err = run_in(cases, *args, stdin=stdin)
        assert code == 0, err
        assert out == expected(), out[:80]


@checks.case("export --format at ends every line in CR, the PDUs still in Ctrl+Z")
def _():
    p = subprocess.run([CLI, "export", "--format", "at", "--to", "123", "paint.bmp"], cwd=cases,
                       capture_output=True, timeout=20)
    lines = p.stdout.split(b"\r")
    assert p.returncode == 0 and b"\n" not in p.stdout and lines[-1] == b"", p.stdout[:80]
    assert lines[0] == b"AT+CMGF=0" and all(line.endswith(b"\x1a") for line in lines[2:-1:2])


# A name is printed as text: escape sequences in it never reach the terminal.
@checks.case("a name with control characters is escaped in messages, and on a terminal")
def _():
    import pty
    folder = tempfile.mkdtemp(dir=tmp)
    name = "red\x1b[31m.bmp"
    open(os.path.join(folder, name), "wb").write(checks.paint_bmp(picture()))
    code, _, err = run_in(folder, "convert", "-o", "x.smi", "nothing\x1b[2J.bmp")
    assert code == 1 and "$'nothing\\033[2J.bmp'" in err and "\x1b" not in err, err
    leader, follower = pty.openpty()
    p = subprocess.run([CLI, "convert", "-O", ".", name], cwd=folder, stdout=follower,
                       stderr=subprocess.PIPE, timeout=20)
    os.close(follower)
    shown = os.read(leader, 4096)
    os.close(leader)
    assert p.returncode == 0 and b"$'./red\\033[31m.smi'" in shown and b"\x1b" not in shown, shown
    code, out, _ = run_in(folder, "convert", "-O", ".", name)  # into a pipe: the name itself
    assert code == 0 and out == b"./red\x1b[31m.smi\n", out


# store and send with a dummy phone: what the phone did decides the exit, not the report.
def dummy_phone():
    folder = tempfile.mkdtemp(dir=tmp)
    os.mkdir(os.path.join(folder, "phone"))
    rc = os.path.join(folder, "gammurc")
    with open(rc, "w") as f:
        f.write(f"[gammu]\ndevice = {folder}/phone\nconnection = none\nmodel = dummy\n")
    return rc


PHONE = [
    ("store", ["store"], "stored at location"),
    ("send", ["send", "--to", "123"], "sent, message reference"),
]
if shutil.which("gammu") or os.path.exists("/usr/lib/x86_64-linux-gnu/libGammu.so.8"):
    for name, command, line in PHONE:
        @checks.case(f"{name} with a full standard output exits 0 and says so on standard error")
        def _(command=command, line=line):
            rc = dummy_phone()
            with open("/dev/full", "wb") as full:
                p = subprocess.run([CLI, *command, "--gammurc", rc, "paint.bmp"], cwd=cases,
                                   stdout=full, stderr=subprocess.PIPE, timeout=60)
            err = p.stderr.decode()
            assert p.returncode == 0, (p.returncode, err)
            assert err.count(line) == 3 and "Cannot write standard output" in err, err

        @checks.case(f"{name} -q prints nothing when all went well")
        def _(command=command):
            p = subprocess.run([CLI, *command, "-q", "--gammurc", dummy_phone(), "paint.bmp"],
                               cwd=cases, capture_output=True, timeout=60)
            assert p.returncode == 0 and p.stdout == b"" and p.stderr == b"", p

        @checks.case(f"{name} - of a stored message sends the message, not its tail")
        def _(command=command):
            p = subprocess.run([CLI, *command, "--gammurc", dummy_phone(), "-"], cwd=cases,
                               input=good, capture_output=True, timeout=60)
            assert p.returncode == 0, p.stderr


shutil.rmtree(tmp)
checks.finish()
