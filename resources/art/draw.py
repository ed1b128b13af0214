#!/usr/bin/env python3
"""Draws the program's pixel art in the 16 colours of the classic VGA palette and writes XPM files.

The build runs it as python3 draw.py OUTDIR, which writes kelmar.xpm (program icon, 32x32),
toolbar.xpm (one 32x32 image per toolbar button, side by side, in toolbar order) and splash.xpm
into OUTDIR; without OUTDIR they go beside this script.
"""
import os
import sys

PALETTE = {
    'k': '#000000', 'r': '#800000', 'g': '#008000', 'y': '#808000',
    'b': '#000080', 'm': '#800080', 'c': '#008080', 's': '#C0C0C0',
    'd': '#808080', 'R': '#FF0000', 'G': '#00FF00', 'Y': '#FFFF00',
    'B': '#0000FF', 'M': '#FF00FF', 'C': '#00FFFF', 'w': '#FFFFFF',
    '.': 'None',
}


class Canvas:
    def __init__(self, w, h, fill='.'):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, c)

    def frame(self, x, y, w, h, c):
        self.hline(x, x + w - 1, y, c)
        self.hline(x, x + w - 1, y + h - 1, c)
        self.vline(x, y, y + h - 1, c)
        self.vline(x + w - 1, y, y + h - 1, c)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] != '.':
                    self.set(ox + x, oy + y, other.px[y][x])

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            glyph = FONT.get(ch.upper(), FONT[' '])
            for j, row in enumerate(glyph):
                for i, bit in enumerate(row):
                    if bit == '#':
                        self.rect(x + i * scale, y + j * scale, scale, scale, c)
            x += 6 * scale


FONT = {
    ' ': ['.....'] * 7,
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['.###.', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'Z': ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
    '1': ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '.': ['.....', '.....', '.....', '.....', '.....', '.##..', '.##..'],
    '?': ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'],
}


def write_xpm(path, name, canvas):
    used = sorted({c for row in canvas.px for c in row})
    lines = ['/* XPM */', 'static const char *%s[] = {' % name,
             '"%d %d %d 1",' % (canvas.w, canvas.h, len(used))]
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    lines += ['"%s",' % ''.join(row) for row in canvas.px]
    lines[-1] = lines[-1][:-1]
    lines.append('};')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


# --- pieces shared by several pictures ---

def archive_box(c, x, y):
    """The Kelmar archive: a yellow box held by a grey clamp."""
    c.rect(x, y + 4, 18, 14, 'Y')
    c.rect(x + 1, y + 5, 16, 12, 'Y')
    c.hline(x, x + 17, y + 4, 'w')
    c.frame(x, y + 4, 18, 14, 'k')
    c.rect(x + 1, y + 14, 16, 3, 'y')
    c.rect(x + 7, y, 4, 22, 's')
    c.frame(x + 7, y, 4, 22, 'k')
    c.vline(x + 8, y + 1, y + 20, 'w')
    c.rect(x + 5, y + 9, 8, 4, 'd')
    c.frame(x + 5, y + 9, 8, 4, 'k')


def page(c, x, y, w=18, h=24):
    c.rect(x, y, w, h, 'w')
    c.frame(x, y, w, h, 'k')
    for i in range(5):
        c.hline(x + w - 6 + i, x + w - 1, y + i, '.')
        c.set(x + w - 6 + i, y + i, 'k')
    c.hline(x + w - 6, x + w - 2, y + 5, 'k')
    c.vline(x + w - 6, y, y + 5, 'k')
    c.vline(x + w - 1, y + 5, y + h - 1, 'k')
    for j in range(y + 9, y + h - 3, 3):
        c.hline(x + 3, x + w - 4, j, 'd')


def window(c, x, y, w, h, title='b'):
    c.rect(x, y, w, h, 'w')
    c.rect(x, y, w, 4, title)
    c.frame(x, y, w, h, 'k')
    c.hline(x + 1, x + w - 2, y + 4, 'k')


def arrow_down(c, x, y, col):
    c.rect(x + 2, y, 4, 6, col)
    for i in range(5):
        c.hline(x + i, x + 7 - i, y + 6 + i, col)


def arrow_up(c, x, y, col):
    for i in range(5):
        c.hline(x + 4 - 1 - i, x + 4 + i, y + i, col)
    c.rect(x + 2, y + 5, 4, 6, col)


# --- toolbar images, in toolbar order ---

def img_new(c):
    page(c, 7, 3)
    for (x, y) in [(4, 4), (5, 5), (3, 5), (4, 6), (4, 2), (2, 4), (6, 4), (4, 3), (4, 5)]:
        c.set(x, y, 'Y')
    c.rect(13, 19, 10, 6, 'Y')
    c.frame(13, 19, 10, 6, 'k')
    c.rect(16, 17, 4, 10, 's')
    c.frame(16, 17, 4, 10, 'k')


def img_open(c):
    c.rect(3, 9, 10, 3, 'y')
    c.frame(3, 9, 10, 3, 'k')
    c.rect(3, 11, 22, 15, 'y')
    c.frame(3, 11, 22, 15, 'k')
    # the front flap of the open folder
    for j in range(10):
        c.hline(6 + j // 2, 27 - (10 - j) // 3, 16 + j, 'Y')
    c.line(6, 16, 28, 16, 'k')
    c.line(28, 16, 24, 25, 'k')
    c.line(6, 16, 3, 25, 'k')
    c.hline(3, 24, 25, 'k')
    # green arrow out of the folder
    c.line(18, 7, 24, 3, 'g')
    c.line(18, 8, 24, 4, 'g')
    c.hline(21, 25, 3, 'g')
    c.vline(25, 3, 7, 'g')


def img_add(c):
    archive_box(c, 11, 9)
    c.rect(3, 5, 7, 2, 'G')
    c.rect(5, 3, 3, 6, 'G')
    arrow_down(c, 2, 12, 'g')


def img_extract(c):
    archive_box(c, 3, 9)
    arrow_up(c, 22, 12, 'B')
    c.rect(21, 24, 10, 2, 'b')


def img_delete(c):
    archive_box(c, 3, 9)
    for i in range(10):
        for w in (0, 1):
            c.set(20 + i + w, 6 + i, 'R')
            c.set(29 - i + w, 6 + i, 'R')


def img_comments(c):
    c.rect(3, 4, 26, 16, 'Y')
    c.frame(3, 4, 26, 16, 'k')
    for j in (8, 11, 14):
        c.hline(6, 25, j, 'k')
    for i in range(6):
        c.hline(8, 14 - i, 20 + i, 'Y')
        c.set(8, 20 + i, 'k')
        c.set(14 - i, 20 + i, 'k')


def img_passwords(c):
    # a key: ring, shaft and bit
    for (x, y) in [(6, 8), (7, 7), (8, 6), (9, 6), (10, 6), (11, 7), (12, 8), (13, 9), (13, 10),
                   (13, 11), (12, 12), (11, 13), (10, 14), (9, 14), (8, 14), (7, 13), (6, 12),
                   (5, 11), (5, 10), (5, 9)]:
        c.set(x, y, 'k')
    c.rect(6, 9, 7, 3, 'Y')
    c.rect(7, 8, 5, 5, 'Y')
    c.rect(8, 9, 3, 3, '.')
    c.rect(14, 9, 14, 3, 'Y')
    c.frame(14, 9, 14, 3, 'k')
    c.rect(22, 12, 2, 4, 'Y')
    c.frame(22, 12, 2, 4, 'k')
    c.rect(26, 12, 2, 3, 'Y')
    c.frame(26, 12, 2, 3, 'k')
    for x in (6, 13, 20):
        c.rect(x, 22, 4, 4, 'r')


def img_verify(c):
    page(c, 4, 3)
    for i in range(5):
        c.rect(13 + i, 18 + i, 3, 3, 'g')
    for i in range(11):
        c.rect(18 + i, 22 - i, 3, 3, 'g')


def img_launch(c):
    window(c, 3, 5, 24, 20)
    c.line(18, 9, 11, 17, 'R')
    c.hline(11, 19, 17, 'R')
    c.line(19, 17, 12, 24, 'R')
    c.line(17, 9, 10, 17, 'Y')
    c.line(18, 18, 11, 25, 'Y')


def img_tile_horz(c):
    window(c, 4, 3, 24, 12)
    window(c, 4, 17, 24, 12)


def img_tile_vert(c):
    window(c, 3, 4, 12, 24)
    window(c, 17, 4, 12, 24)


def img_cascade(c):
    window(c, 3, 3, 18, 14)
    window(c, 8, 9, 18, 14)
    window(c, 13, 15, 18, 14)


def img_context_help(c):
    # arrow cursor
    for j in range(15):
        c.hline(4, 4 + min(j, 9), 4 + j, 'w')
        c.set(4, 4 + j, 'k')
        c.set(4 + min(j, 9), 4 + j, 'k')
    c.hline(4, 13, 13, 'k')
    c.rect(8, 14, 3, 8, 'w')
    c.vline(7, 14, 22, 'k')
    c.vline(11, 14, 22, 'k')
    c.hline(7, 11, 22, 'k')
    c.text(17, 8, '?', 'b', 2)


def img_exit(c):
    c.rect(8, 3, 14, 26, 'r')
    c.frame(8, 3, 14, 26, 'k')
    c.rect(10, 5, 10, 22, 'y')
    c.rect(17, 15, 2, 2, 'Y')
    c.rect(22, 14, 6, 4, 'G')
    for i in range(4):
        c.vline(27 + i, 12 + i, 19 - i, 'G')
    c.hline(3, 7, 28, 'k')


TOOLBAR = [img_new, img_open, img_add, img_extract, img_delete, img_comments, img_passwords,
           img_verify, img_launch, img_tile_horz, img_tile_vert, img_cascade, img_context_help,
           img_exit]


def program_icon():
    c = Canvas(32, 32)
    c.rect(2, 8, 28, 20, 'Y')
    c.frame(2, 8, 28, 20, 'k')
    c.hline(3, 28, 9, 'w')
    c.rect(3, 23, 26, 4, 'y')
    c.rect(12, 2, 8, 30, 's')
    c.frame(12, 2, 8, 30, 'k')
    c.vline(13, 3, 30, 'w')
    c.rect(9, 14, 14, 6, 'd')
    c.frame(9, 14, 14, 6, 'k')
    c.rect(14, 15, 4, 4, 'R')
    return c


def splash():
    c = Canvas(320, 160, 's')
    c.hline(0, 319, 0, 'w')
    c.vline(0, 0, 159, 'w')
    c.hline(0, 319, 159, 'k')
    c.vline(319, 0, 159, 'k')
    c.hline(1, 318, 158, 'd')
    c.vline(318, 1, 158, 'd')
    c.rect(8, 8, 304, 144, 'b')
    c.frame(7, 7, 306, 146, 'd')
    icon = program_icon()
    big = Canvas(64, 64)
    for y in range(32):
        for x in range(32):
            big.rect(x * 2, y * 2, 2, 2, icon.px[y][x])
    c.blit(big, 24, 36)
    c.text(112, 42, 'KELMAR', 'k', 5)
    c.text(110, 40, 'KELMAR', 'Y', 5)
    c.text(110, 96, 'ARCHIVE MANAGER', 'C', 2)
    c.text(110, 120, 'VERSION 1.2', 'w', 2)
    return c


def main():
    here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(here, exist_ok=True)
    write_xpm(os.path.join(here, 'kelmar.xpm'), 'kelmar_icon', program_icon())
    strip = Canvas(32 * len(TOOLBAR), 32)
    for i, draw in enumerate(TOOLBAR):
        img = Canvas(32, 32)
        draw(img)
        strip.blit(img, 32 * i, 0)
    write_xpm(os.path.join(here, 'toolbar.xpm'), 'kelmar_toolbar', strip)
    write_xpm(os.path.join(here, 'splash.xpm'), 'kelmar_splash', splash())


if __name__ == '__main__':
    main()
