# SPDX-License-Identifier: GPL-3.0-or-later
"""What the script tests share: named checks, each run on its own and reported together at
the end, and the 72x28 test pictures drawn as rows of '#' (dark) and anything else (light).

In a test script beside this folder:
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    import checks
"""
import atexit
import shutil
import struct
import sys
import tempfile

_results = []


def record(name, error=None):
    """One check's outcome: error is None when it passed, else what went wrong."""
    _results.append((name, error))


def check(name, fn):
    """Runs fn as the check `name`; a failed assertion or a crash fails only that check."""
    try:
        fn()
        record(name)
    except AssertionError as e:
        record(name, str(e) or "assertion failed")
    except Exception as e:  # a crash in a check is a failure of that check
        record(name, f"{type(e).__name__}: {e}")
    return fn


def case(name):
    """check() as a decorator: the function runs where it is defined."""
    return lambda fn: check(name, fn)


def folder(prefix):
    """A fresh temporary folder for the script's files, removed when the script ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, path, True)
    return path


def finish(prefix=""):
    """Prints each check's outcome and a count, and exits 1 if any failed."""
    failed = [(n, e) for n, e in _results if e]
    for n, e in _results:
        print(f"{'FAIL' if e else 'ok'}: {prefix}{n}")
        if e:
            print("    " + e.replace("\n", "\n    "))
    print(f"{len(_results) - len(failed)} passed, {len(failed)} failed")
    sys.exit(1 if failed else 0)


def paint_bmp(rows):
    """A 72x28 one-bit BMP as Paint writes it: black first in the palette, bottom-up rows."""
    header = b"BM" + struct.pack("<IHHI", 62 + 336, 0, 0, 62)
    header += struct.pack("<IiiHHIIiiII", 40, 72, 28, 1, 1, 0, 336, 2835, 2835, 2, 0)
    palette = b"\0\0\0\0\xff\xff\xff\0"
    data = b""
    for row in reversed(rows):
        stored = bytearray(12)
        for x, pixel in enumerate(row):
            if pixel != "#":  # index 1, white
                stored[x // 8] |= 0x80 >> (x % 8)
        data += bytes(stored)
    return header + palette + data


def wedge_picture():
    """A wedge between two borders, light as ' ' (as gammu draws a picture in XPM)."""
    return ["".join("#" if (2 * y <= x < 3 * y + 1) or x in (0, 71) else " " for x in range(72))
            for y in range(28)]
