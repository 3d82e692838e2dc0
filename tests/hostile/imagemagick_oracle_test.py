#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli --auto against ImageMagick as the oracle: ImageMagick writes one colourful
72x28 picture in each kind it has, then reads each file back as RGBA; every pixel the tool
shows must be dark exactly where that RGBA, composed over white, has luminance below one
half (pixels within 2% of the threshold aside, where rounding may tip them).

usage: imagemagick_oracle_test.py PELMORA_CLI
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI = sys.argv[1]
NEAR = 0.02

KINDS = [
    # file name, ImageMagick options and output prefix
    ("bmp3-1bit.bmp", ["-type", "bilevel"], "BMP3:"),
    ("bmp3-4bit.bmp", ["-type", "palette", "-colors", "16", "-depth", "4"], "BMP3:"),
    ("bmp3-8bit-rle.bmp", ["-type", "palette", "-compress", "RLE"], "BMP3:"),
    ("bmp3-24bit.bmp", ["-type", "truecolor"], "BMP3:"),
    ("bmp-32bit-alpha.bmp", ["-type", "truecoloralpha"], "BMP:"),
    ("bmp-rgb565.bmp", ["-define", "bmp:subtype=RGB565"], "BMP:"),
    ("bmp-rgb555.bmp", ["-define", "bmp:subtype=RGB555"], "BMP:"),
    ("bmp2-os2-8bit.bmp", ["-type", "palette"], "BMP2:"),
    ("bmp2-os2-1bit.bmp", ["-type", "bilevel"], "BMP2:"),
    ("grey.png", ["-colorspace", "gray"], "PNG:"),
    ("palette.png", ["-type", "palette"], "PNG8:"),
    ("rgba-16bit.png", ["-depth", "16"], "PNG64:"),
    ("interlaced.png", ["-interlace", "PNG"], "PNG32:"),
    ("interlaced.gif", ["-interlace", "GIF"], "GIF:"),
    ("transparent.gif", ["-transparent", "white", "-fuzz", "20%"], "GIF:"),
    ("baseline.jpg", ["-quality", "92"], "JPEG:"),
    ("progressive.jpg", ["-interlace", "JPEG", "-quality", "80"], "JPEG:"),
    ("grey.jpg", ["-colorspace", "gray"], "JPEG:"),
]


def magick(*args):
    return subprocess.run(["convert", *args], check=True, capture_output=True).stdout


def oracle(path):
    """Per pixel: True dark, False clear, None too near the threshold to say."""
    rgba = magick(path, "-depth", "8", "rgba:-")
    assert len(rgba) == 72 * 28 * 4, f"ImageMagick gave {len(rgba)} bytes"
    rows = []
    for y in range(28):
        row = []
        for x in range(72):
            r, g, b, a = rgba[4 * (72 * y + x):4 * (72 * y + x) + 4]
            lum = (0.299 * r + 0.587 * g + 0.114 * b) / 255 * (a / 255) + (1 - a / 255)
            row.append(None if abs(lum - 0.5) < NEAR else lum < 0.5)
        rows.append(row)
    return rows


folder = checks.folder("pelmora-oracle-")
source = os.path.join(folder, "source.png")
# Soft colour shapes over a gradient, with a partly transparent band.
magick("-size", "72x28", "gradient:navy-yellow", "-fill", "red", "-draw", "circle 20,14 20,4",
       "-fill", "white", "-draw", "rectangle 44,3 66,12", "-fill", "black",
       "-draw", "line 0,27 71,0", "(", "+clone", "-alpha", "extract", "-fill", "gray40",
       "-draw", "rectangle 50,16 71,27", ")", "-alpha", "off", "-compose", "copy_opacity",
       "-composite", source)

for file, options, prefix in KINDS:
    def reads_as_shown(file=file, options=options, prefix=prefix):
        path = os.path.join(folder, file)
        magick(source, *options, prefix + path)
        expected = oracle(path)
        p = subprocess.run([CLI, "preview", "--auto", path], capture_output=True, timeout=20)
        shown = p.stdout.decode().splitlines()
        assert p.returncode == 0 and len(shown) == 28, p.stderr.decode()
        wrong = [(x, y) for y in range(28) for x in range(72)
                 if expected[y][x] is not None and (shown[y][x] == "#") != expected[y][x]]
        assert not wrong, f"{len(wrong)} pixels differ, first at {wrong[:5]}\n" + "\n".join(shown)
    checks.check(file, reads_as_shown)

checks.finish("reads as ImageMagick shows it: ")
