#!/usr/bin/env python3
"""Draws the app's PNG icons (a tile with a red circle on green), the same
picture as static/icon.svg, with nothing but the standard library."""
import math
import struct
import sys
import zlib
from pathlib import Path

GREEN = (10, 122, 47)
DARK = (11, 61, 28)
TILE = (253, 251, 243)
RED = (192, 32, 42)


def inside_round_rect(x, y, left, top, width, height, radius):
    cx = min(max(x, left + radius), left + width - radius)
    cy = min(max(y, top + radius), top + height - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= left + width and top <= y <= top + height


def pixel(u, v, maskable):
    # u, v in the 64-unit box of icon.svg; a maskable icon keeps its content
    # inside the middle 80 % and fills the rest.
    if maskable:
        u, v = 32 + (u - 32) / 0.8, 32 + (v - 32) / 0.8
    if not maskable and not inside_round_rect(u, v, 0, 0, 64, 64, 12):
        return (0, 0, 0, 0)
    colour = GREEN
    if inside_round_rect(u, v, 15, 9, 34, 46, 6):
        colour = DARK
    if inside_round_rect(u, v, 17, 11, 30, 42, 4):
        colour = TILE
        if abs(math.hypot(u - 32, v - 32) - 8) <= 1.5:
            colour = RED
    return colour + (255,)


def png(size, maskable):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row.extend(pixel((x + 0.5) * 64 / size, (y + 0.5) * 64 / size, maskable))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / 'static')
    for name, size, maskable in [('icon-192.png', 192, False), ('icon-512.png', 512, False),
                                 ('icon-maskable-512.png', 512, True)]:
        (out / name).write_bytes(png(size, maskable))


if __name__ == '__main__':
    main()
