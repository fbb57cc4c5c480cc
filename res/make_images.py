#!/usr/bin/env python3
"""Writes the program's images: the application icon tamsel.ico (32x32 in
2 colours, 32x32 in 16 colours, 16x16 in 16 colours) and picture1.ico, the
32x32 picture with a 256-colour palette that the window shows.

The glyph is our own: a white box with a blue arrow rising out of it. The
output depends on nothing but this file, so running it again gives the same
bytes. Python 3 standard library only.

    python3 res/make_images.py        # writes next to this script
"""

import os
import struct

# Roles of a pixel in the glyph.
CLEAR, BOX_EDGE, BOX, ARROW_EDGE, ARROW = range(5)

DESIGN = 32.0  # the shapes below are drawn on a 32-unit square


def in_arrow(x, y):
    shaft = 12.5 <= x <= 19.5 and 9.0 <= y <= 24.0
    head = 1.0 <= y <= 11.0 and abs(x - 16.0) <= (y - 1.0) * 0.95
    return shaft or head


def in_box(x, y):
    return 3.0 <= x <= 29.0 and 15.0 <= y <= 30.0


def glyph(size):
    """Role of every pixel, rows top to bottom, sampled at pixel centres."""
    scale = DESIGN / size

    def sample(test, col, row):
        if col < 0 or row < 0 or col >= size or row >= size:
            return False
        return test((col + 0.5) * scale, (row + 0.5) * scale)

    def edge(test, col, row):
        return any(not sample(test, col + dx, row + dy)
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    roles = []
    for row in range(size):
        line = []
        for col in range(size):
            if sample(in_arrow, col, row):
                line.append(ARROW_EDGE if edge(in_arrow, col, row) else ARROW)
            elif sample(in_box, col, row):
                line.append(BOX_EDGE if edge(in_box, col, row) else BOX)
            else:
                line.append(CLEAR)
        roles.append(line)
    return roles


# The 16 colours of the standard Windows palette, as (red, green, blue).
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, BLUE, WHITE = 0, 4, 7, 12, 15

# 256 colours: the standard 16, then a ramp of 120 blues for the arrow and
# a ramp of 120 pale blue-greys for the box.
RAMP = 120
ARROW_RAMP = 16
BOX_RAMP = ARROW_RAMP + RAMP


def blend(a, b, t):
    return tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def palette256():
    colours = list(VGA16)
    colours += [blend((120, 180, 255), (0, 0, 200), i / (RAMP - 1)) for i in range(RAMP)]
    colours += [blend((255, 255, 255), (190, 205, 235), i / (RAMP - 1)) for i in range(RAMP)]
    return colours


def indices(roles, depth):
    """Palette index of every pixel for a colour depth of 1, 4 or 8 bits."""
    size = len(roles)
    out = []
    for row, line in enumerate(roles):
        ramp = min(RAMP - 1, row * RAMP // size)
        mapped = []
        for role in line:
            if depth == 1:
                mapped.append({CLEAR: 0, BOX_EDGE: 0, BOX: 1, ARROW_EDGE: 0, ARROW: 0}[role])
            elif depth == 4:
                mapped.append({CLEAR: BLACK, BOX_EDGE: NAVY, BOX: WHITE,
                               ARROW_EDGE: NAVY, ARROW: BLUE}[role])
            else:
                mapped.append({CLEAR: BLACK, BOX_EDGE: NAVY, BOX: BOX_RAMP + ramp,
                               ARROW_EDGE: NAVY, ARROW: ARROW_RAMP + ramp}[role])
        out.append(mapped)
    return out


def packed_rows(rows, depth):
    """Bitmap rows bottom-up, packed depth bits a pixel, padded to 4 bytes."""
    data = bytearray()
    for row in reversed(rows):
        bits = 0
        count = 0
        line = bytearray()
        for value in row:
            bits = (bits << depth) | value
            count += depth
            if count == 8:
                line.append(bits)
                bits = count = 0
        if count:
            line.append(bits << (8 - count))
        while len(line) % 4:
            line.append(0)
        data += line
    return bytes(data)


def icon_image(size, depth):
    """One icon image: header, palette, colour bits and transparency mask."""
    roles = glyph(size)
    colours = [(0, 0, 0), (255, 255, 255)] if depth == 1 else (
        VGA16 if depth == 4 else palette256())
    xor = packed_rows(indices(roles, depth), depth)
    mask = packed_rows([[1 if role == CLEAR else 0 for role in line] for line in roles], 1)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, depth, 0,
                         len(xor) + len(mask), 0, 0, len(colours), 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours)
    return header + palette + xor + mask, len(colours)


def ico(images):
    """An .ico file holding (size, depth) images in the order given."""
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b''
    bodies = b''
    for size, depth in images:
        body, colour_count = icon_image(size, depth)
        entries += struct.pack('<BBBBHHII', size, size, colour_count % 256, 0, 1, depth,
                               len(body), offset + len(bodies))
        bodies += body
    return directory + entries + bodies


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outputs = {
        'tamsel.ico': ico([(32, 1), (32, 4), (16, 4)]),
        'picture1.ico': ico([(32, 8)]),
    }
    for name, content in outputs.items():
        with open(os.path.join(here, name), 'wb') as f:
            f.write(content)


if __name__ == '__main__':
    main()
