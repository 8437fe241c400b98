#!/usr/bin/env python3
"""Draws the counter screen's button images into resources/images/.

Our own artwork: rounded, softly lit buttons in the named colours. Only the
standard library, so the images can be redrawn on any machine:
    python3 scripts/make-images.py
Where Debian's optipng is installed (make browser-deps installs it), the PNGs
are then recompressed by it, pixel for pixel the same and smaller: the web
app carries them in its wasm.
"""
import os
import shutil
import subprocess
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def rounded_button(width, height, top, bottom, radius=6, border=(0, 0, 0, 90)):
    """RGBA rows of a rounded rectangle lit from above."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        base = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        if y < height // 2:  # a gloss over the upper half
            base = tuple(min(255, c + 28) for c in base)
        row = []
        for x in range(width):
            dx = max(radius - x - 0.5, x + 0.5 - (width - radius), 0)
            dy = max(radius - y - 0.5, y + 0.5 - (height - radius), 0)
            distance = (dx * dx + dy * dy) ** 0.5
            if distance > radius:
                row.append((0, 0, 0, 0))
            elif distance > radius - 1.2 or x == 0 or y == 0 or x == width - 1 or y == height - 1:
                row.append(blend(base, border))
            else:
                row.append(base + (255,))
        rows.append(row)
    return rows


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    hi, lo = sorted((luminance(a), luminance(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


WHITE = (255, 255, 255)
# Titles are 16 px and bold at the smallest width, so they need the ratio of
# body text; a little over it leaves room for rounding in the browser.
TITLE_CONTRAST = 4.6


def titled_button(width, height, top, bottom, title=WHITE):
    """A button whose every opaque pixel keeps its title readable: the colours
    are darkened by one factor (the hue stays) until the lightest pixel, in the
    gloss, is far enough from the title colour."""
    factor = 1.0
    while True:
        scaled = [tuple(round(c * factor) for c in colour) for colour in (top, bottom)]
        rows = rounded_button(width, height, *scaled)
        lightest = min((contrast(px, title) for row in rows for px in row if px[3] == 255))
        if lightest >= TITLE_CONTRAST:
            return rows
        factor -= 0.01


def blend(rgb, over):
    a = over[3] / 255
    return tuple(round(rgb[i] * (1 - a) + over[i] * a) for i in range(3)) + (255,)


def write_png(name, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def write_gif(name, rows):
    """A GIF with the smallest colour table that holds its colours; index 0 is transparent."""
    height, width = len(rows), len(rows[0])
    palette, pixels = [(0, 0, 0)], []
    for row in rows:
        for px in row:
            if px[3] < 128:
                pixels.append(0)
                continue
            colour = px[:3]
            if colour not in palette:
                palette.append(colour)
            pixels.append(palette.index(colour))
    depth = max(2, (len(palette) - 1).bit_length())
    assert depth <= 8
    palette += [(0, 0, 0)] * ((1 << depth) - len(palette))
    header = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF0 | (depth - 1), 0, 0)
    table = b"".join(bytes(c) for c in palette)
    control = b"\x21\xF9\x04\x01\x00\x00\x00\x00"
    image = b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data = lzw(pixels, depth)
    assert unlzw(data, depth) == pixels
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + table + control + image + bytes([depth]) + blocks + b"\x00\x3B")


def lzw(pixels, min_size):
    """GIF's LZW: codes widen as the table grows, up to 12 bits, then a clear code starts it again."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    codes = [clear]
    table, size, next_code = {}, min_size + 1, end + 1
    prefix = None
    for p in pixels:
        if prefix is None:
            prefix = (p,)
            continue
        grown = prefix + (p,)
        if grown in table:
            prefix = grown
            continue
        codes.append((table[prefix] if len(prefix) > 1 else prefix[0], size))
        if next_code < 4096:
            table[grown] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table, size, next_code = {}, min_size + 1, end + 1
        prefix = (p,)
    if prefix is not None:
        codes.append((table[prefix] if len(prefix) > 1 else prefix[0], size))
    codes.append((end, size))
    codes[0] = (clear, min_size + 1)
    out, acc, bits = bytearray(), 0, 0
    for code, width in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def unlzw(data, min_size):
    """The pixels a decoder reads back from lzw()'s codes, as the check that they are right."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    acc = int.from_bytes(data, "little")
    pos, size, table, previous, pixels = 0, min_size + 1, {}, None, []
    while True:
        code = (acc >> pos) & ((1 << size) - 1)
        pos += size
        if code == clear:
            size, table, previous = min_size + 1, {i: [i] for i in range(clear)}, None
            continue
        if code == end:
            return pixels
        if code in table:
            entry = table[code]
        else:
            entry = previous + previous[:1]
        pixels += entry
        if previous is not None:
            table[len(table) + 2] = previous + entry[:1]
            if len(table) + 2 >= (1 << size) and size < 12:
                size += 1
        previous = entry


def like_button(width=48, height=26):
    rows = rounded_button(width, height, (84, 112, 178), (59, 89, 152), radius=4)
    # A white thumb: a palm block with a raised thumb on its left.
    for y in range(7, 20):
        for x in range(10, 17):
            rows[y][x] = (255, 255, 255, 255)
    for y in range(3, 9):
        for x in range(12, 15):
            rows[y][x] = (255, 255, 255, 255)
    for y in range(11, 20):
        for x in range(6, 9):
            rows[y][x] = (255, 255, 255, 255)
    # Three bars that stand for the word.
    for y in (9, 13, 17):
        for x in range(21, 42):
            rows[y][x] = (255, 255, 255, 255)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    fan = {
        "cyanBtn.png": ((0, 200, 220), (0, 140, 165)),
        "greenBtn.png": ((40, 180, 60), (15, 120, 35)),
        "redBtn.png": ((225, 50, 45), (160, 20, 20)),
        "purpleBtn.png": ((150, 70, 200), (95, 35, 140)),
    }
    for name, (top, bottom) in fan.items():
        write_png(name, titled_button(48, 46, top, bottom))
    write_png("l6alL.png", titled_button(30, 46, (255, 200, 40), (235, 140, 0)))
    write_png("action-normal.png", titled_button(30, 36, (90, 110, 130), (45, 60, 75)))
    write_png("action-pressed.png", titled_button(30, 36, (40, 55, 70), (20, 30, 40)))
    write_gif("LikeButton.gif", like_button())
    if shutil.which("optipng"):
        pngs = sorted(os.path.join(OUT, name) for name in os.listdir(OUT) if name.endswith(".png"))
        subprocess.run(["optipng", "-quiet", "-o7"] + pngs, check=True)


if __name__ == "__main__":
    main()
