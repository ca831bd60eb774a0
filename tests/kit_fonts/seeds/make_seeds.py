#!/usr/bin/env python3
"""Writes the seed fonts of shx_font_fuzzer: one small file per SHX kind, between them using
every shape code. Run from this folder; the files are kept in the repository."""
import struct

SHAPES = b"AutoCAD-86 shapes 1.0\r\n\x1a"
SHAPES11 = b"AutoCAD-86 shapes 1.1\r\n\x1a"
UNIFONT = b"AutoCAD-86 unifont 1.0\r\n\x1a"
BIGFONT = b"AutoCAD-86 bigfont 1.0\r\n\x1a"


def body(name, ops):
    return name.encode() + b"\0" + bytes(ops)


def shapes_font(shapes, magic=SHAPES):
    numbers = [n for n, _, _ in shapes]
    out = magic + struct.pack("<HHH", min(numbers), max(numbers), len(shapes))
    bodies = [body(name, ops) for _, name, ops in shapes]
    for (n, _, _), b in zip(shapes, bodies):
        out += struct.pack("<HH", n, len(b))
    return out + b"".join(bodies) + b"EOF"


def unifont(shapes, above=10, below=2, modes=2):
    info = b"SEED\0" + bytes([above, below, modes, 0, 0, 0])
    out = UNIFONT + struct.pack("<IH", len(shapes) + 1, len(info)) + info
    for n, name, ops in shapes:
        b = body(name, ops)
        out += struct.pack("<HH", n, len(b)) + b
    return out


def big_font(shapes, ranges, height=10, width=8):
    allshapes = [(0, "SEEDBIG", [height, 0, 2, width, 0])] + shapes
    head = BIGFONT + struct.pack("<HHH", len(allshapes), len(allshapes), len(ranges))
    for a, b in ranges:
        head += struct.pack("<HH", a, b)
    offset = len(head) + 8 * len(allshapes)
    index, data = b"", b""
    for n, name, ops in allshapes:
        b = body(name, ops)
        index += struct.pack("<HHI", n, len(b), offset + len(data))
        data += b
    return head + index + data


def s(v):
    return v & 0xFF


text = shapes_font([
    (0, "SEED FONT", [21, 7, 2, 0]),
    (ord("A"), "", [2, 0x0E, 8, s(-2), s(-21), 1, 0x44, 0x4C, 2, 0x30, 0]),
    (ord("B"), "", [1, 3, 2, 0x84, 4, 2, 5, 0x14, 6, 8, 3, s(-4), 9, 1, 1, 2, s(-1), 0, 0, 0]),
    (ord("C"), "", [0x0A, 3, 0x24, 0x0A, 2, 0xB3, 0x0B, 56, 28, 0, 3, 0x12, 2, 0x50, 0]),
    (ord("D"), "", [0x0C, 0, 8, 127, 0x0D, 4, 4, 60, s(-4), 4, s(-60), 0, 0, 0x0F, 0]),
    (ord("E"), "", [7, ord("A"), 7, ord("B"), 0x0E, 9, 1, 1, 0, 0, 0]),
    (256, "DEGREE", [0x0A, 1, 0x00, 0]),
])
loop = shapes_font([
    (ord("L"), "", [0x10, 7, ord("M"), 7, ord("M"), 0]),
    (ord("M"), "", [0x14, 7, ord("L"), 7, ord("L"), 0]),
])
ltype = shapes_font([
    (130, "TRACK1", [0x14, 2, 0x1C, 1, 0x1C, 0]),
    (131, "CIRC1", [0x0A, 1, 0xC0, 0]),
], SHAPES11)
uni = unifont([
    (0x41, "", [0x14, 0x0E, 8, 3, 3, 0x10, 0]),
    (0x4E2D, "", [7, 0x00, 0x41, 0x0D, 2, 2, 40, 0, 0, 0]),
])
big = big_font([
    (0x8140, "", [0x24, 0x20, 0]),
    (0x8141, "", [7, 0x81, 0x40, 7, 0, 0x81, 0x40, 2, 2, 4, 4, 0]),
], [(0x81, 0x9F), (0xE0, 0xFC)])

for name, data in [("text.shx", text), ("loop.shx", loop), ("ltype.shx", ltype), ("unifont.shx", uni),
                   ("bigfont.shx", big)]:
    with open("shx_font_fuzzer/" + name, "wb") as f:
        f.write(data)
