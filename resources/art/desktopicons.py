#!/usr/bin/env python3
"""Writes the program icon for the desktop's icon theme: hicolor/SIZExSIZE/apps/kelmar.png for
16 to 512 pixels and hicolor/scalable/apps/kelmar.svg, from the pixel art of draw.py.

The build runs it as python3 desktopicons.py OUTDIR. Each size scales the 32-pixel icon with whole
pixels (nearest neighbour), the small sizes a 16-pixel drawing of the same picture, so the pixels
stay sharp; the SVG draws the 32-pixel icon as squares.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw import PALETTE, Canvas, program_icon  # noqa: E402

SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


def small_program_icon():
    c = Canvas(16, 16)
    c.rect(1, 4, 14, 10, 'Y')
    c.frame(1, 4, 14, 10, 'k')
    c.rect(2, 11, 12, 2, 'y')
    c.rect(6, 1, 4, 15, 's')
    c.frame(6, 1, 4, 15, 'k')
    c.hline(2, 13, 5, 'w')
    c.vline(7, 2, 14, 'w')
    c.rect(4, 7, 8, 3, 'd')
    c.hline(4, 11, 10, 'k')
    c.rect(7, 8, 2, 1, 'R')
    return c


def rgba(code):
    colour = PALETTE[code]
    if colour == 'None':
        return b'\0\0\0\0'
    return bytes.fromhex(colour[1:]) + b'\xff'


def scaled_rows(canvas, size):
    for y in range(size):
        row = canvas.px[y * canvas.h // size]
        yield b''.join(rgba(row[x * canvas.w // size]) for x in range(size))


def png(canvas, size):
    raw = b''.join(b'\0' + row for row in scaled_rows(canvas, size))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def svg(canvas):
    squares = []
    for y, row in enumerate(canvas.px):
        x = 0
        while x < canvas.w:
            code = row[x]
            run = 1
            while x + run < canvas.w and row[x + run] == code:
                run += 1
            if code != '.':
                squares.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="{PALETTE[code]}"/>')
            x += run
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{canvas.w}" height="{canvas.h}" '
            f'viewBox="0 0 {canvas.w} {canvas.h}" shape-rendering="crispEdges">\n'
            + '\n'.join(squares) + '\n</svg>\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'hicolor')
    big, small = program_icon(), small_program_icon()
    for size in SIZES:
        folder = os.path.join(out, f'{size}x{size}', 'apps')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, 'kelmar.png'), 'wb') as f:
            f.write(png(small if size < 32 else big, size))
    folder = os.path.join(out, 'scalable', 'apps')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'kelmar.svg'), 'w') as f:
        f.write(svg(big))


if __name__ == '__main__':
    main()
