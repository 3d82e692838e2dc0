# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile and damaged pictures, made on the spot: headers that lie about their size,
decompression bombs, endless scans, cut-short and corrupt files, and formats the tool
does not read. Every file is small (the largest a few MB, but for one sparse file) and made
in well under a second.

CASES is a list of (file name, expected exit status, bytes); an expected status of None
means either 0 or 1 is right, as long as the work is bounded."""
import struct
import zlib

WIDTH, HEIGHT = 72, 28


# ---- PNG ---------------------------------------------------------------------------------

def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, idat, depth=8, colour=0, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + extra
            + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b""))


def deflate_zeros(total):
    """A zlib stream of `total` zero bytes without compressing them all: after a full flush
    the compressor starts afresh, so every further megabyte is the same few hundred bytes."""
    mib = 1 << 20
    whole, rest = divmod(total, mib)
    c = zlib.compressobj(9)
    parts = []
    if whole:
        parts.append(c.compress(bytes(mib)) + c.flush(zlib.Z_FULL_FLUSH))
    if whole > 1:
        again = c.compress(bytes(mib)) + c.flush(zlib.Z_FULL_FLUSH)
        assert again == c.compress(bytes(mib)) + c.flush(zlib.Z_FULL_FLUSH)
        parts.append(again * (whole - 1))
    end = c.compress(bytes(rest)) + c.flush(zlib.Z_FINISH)
    adler = ((total % 65521) << 16) | 1  # zero bytes leave the first sum at 1
    return b"".join(parts) + end[:-4] + struct.pack(">I", adler)


def png_picture():
    """A valid 72x28 grey PNG: a dark left half."""
    rows = b"".join(b"\0" + bytes([0] * 36 + [255] * 36) for _ in range(HEIGHT))
    return png(WIDTH, HEIGHT, zlib.compress(rows))


def corrupt_crc(data):
    at = data.index(b"IDAT") + 8
    return data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:]


def iccp_bomb():
    profile = b"bomb\0\0" + deflate_zeros(1 << 30)
    return png(WIDTH, HEIGHT, zlib.compress(bytes(HEIGHT * (WIDTH + 1))),
               extra=png_chunk(b"iCCP", profile))


# ---- JPEG, written by hand: one-code Huffman tables make every block "all zero" ----------

def jpeg_segment(marker, data):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data


def jpeg_bits(count):
    """count zero bits, padded with ones to a byte (no 0xFF can occur)."""
    whole, rest = divmod(count, 8)
    return bytes(whole) + (bytes([0xFF >> rest]) if rest else b"")


def jpeg(width, height, progressive=False, ac_scans=63, eoi=True, data=True):
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    one_code = bytes([1] + [0] * 15 + [0])
    out = b"\xff\xd8" + jpeg_segment(0xDB, b"\0" + bytes([1] * 64))
    out += jpeg_segment(0xC2 if progressive else 0xC0,
                        struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    out += jpeg_segment(0xC4, b"\x00" + one_code) + jpeg_segment(0xC4, b"\x10" + one_code)
    if not data:
        return out + jpeg_segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") + b"\0" * 64
    if not progressive:
        out += jpeg_segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") + jpeg_bits(2 * blocks)
    else:
        out += jpeg_segment(0xDA, b"\x01\x01\x00\x00\x00\x00") + jpeg_bits(blocks)
        scan = b""
        for k in range(ac_scans):
            band = 1 + k % 63  # repeated first scans of a band, which libjpeg accepts
            scan += jpeg_segment(0xDA, bytes([1, 1, 0, band, band, 0])) + jpeg_bits(blocks)
        out += scan
    return out + (b"\xff\xd9" if eoi else b"")


def jpeg_frame(marker, precision=8):
    """A 72x28 JPEG whose frame header names another process and precision."""
    data = jpeg(WIDTH, HEIGHT)
    at = data.index(b"\xff\xc0")
    return data[:at + 1] + bytes([marker]) + data[at + 2:at + 4] + bytes([precision]) + data[at + 5:]


# ---- BMP ---------------------------------------------------------------------------------

def bmp(width, height, bpp, pixels, palette=b"", header_size=40, compression=0,
        colours=0, offset=None, masks=b""):
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bpp)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression,
                           len(pixels), 2835, 2835, colours, 0) + masks
    start = 14 + len(info) + len(palette)
    offset = start if offset is None else offset
    head = b"BM" + struct.pack("<IHHI", start + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def rows(width, height, bpp, pixel):
    """Stored rows, bottom first, each padded to 4 bytes; pixel(x, y) gives its bytes."""
    stride = (width * bpp + 31) // 32 * 4
    out = b""
    for y in reversed(range(height)):
        if bpp == 1:
            row = bytearray(stride)
            for x in range(width):
                row[x // 8] |= pixel(x, y) << (7 - x % 8)
            out += bytes(row)
        else:
            row = b"".join(pixel(x, y) for x in range(width))
            out += row + bytes(stride - len(row))
    return out


def dark_left(x, y):
    return x < WIDTH // 2


GREY_PALETTE = b"".join(bytes([v, v, v, 0]) for v in range(256))
BW = b"\0\0\0\0\xff\xff\xff\0"


def bmp24():
    return bmp(WIDTH, HEIGHT, 24, rows(WIDTH, HEIGHT, 24,
                                       lambda x, y: b"\0\0\0" if dark_left(x, y) else b"\xff" * 3))


def bmp_rle8(cut=False):
    data = b""
    for _ in range(HEIGHT):
        data += bytes([36, 0, 36, 255, 0, 0])
    data += b"\0\1"
    if cut:
        data = data[:len(data) // 2]
    return bmp(WIDTH, HEIGHT, 8, data, GREY_PALETTE, compression=1)


def bmp_rle4():
    palette = BW + bytes(14 * 4)
    data = b"".join(bytes([36, 0x00, 36, 0x11, 0, 0]) for _ in range(HEIGHT)) + b"\0\1"
    return bmp(WIDTH, HEIGHT, 4, data, palette, compression=2)


def bmp16_bitfields():
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    pixels = rows(WIDTH, HEIGHT, 16, lambda x, y: b"\0\0" if dark_left(x, y) else b"\xff\xff")
    return bmp(WIDTH, HEIGHT, 16, pixels, compression=3, masks=masks)


def bmp_os2_1bit():
    palette = b"\0\0\0\xff\xff\xff"
    return bmp(WIDTH, HEIGHT, 1, rows(WIDTH, HEIGHT, 1, lambda x, y: 0 if dark_left(x, y) else 1),
               palette, header_size=12)


def bmp_1bit(**options):
    return bmp(WIDTH, HEIGHT, 1, rows(WIDTH, HEIGHT, 1, lambda x, y: 0 if dark_left(x, y) else 1),
               BW, **options)


def bmp_masks_cut(header_size, compression, keep):
    """A 72x28 16-bit BMP whose header promises colour masks, cut short after keep bytes."""
    info = struct.pack("<IiiHHIIiiII", header_size, WIDTH, HEIGHT, 1, 16, compression,
                       0, 2835, 2835, 0, 0)
    info += struct.pack("<IIII", 0xF800, 0x07E0, 0x001F, 0xF000)[:max(0, header_size - 40)]
    info += bytes(header_size - len(info))
    head = b"BM" + struct.pack("<IHHI", 14 + header_size + 16, 0, 0, 14 + header_size + 16)
    return (head + info + struct.pack("<IIII", 0xF800, 0x07E0, 0x001F, 0xF000))[:keep]


def bmp_huge_rle_eob():
    return bmp(6000, 6000, 8, b"\0\1", GREY_PALETTE, compression=1)


# ---- GIF ---------------------------------------------------------------------------------

def lzw_two_colours(pixels):
    """LZW codes of 3 bits: a clear code before every two pixels keeps the table small."""
    codes = []
    for i in range(0, len(pixels), 2):
        codes += [4] + list(pixels[i:i + 2])
    codes.append(5)
    value = 0
    for n, code in enumerate(codes):
        value |= code << (3 * n)
    data = value.to_bytes((3 * len(codes) + 7) // 8, "little")
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\0"


def gif(screen_w, screen_h, frame=None, image=True):
    left, top, w, h = frame or (0, 0, screen_w, screen_h)
    out = b"GIF89a" + struct.pack("<HHBBB", screen_w, screen_h, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    if image:
        pixels = bytes(0 if x < w // 2 else 1 for _ in range(h) for x in range(w))
        out += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, 0) + b"\x02" + lzw_two_colours(pixels)
    return out + b"\x3b"


# ---- Formats the tool refuses by name ----------------------------------------------------

def tga():
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 24, 0) + bytes(WIDTH * HEIGHT * 3)


def hdr_tiny():
    head = b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 12000 +X 16000\n"
    return head + bytes([2, 2, 0x3E, 0x80]) + bytes(151 - len(head) - 4)


CASES = [
    # Headers that claim far more than they hold.
    ("ppm16-6300x6300.ppm", 1, b"P6 6300 6300 65535\n" + bytes(1000)),
    ("pgm16-valid.pgm", 1, b"P5\n72 28\n65535\n" + bytes(72 * 28 * 2)),
    ("hdr-151-bytes.hdr", 1, hdr_tiny()),
    ("png-100000x100000.png", 1, png(100000, 100000, zlib.compress(b"\0" * 100))),
    ("bmp-50000x50000.bmp", 1, bmp(50000, 50000, 24, bytes(1000))),
    ("bmp-6000x6000-cut.bmp", 1, bmp(6000, 6000, 24, bytes(4096))),
    ("gif-65535x65535.gif", 1, gif(65535, 65535, frame=(0, 0, 2, 2))),
    ("jpeg-65000x65000.jpg", 1, jpeg(65000, 65000, data=False)),
    # Decompression bombs and endless work.
    ("png-72x28-idat-1.8GB.png", None, png(WIDTH, HEIGHT, deflate_zeros(1800 << 20))),
    ("png-72x28-idat-3.1GB.png", None, png(WIDTH, HEIGHT, deflate_zeros(3100 << 20))),
    ("png16-rgba-6300x6300.png", 0, png(6300, 6300, deflate_zeros(6300 * (1 + 6300 * 8)),
                                        depth=16, colour=6)),
    ("png16-grey-6300x6300.png", 0, png(6300, 6300, deflate_zeros(6300 * (1 + 6300 * 2)),
                                        depth=16, colour=0)),
    ("png-iccp-bomb.png", 0, iccp_bomb()),
    ("jpeg-30000-scans.jpg", 1, jpeg(256, 256, progressive=True, ac_scans=30000)),
    ("jpeg-progressive-6000x6000.jpg", 1, jpeg(6000, 6000, progressive=True, ac_scans=0)),
    ("bmp-rle8-6000x6000-empty.bmp", 0, bmp_huge_rle_eob()),
    ("gif-6000x6000-one-pixel.gif", 0, gif(6000, 6000, frame=(10, 10, 1, 1))),
    ("bmp-6000x6000-108MB.bmp", 0, bmp(6000, 6000, 24, b"")),  # made sparse: see SPARSE
    # Cut short or corrupt: refused, never shown half-decoded.
    ("bmp-cut.bmp", 1, bmp24()[:1000]),
    ("bmp-pixel-offset-0.bmp", 1, bmp_1bit(offset=0)),
    ("bmp-pixel-offset-in-header.bmp", 1, bmp_1bit(offset=30)),
    ("bmp-colours-4294967295.bmp", 1, bmp_1bit(colours=0xFFFFFFFF)),
    ("bmp-zero-height.bmp", 1, bmp(WIDTH, 0, 1, b"", BW)),
    ("bmp-rle8-cut.bmp", 1, bmp_rle8(cut=True)),
    ("bmp-bitfields-masks-cut.bmp", 1, bmp_masks_cut(40, 3, 62)),
    ("bmp-alpha-bitfields-masks-cut.bmp", 1, bmp_masks_cut(40, 6, 66)),
    ("bmp-v2-alpha-bitfields-no-alpha-mask.bmp", 1, bmp_masks_cut(52, 6, 66)),
    ("gif-cut.gif", 1, gif(WIDTH, HEIGHT)[:200]),
    ("gif-no-image.gif", 1, gif(WIDTH, HEIGHT, image=False)),
    ("gif-frame-outside.gif", 1, gif(WIDTH, HEIGHT, frame=(60, 0, 20, 28))),
    ("png-crc-error.png", 1, corrupt_crc(png_picture())),
    ("png-cut.png", 1, png_picture()[:60]),
    ("jpeg-no-end.jpg", 1, jpeg(WIDTH, HEIGHT, eoi=False)),
    ("jpeg-cut.jpg", 1, jpeg(WIDTH, HEIGHT)[:-20]),
    # Valid kinds the old reader refused or misread.
    ("bmp-rle8.bmp", 0, bmp_rle8()),
    ("bmp-rle4.bmp", 0, bmp_rle4()),
    ("bmp-16-bitfields.bmp", 0, bmp16_bitfields()),
    ("bmp-os2-1bit.bmp", 0, bmp_os2_1bit()),
    ("bmp-24.bmp", 0, bmp24()),
    ("png.png", 0, png_picture()),
    ("gif.gif", 0, gif(WIDTH, HEIGHT)),
    ("jpeg.jpg", 0, jpeg(WIDTH, HEIGHT)),
    # Kinds of JPEG refused by name.
    ("jpeg-12-bit.jpg", 1, jpeg_frame(0xC1, 12)),
    ("jpeg-lossless.jpg", 1, jpeg_frame(0xC3)),
    ("jpeg-hierarchical.jpg", 1, jpeg_frame(0xC5)),
    # Formats refused by name.
    ("tga.tga", 1, tga()),
    ("psd.psd", 1, b"8BPS\0\1" + bytes(100)),
    ("pic.pic", 1, b"\x53\x80\xf6\x34" + bytes(100)),
    ("tiff.tif", 1, b"II*\0" + bytes(100)),
    ("webp.webp", 1, b"RIFF\x20\0\0\0WEBPVP8 " + bytes(100)),
    ("ico.ico", 1, b"\0\0\1\0\1\0" + bytes(100)),
    ("five-bytes.bin", 1, b"short"),
]

# The valid 72x28 ones, each drawn with its left half dark.
DARK_LEFT = ["#" * 36 + "." * 36] * HEIGHT
DRAWN_DARK_LEFT = ["bmp-rle8.bmp", "bmp-rle4.bmp", "bmp-16-bitfields.bmp", "bmp-os2-1bit.bmp",
                   "bmp-24.bmp", "png.png", "gif.gif"]


# Files larger than the tool reads whole, as sparse files of the length given: their
# pixels are zeros that take no room on the disk.
SPARSE = {"bmp-6000x6000-108MB.bmp": 54 + 6000 * 3 * 6000}


def write_all(folder):
    import os
    os.makedirs(folder, exist_ok=True)
    for name, _, data in CASES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
            if name in SPARSE:
                f.truncate(SPARSE[name])


if __name__ == "__main__":
    import sys
    write_all(sys.argv[1] if len(sys.argv) > 1 else "hostile")
