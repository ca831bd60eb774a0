#!/usr/bin/env python3
"""Writes the seeds of the data storage fuzz target: a small data storage section with a
segment index, a data index, one "_data_" segment holding a record in place and a record split
into a "blob01" segment, both modeller data."""
import struct
from pathlib import Path

OUT = Path(__file__).resolve().parent / "dwg_data_storage_fuzzer"


def put(buf, at, fmt, *values):
    struct.pack_into("<" + fmt, buf, at, *values)


def segment(buf, at, name):
    put(buf, at, "H6s", 0xD5AC, name)


def section():
    b = bytearray(0x500)
    put(b, 0, "I", 0x6472616A)
    put(b, 24, "i", 0x40)   # segment index segment
    put(b, 32, "i", 4)      # segments
    put(b, 40, "i", 1)      # the data index is segment 1
    segments = [(0x40, 0xC0), (0x100, 0x100), (0x200, 0x200), (0x400, 0x100)]
    for i, (offset, size) in enumerate(segments):
        put(b, 0x70 + 12 * i, "QI", offset, size)
    segment(b, 0x40, b"segidx")
    segment(b, 0x100, b"datidx")
    put(b, 0x130, "I", 2)
    put(b, 0x138, "III", 2, 0, 0)
    put(b, 0x144, "III", 2, 0x40, 0)
    segment(b, 0x200, b"_data_")
    put(b, 0x224, "I", 0x10)              # data start 0x100 after the segment
    put(b, 0x238, "QI", 0x2A, 0)          # record 0: handle, offset after the data start
    put(b, 0x278, "QI", 0x2B, 0x80)       # record 1
    body = b"ACIS BinaryFile400\x00" + bytes(range(16))
    put(b, 0x300, "I", len(body))
    b[0x304:0x304 + len(body)] = body
    blob = b"ASM BinaryFile4\x00" + b"blob page bytes"
    put(b, 0x380, "I", 0xBB106BB1)
    put(b, 0x384, "QI", len(blob), 1)
    put(b, 0x3A4, "I", 3)                 # its one page is segment 3
    segment(b, 0x400, b"blob01")
    put(b, 0x448, "Q", len(blob))
    b[0x450:0x450 + len(blob)] = blob
    return bytes(b)


OUT.mkdir(exist_ok=True)
(OUT / "two_records").write_bytes(section())
