#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pelmora.exe's window under Wine on a private X server (Xvfb), driven as a user drives it,
with xdotool's keyboard and mouse: the phone shows exactly the skin's non-cyan pixels on a
magenta root, moves when dragged and ends on a right click; a bitmap named on the command line
asks for the text, writes Linux's bytes into the current folder and says so; F1, F4, Ctrl+O's
Open File window and F2, F3, F4 after a conversion do what the Linux build does, each file
compared with the Linux pelmora-cli's. So do the keys beyond those: Ctrl+I's import through
the common file dialog, a stroke drawn on the phone's screen, typing in the text box with undo
and redo, F5 and F6 into gammu's dummy phone, read back with python-gammu. The boxes' texts,
which a screenshot cannot read, come from wintexts.exe, run beside the program under the same
wineserver.

usage: window_check.py PELMORA_EXE WINTEXTS_EXE LINUX_PELMORA_CLI
"""
import json
import os
import re
import select
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
ROOT = os.path.dirname(TESTS)
sys.path[:0] = [HERE, TESTS, os.path.join(TESTS, "interop")]
import checks  # noqa: E402
import dummy_phone  # noqa: E402
from wine import Wine  # noqa: E402

SKIN = os.path.join(ROOT, "resources", "skin.bmp")
TITLE = "Pelmora v1.01"
BOX_TITLE = "Pelmora"
# The prompt of the conversion from the command line, the 109 and all, byte for byte.
PROMPT = "Введите текст смс-ки латинскими буквами (не более 109 символов)."
GIVEN_HELP = ["F1 - Help", "F2 - Swap Color", "F3 - Mirr Vert", "F4 - Convert to .smo",
              "Ctrl+O - Open BMP file", "Esc - Exit Programm"]
ADDED_HELP = ["F5 - Load to phone", "F6 - Send as sms", "Ctrl+I - Import picture or .smi",
              "Ctrl+L - Latin letters", "Ctrl+Z - Undo", "Ctrl+Y - Redo", "Click screen - Draw"]
TYPED = "Typed on Windows 42"
MAGENTA, CYAN = (255, 0, 255), (0, 255, 255)
HINT = (40, 176, 40 + 121, 176 + 17)  # the hint line's text is drawn over the skin
GRIP = (12, 200)  # a spot of the skin's frame, clear of the keys and the screen
DRAG = (60, 40)
PREVIEW = (64, 128)  # the phone's screen, where the pointer draws


class Xvfb:
    """A private X server with a magenta root window, on a display it chooses itself, so checks
    running side by side never race for one; stopped, with its socket, when the block ends."""

    def __enter__(self):
        read, write = os.pipe()
        # -noreset: the root colour would be lost each time the last client leaves.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-noreset",
             "-nolisten", "tcp"], pass_fds=(write,), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        try:
            number = b""
            while not number.endswith(b"\n") and select.select([read], [], [], 20)[0]:
                got = os.read(read, 16)
                if not got:
                    break
                number += got
            if not number.strip():
                raise RuntimeError("Xvfb did not start")
            self.display = ":" + number.decode().strip()
            self.env = dict(os.environ, DISPLAY=self.display)
            subprocess.run(["xsetroot", "-solid", "#ff00ff"], env=self.env, check=True,
                           timeout=20)
        except BaseException:
            self.__exit__()
            raise
        finally:
            os.close(read)
        return self

    def __exit__(self, *_):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def xdotool(self, *args):
        p = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                           text=True, timeout=30)
        return p.stdout

    def windows_named(self, pattern):
        return self.xdotool("search", "--onlyvisible", "--name", pattern).split()

    def geometry(self, window):
        """(x, y, width, height) of an X window."""
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", window).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def point(self, x, y):
        """Moves the pointer there; --sync would wait in vain where it is there already."""
        where = dict(line.split("=", 1) for line in
                     self.xdotool("getmouselocation", "--shell").split())
        if (int(where["X"]), int(where["Y"])) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def press(self, window, *keys):
        """Focuses the window, then presses the keys as the keyboard would."""
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--delay", "50", *keys)

    def type(self, window, text):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("type", "--delay", "30", text)

    def screenshot(self, path):
        """The root window as (width, height, pixel(x, y) -> (r, g, b))."""
        subprocess.run(["import", "-window", "root", "-depth", "8", path], env=self.env,
                       check=True, timeout=60)
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        fields = data.split(maxsplit=4)
        assert fields[0] == b"P6" and fields[3] == b"255", fields[:4]
        width, height = int(fields[1]), int(fields[2])
        pixels = data[len(data) - 3 * width * height:]

        def pixel(x, y):
            at = 3 * (y * width + x)
            return tuple(pixels[at:at + 3])
        return width, height, pixel


def read_bmp(path):
    """An uncompressed 8-bit, bottom-up BMP (the skin) as (width, height, pixel(x, y))."""
    with open(path, "rb") as f:
        data = f.read()
    offset, header = int.from_bytes(data[10:14], "little"), int.from_bytes(data[14:18], "little")
    width, height = (int.from_bytes(data[18 + 4 * i:22 + 4 * i], "little", signed=True)
                     for i in range(2))
    assert data[28] == 8 and height > 0, f"{path}: not a bottom-up 8-bit BMP"
    colours = int.from_bytes(data[46:50], "little") or 256
    palette = [tuple(data[14 + header + 4 * i:14 + header + 4 * i + 3][::-1])
               for i in range(colours)]
    stride = (width + 3) // 4 * 4
    return width, height, lambda x, y: palette[data[offset + (height - 1 - y) * stride + x]]


def differences(screen, left, top):
    """Where the screen around the window at (left, top) is not the skin's non-cyan pixels
    on the root: the window's whole rectangle and two pixels beyond."""
    sw, sh, seen_at = screen
    kw, kh, skin = read_bmp(SKIN)
    problems = []
    for y in range(-2, 340 + 2):
        for x in range(-2, 312 + 2):
            if not (0 <= left + x < sw and 0 <= top + y < sh):
                continue
            seen = seen_at(left + x, top + y)
            inside = 0 <= x < kw and 0 <= y < kh and skin(x, y) != CYAN
            if not inside and seen != MAGENTA:
                problems.append(f"({x},{y}) should show the root, shows {seen}")
            elif inside and not (HINT[0] <= x < HINT[2] and HINT[1] <= y < HINT[3]) \
                    and seen != skin(x, y):
                problems.append(f"({x},{y}) should show the skin's {skin(x, y)}, shows {seen}")
    return problems


def wait_for(find, what, seconds=20, step=0.2):
    """find()'s first true answer, asked again until it gives one; fails after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"not within {seconds} s: {what}")
        time.sleep(step)


def lines(text):
    return re.split(r"\r\n|\r|\n", text)


class Session:
    """One run of the program: its process, its windows as wintexts reads them, the X windows
    xdotool drives."""

    def __init__(self, wine, x, exe, wintexts, cwd, log, *args):
        self.wine, self.x, self.wintexts = wine, x, wintexts
        self.exe_name = os.path.basename(exe.replace("\\", "/"))
        self.log = open(log, "wb")
        # Output through a file: the helpers Wine starts would hold a pipe open.
        self.process = subprocess.Popen([wine.wine, exe, *args], cwd=cwd, env=wine.env,
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def windows(self):
        """The program's visible top-level windows, each with its children, as wintexts gives
        them."""
        code, out, err = self.wine.run(self.wintexts, "--exe", self.exe_name, timeout=60)
        assert code == 0, f"wintexts: exit {code}: {err!r}"
        return json.loads(out.decode())

    def running(self):
        """Fails at once where the program has ended, saying what it wrote."""
        if self.process.poll() is not None:
            with open(self.log.name, "rb") as f:
                said = f.read().decode(errors="replace")
            raise AssertionError(f"the program ended, exit {self.process.returncode}: {said}")

    def box(self, title=BOX_TITLE, has=None, seconds=20):
        """The top-level window of that title, once one of its children's texts passes has."""
        def find():
            self.running()
            for w in self.windows():
                if w["title"] == title and (has is None or any(
                        c["text"] is not None and has(c["text"]) for c in w["children"])):
                    return w
            return None
        return wait_for(find, f"a window {title!r}" + (" with its text" if has else ""),
                        seconds)

    def gone(self, title, seconds=20):
        wait_for(lambda: all(w["title"] != title for w in self.windows()),
                 f"the window {title!r} closed", seconds)

    def x_window(self, title, seconds=20):
        pattern = "^" + re.escape(title) + "$"
        def find():
            self.running()
            return (self.x.windows_named(pattern) or [None])[0]
        return wait_for(find, f"an X window named {title!r}", seconds)

    def ended(self, seconds=20):
        try:
            self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs after {seconds} s") from None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
        self.log.close()


def static_texts(box):
    """The texts a box shows, its static controls' in their order."""
    return [c["text"] for c in box["children"]
            if c["class"].lower() == "static" and c["text"]]


def press_ok(session, title=BOX_TITLE):
    """Closes the box with Enter, its OK."""
    session.x.press(session.x_window(title), "Return")
    session.gone(title)


def linux_file(linux_cli, folder, bmp, *options):
    """The bytes the Linux pelmora-cli converts the bitmap into, in a folder of its own."""
    work = os.path.join(folder, "linux")
    os.makedirs(work, exist_ok=True)
    out = os.path.join(work, "out.smi")
    p = subprocess.run([linux_cli, "convert", *options, "-o", out, bmp], capture_output=True,
                       timeout=60, cwd=work)
    assert p.returncode == 0, f"Linux pelmora-cli: {p.stderr!r}"
    with open(out, "rb") as f:
        data = f.read()
    shutil.rmtree(work)
    return data


def shown(linux_cli, folder, data):
    """A stored file's fields as the Linux pelmora-cli shows them."""
    path = os.path.join(folder, "shown.smi")
    with open(path, "wb") as f:
        f.write(data)
    p = subprocess.run([linux_cli, "show", "--json", path], capture_output=True, timeout=60)
    os.remove(path)
    assert p.returncode == 0, f"Linux pelmora-cli show: {p.stderr!r}"
    return json.loads(p.stdout)


def carried_text(linux_cli, folder, bmp, data):
    """The text a stored file carries as the user typed it, as the Linux pelmora-cli shows it,
    less the signature that follows the text in every message."""
    signature = shown(linux_cli, folder, linux_file(linux_cli, folder, bmp, "--text", ""))["text"]
    text = shown(linux_cli, folder, data)["text"]
    assert text.endswith(signature), (text, signature)
    return text[:len(text) - len(signature)]


def converted(session, folder, alone=False):
    """The one file a conversion wrote into folder, after its message box said so: its name
    and bytes, the file removed, the box closed. alone: the window is not shown yet."""
    box = session.box(has=lambda t: t.startswith("Converted to < "))
    shown = [w["title"] for w in session.windows()]
    assert not alone or TITLE not in shown, f"shown beside the box: {shown}"
    said = " ".join(static_texts(box))
    names = [n for n in os.listdir(folder) if n.endswith(".smi")]
    assert len(names) == 1, f"files written: {names}"
    assert said == f"Converted to < {names[0]} >. Load to phone now and send as sms.", said
    with open(os.path.join(folder, names[0]), "rb") as f:
        data = f.read()
    os.remove(os.path.join(folder, names[0]))
    press_ok(session)
    return names[0], data


def drives(wine):
    """The prefix's drives as Windows names them, in lower case: c:, z:, ..."""
    return sorted(n.lower() for n in os.listdir(os.path.join(wine.prefix, "dosdevices"))
                  if re.fullmatch(r"[a-zA-Z]:", n))


def check_window(wine, x, exe, wintexts, linux_cli, folder, label=""):
    """The window checks of the program exe (a path Wine takes), as named checks, with their
    files in folder."""
    def case(name):
        return checks.case(label + name)

    # With no window manager to answer, Wine would wait two seconds for one at every window it
    # hides; it places the windows itself instead.
    code, _, err = wine.run("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                            "/d", "N", "/f")
    assert code == 0, f"reg add: exit {code}: {err!r}"
    bare = os.path.join(folder, "bare")
    os.makedirs(bare)
    plain = Session(wine, x, exe, wintexts, bare, os.path.join(folder, "bare.log"))
    try:
        @case("the window is titled Pelmora v1.01 and shows exactly the skin's non-cyan pixels")
        def skin():
            window = plain.x_window(TITLE, seconds=60)
            left, top, _, _ = x.geometry(window)
            # It may still be painting when it first maps: look again for a while.
            deadline = time.monotonic() + 10
            while True:
                problems = differences(x.screenshot(os.path.join(folder, "screen.ppm")),
                                       left, top)
                if not problems:
                    return
                if time.monotonic() > deadline:
                    raise AssertionError(f"{len(problems)} pixels differ: "
                                         + "; ".join(problems[:10]))
                time.sleep(0.5)

        @case("F4 without a picture says \"open bmp to convert\"")
        def nothing_to_convert():
            x.press(plain.x_window(TITLE), "F4")
            box = plain.box(has=lambda t: True)
            assert static_texts(box) == ["open bmp to convert"], static_texts(box)
            press_ok(plain)

        @case("F1 shows the help box: its six lines as given, then the newer keys")
        def help_box():
            x.press(plain.x_window(TITLE), "F1")
            box = plain.box(has=lambda t: t.startswith("F1 - Help"))
            shown = [line for t in static_texts(box) for line in lines(t)]
            assert shown[:6] == GIVEN_HELP, shown
            assert shown[6:] == ADDED_HELP, shown
            press_ok(plain)

        @case("dragging the skin moves the window by as much")
        def drag():
            window = plain.x_window(TITLE)
            left, top, _, _ = x.geometry(window)
            x.point(left + GRIP[0], top + GRIP[1])
            x.xdotool("mousedown", "1")
            for step in range(1, 5):
                time.sleep(0.1)
                x.point(left + GRIP[0] + DRAG[0] * step // 4, top + GRIP[1] + DRAG[1] * step // 4)
            time.sleep(0.2)
            x.xdotool("mouseup", "1")
            moved = (left + DRAG[0], top + DRAG[1])
            wait_for(lambda: x.geometry(window)[:2] == moved,
                     f"the window at {moved}, not {x.geometry(window)[:2]}", seconds=10)

        @case("a right click on the skin ends the program")
        def right_click():
            left, top, _, _ = x.geometry(plain.x_window(TITLE))
            x.point(left + GRIP[0], top + GRIP[1])
            x.xdotool("click", "3")
            plain.ended()
            assert not x.windows_named("^" + re.escape(TITLE) + "$"), "its window stayed"
    finally:
        plain.close()

    # A bitmap named on the command line, as Explorer passes one, in quotes for the space and
    # beyond the ANSI code page; the current folder holds another one for Open File.
    pictures = os.path.join(folder, "my pictures")
    out = os.path.join(folder, "out")
    os.makedirs(pictures)
    os.makedirs(out)
    logo = os.path.join(pictures, "логотип.bmp")
    with open(logo, "wb") as f:
        f.write(checks.paint_bmp(checks.wedge_picture()))
    other = os.path.join(out, "other.bmp")
    with open(other, "wb") as f:
        f.write(checks.paint_bmp(["#" * (y + 1) + "." * (71 - y) for y in range(28)]))
    with open(os.path.join(out, "notes.txt"), "wb") as f:
        f.write(b"not a picture")
    given = Session(wine, x, exe, wintexts, out, os.path.join(folder, "given.log"),
                    wine.path(logo))
    try:
        @case("a bitmap on the command line: the input box asks in Russian, byte for byte")
        def input_box():
            # The first box: the input box, or the report of a conversion that asked nothing.
            box = given.box(has=lambda t: t == PROMPT or t.startswith("Converted to < "),
                            seconds=60)
            assert PROMPT in static_texts(box), f"the first box says {static_texts(box)}"
            assert any(c["class"].lower() == "edit" for c in box["children"]), box["children"]
            shown = [w["title"] for w in given.windows()]
            assert TITLE not in shown, f"shown beside the input box: {shown}"
            given.x.type(given.x_window(BOX_TITLE), TYPED)
            given.box(has=lambda t: t == TYPED, seconds=5)  # in the box's edit
            given.x.press(given.x_window(BOX_TITLE), "Return")

        # The text the keys below convert with: the one the conversion carried, so they are
        # checked on their own.
        carried = [TYPED]

        @case("... writes Linux's bytes for the typed text into the current folder, says so")
        def command_line_file():
            _, data = converted(given, out, alone=True)
            assert len(data) == 544, len(data)
            carried[0] = carried_text(linux_cli, folder, logo, data)
            assert data == linux_file(linux_cli, folder, logo, "--text", carried[0]), \
                "not pelmora-cli convert --text's bytes"
            assert carried[0] == TYPED, f"it carries {carried[0]!r}, not the text typed"

        @case("... then shows the window")
        def then_the_window():
            given.x_window(TITLE, seconds=20)

        # Each step's keys, then F4, and the Linux options that give the same picture.
        steps = [("F4 after the conversion", [], []),
                 ("F2, F4", ["F2"], ["--no-invert"]),
                 ("F3, F4", ["F3"], ["--no-invert", "--no-flip"]),
                 ("F2, F4 once more", ["F2"], ["--no-flip"])]
        for name, keys, options in steps:
            @case(f"{name}: the bytes of pelmora-cli convert {' '.join(options + ['--text'])}")
            def keys_then_f4(keys=keys, options=options):
                given.x.press(given.x_window(TITLE), *keys, "F4")
                _, data = converted(given, out)
                expected = linux_file(linux_cli, folder, logo, *options, "--text", carried[0])
                assert data == expected, "not the Linux bytes"

        @case("Ctrl+O opens the Open File window, which lists the drives and the bitmaps")
        def open_file():
            given.x.press(given.x_window(TITLE), "ctrl+o")
            window = given.box("Open File")
            combos = [c for c in window["children"] if c["class"].lower() == "combobox"]
            listed = [sorted({i[:2].lower() for i in c["items"] or []}) for c in combos]
            assert drives(wine) in listed, f"drives {drives(wine)}, the lists {listed}"
            lists = [c["items"] for c in window["children"] if c["class"].lower() == "listbox"]
            assert ["other.bmp"] in lists, lists

        @case("... Open loads the chosen bitmap as it lies, and F4 converts it")
        def open_loads():
            open_window = given.x_window("Open File")
            # The drive list has the focus; two tabs on, the file list takes Home.
            given.x.press(open_window, "Tab", "Tab", "Home")
            window = given.box("Open File", has=lambda t: t.endswith("other.bmp"), seconds=5)
            button = next(c for c in window["children"]
                          if c["class"].lower() == "button" and c["text"] == "Open")
            bx, by, bw, bh = button["rect"]
            given.x.point(bx + bw // 2, by + bh // 2)
            given.x.xdotool("click", "1")
            given.gone("Open File")
            given.x.press(given.x_window(TITLE), "F4")
            _, data = converted(given, out)
            assert data == linux_file(linux_cli, folder, other, "--no-invert", "--no-flip",
                                      "--text", carried[0])

        @case("Esc ends the program")
        def escape():
            given.x.press(given.x_window(TITLE), "Escape")
            given.ended()
    finally:
        given.close()

    check_added_keys(wine, x, exe, wintexts, linux_cli, os.path.join(folder, "added"), case)


def sent_without_reference(log):
    """The parts gammu was given to send, with each part's concatenation reference blanked:
    unpinned, each program takes the next of its own."""
    parts = []
    for number, centre, header, payload in dummy_phone.sent_parts(log):
        header, at = bytearray(header), 1
        while at + 1 < len(header):
            kind, size = header[at], header[at + 1]
            if kind in (0x00, 0x08):  # the 8- and the 16-bit reference
                header[at + 2:at + 2 + size - 2] = bytes(size - 2)
            at += 2 + size
        parts.append((number, centre, bytes(header), payload))
    return parts


def check_added_keys(wine, x, exe, wintexts, linux_cli, folder, case):
    """The keys the window has beyond the given ones, on a picture Ctrl+I imports: drawing on
    the phone's screen and its undo, typing in the text box with its undo and redo, F5 into
    gammu's dummy phone and F6 through it, each result compared with the Linux pelmora-cli's.
    The program runs in a folder whose gammurc, the last place gammu on Windows looks, names
    the phone."""
    os.makedirs(folder)
    photo = os.path.join(folder, "photo.png")
    shutil.copy(os.path.join(ROOT, "examples", "photo.png"), photo)
    plain = os.path.join(folder, "plain.bmp")  # for the signature the texts are read without
    with open(plain, "wb") as f:
        f.write(checks.paint_bmp(checks.wedge_picture()))
    phones = {}
    for system, name_of in (("windows", wine.path), ("linux", os.path.abspath)):
        device = os.path.join(folder, system + "-phone")
        os.makedirs(device)
        rc = os.path.join(folder, "gammurc" if system == "windows" else "linux.gammurc")
        log = os.path.join(folder, system + "-gammu.log")
        dummy_phone.write_config(rc, name_of(device), logfile=name_of(log))
        phones[system] = (rc, log)
    # python-gammu reads the phone the program stored into by its Linux name.
    reader = os.path.join(folder, "reader.gammurc")
    dummy_phone.write_config(reader, os.path.join(folder, "windows-phone"))

    def linux(*args):
        p = subprocess.run([linux_cli, *args], capture_output=True, timeout=60, cwd=folder)
        assert p.returncode == 0, f"Linux pelmora-cli {args[0]}: {p.stderr!r}"

    def stored(rc):
        """What python-gammu reads of each part, but the phone's clock when it was stored."""
        return [{k: v for k, v in sms.items() if k != "SMSCDateTime"}
                for (sms,) in dummy_phone.stored_parts(rc)]

    session = Session(wine, x, exe, wintexts, folder, os.path.join(folder, "added.log"))
    # What the window holds now: F4's bytes and the text typed, for the next check to go on from.
    held = {"text": ""}

    def window():
        return session.x_window(TITLE)

    def at(left_top, dx, dy):
        """The pointer moved to (dx, dy) of the window at left_top."""
        x.point(left_top[0] + dx, left_top[1] + dy)

    def show(data):
        return shown(linux_cli, folder, data)

    def f4(text):
        """F4's file, which must be Linux's bytes for the imported picture and the text typed.
        None: nothing typed yet, where the text item stays the blank one the file is built on,
        which no option of pelmora-cli writes: then every field as Linux's shows it, no text."""
        x.press(window(), "F4")
        _, data = converted(session, folder)
        if text is None:
            expected = linux_file(linux_cli, folder, photo, "--auto", "--fit", "--no-signature")
            assert show(data) == show(expected), \
                f"shown as {show(data)}, not as Linux's {show(expected)}"
            return data
        carried = carried_text(linux_cli, folder, plain, data)
        assert carried == text, f"it carries {carried!r}, not {text!r}"
        assert data == linux_file(linux_cli, folder, photo, "--auto", "--fit", "--text", text), \
            "not pelmora-cli convert --auto --fit --text's bytes"
        return data

    def shows(text):
        """The text box shows text, as the EDIT holds it (CR LF breaks)."""
        session.box(TITLE, has=lambda t: t == text, seconds=5)

    try:
        @case("Ctrl+I imports a PNG through the Import picture dialog as --auto --fit reads it")
        def import_png():
            session.x_window(TITLE, seconds=60)
            x.press(window(), "ctrl+i")
            dialog = session.x_window("Import picture")
            session.box("Import picture")
            # The file name box has the focus.
            x.type(dialog, wine.path(photo))
            x.press(dialog, "Return")
            session.gone("Import picture")
            held["data"] = f4(None)

        @case("a stroke on the phone's screen paints the pixels under it; Ctrl+Z takes it back, "
              "Ctrl+Y paints it again")
        def draw():
            left_top = x.geometry(window())[:2]
            # The screen's pixel (1, 1) is at (1, 1) of the preview; the stroke goes through these.
            stroke = [(10, 8), (15, 9), (20, 10), (25, 11), (30, 12)]
            before = [list(row) for row in show(held["data"])["picture"]]
            dark = before[stroke[0][1] - 1][stroke[0][0] - 1] != "#"  # the first one flips
            painted = [row[:] for row in before]
            for (x0, y0), (x1, y1) in zip(stroke, stroke[1:]):
                steps = max(abs(x1 - x0), abs(y1 - y0))
                for i in range(steps + 1):
                    painted[y0 + (y1 - y0) * i // steps - 1][x0 + (x1 - x0) * i // steps - 1] = \
                        "#" if dark else "."
            at(left_top, PREVIEW[0] + stroke[0][0], PREVIEW[1] + stroke[0][1])
            x.xdotool("mousedown", "1")
            for px, py in stroke[1:]:
                at(left_top, PREVIEW[0] + px, PREVIEW[1] + py)
            x.xdotool("mouseup", "1")
            x.press(window(), "F4")
            _, drawn = converted(session, folder)
            x.press(window(), "ctrl+z")
            assert f4(None) == held["data"], "Ctrl+Z did not bring the picture back"
            x.press(window(), "ctrl+y", "F4")
            _, again = converted(session, folder)
            x.press(window(), "ctrl+z")  # the imported picture for the checks below
            assert again == drawn, "Ctrl+Y did not paint the stroke again"
            got = [list(row) for row in show(drawn)["picture"]]
            assert got == painted, "painted: " + ", ".join(
                f"({px + 1},{py + 1})" for py, row in enumerate(got) for px, c in enumerate(row)
                if c != before[py][px]) + f"; not the stroke {stroke}"

        # Each step's keys (a list) or typed text (a string), and what the box shows after it.
        typing = [("Latin letters", "Meet at 9", "Meet at 9"),
                  ("Backspace, a step of its own", ["BackSpace"], "Meet at "),
                  ("more Latin and Cyrillic, one run", "8 Привет", "Meet at 8 Привет"),
                  ("Ctrl+Z takes the run back", ["ctrl+z"], "Meet at "),
                  ("Ctrl+Shift+Z brings it again", ["ctrl+shift+z"], "Meet at 8 Привет")]

        @case("Ctrl+T shows the text box; Latin and Cyrillic typed into it, a step undone and "
              "redone, as the box shows at each step; F4's file carries the text")
        def type_text():
            x.press(window(), "ctrl+t")
            left_top = x.geometry(window())[:2]
            at(left_top, 50, 100)  # the text box, clear of the previews
            x.xdotool("click", "1")
            x.press(window(), "ctrl+End")
            for name, keys, shown in typing:
                if isinstance(keys, str):
                    x.xdotool("type", "--delay", "80", keys)
                else:
                    x.xdotool("key", "--delay", "50", *keys)
                try:
                    shows(shown)
                except AssertionError:
                    raise AssertionError(f"{name}: the box does not show {shown!r}") from None
            held["text"] = typing[-1][2]
            f4(held["text"])

        @case("... after F4's box the text box has the focus again: typing goes on")
        def typing_goes_on():
            # Typed without a click: the focus came back when the box closed.
            x.xdotool("type", "--delay", "80", " ok")
            held["text"] += " ok"
            shows(held["text"])
            f4(held["text"])

        @case("F5 stores Linux's parts in the dummy phone the current folder's gammurc names")
        def store():
            x.press(window(), "F5")
            box = session.box(has=lambda t: t.startswith("Loaded to phone: "))
            said = " ".join(static_texts(box))
            assert said == "Loaded to phone: Inbox (folder 1), locations 1, 2, 3.", said
            press_ok(session)
            linux("store", "--gammurc", phones["linux"][0], "--auto", "--fit", "--text",
                  held["text"], photo)
            parts, expected = stored(reader), stored(phones["linux"][0])
            assert len(parts) == 3, parts
            assert parts == expected, "unlike Linux's: " + "; ".join(
                f"part {n}: {k} {got.get(k)!r}, not {want.get(k)!r}"
                for n, (got, want) in enumerate(zip(parts, expected), 1)
                for k in sorted(set(got) | set(want)) if got.get(k) != want.get(k))

        @case("F6 asks for the number and gives gammu the parts Linux's send gives it")
        def send():
            x.press(window(), "F6")
            session.box(has=lambda t: t.startswith("Send to which number?"))
            x.type(session.x_window(BOX_TITLE), "+441234567890")
            session.box(has=lambda t: t == "+441234567890", seconds=5)
            x.press(session.x_window(BOX_TITLE), "Return")
            box = session.box(has=lambda t: t.startswith("Sent to "))
            said = " ".join(static_texts(box))
            assert re.fullmatch(r"Sent to \+441234567890 as sms: message references "
                                r"\d+, \d+, \d+\.", said), said
            press_ok(session)
            linux("send", "--gammurc", phones["linux"][0], "--to", "+441234567890", "--auto",
                  "--fit", "--text", held["text"], photo)
            sent = sent_without_reference(phones["windows"][1])
            expected = sent_without_reference(phones["linux"][1])
            assert len(sent) == 3 and sent == expected, f"given {sent}, Linux gave {expected}"
            x.press(window(), "Escape")
            session.ended()
    finally:
        session.close()


if __name__ == "__main__":
    exe, wintexts, linux_cli = (os.path.abspath(a) for a in sys.argv[1:4])
    folder = checks.folder("pelmora-window-")
    with Xvfb() as x, Wine(folder, display=x.display) as wine:
        check_window(wine, x, exe, wintexts, linux_cli, folder)
    checks.finish()
