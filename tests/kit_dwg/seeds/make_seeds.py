#!/usr/bin/env python3
"""Writes the small R2000 drawings the DWG fuzz target starts from (seeds/dwg_reader_fuzzer/).

The files are built from the format description, not copied from any drawing: a file header
with its locators, a header variables section, an empty class section, a few objects (a layer
table with one layer, a LINE, a CIRCLE, a TEXT) and the object map.  Run from this folder.
"""
import os
import struct

CRC8 = []
for i in range(256):
    crc = i
    for _ in range(8):
        crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    CRC8.append(crc)


def crc8(seed, data):
    dx = seed
    for b in data:
        al = (b ^ (dx & 0xFF)) & 0xFF
        dx = ((dx >> 8) & 0xFF) ^ CRC8[al]
    return dx


class Bits:
    def __init__(self):
        self.bits = []

    def b(self, v):
        self.bits.append(1 if v else 0)

    def n(self, v, count):
        for i in range(count - 1, -1, -1):
            self.b((v >> i) & 1)

    def rc(self, v):
        self.n(v & 0xFF, 8)

    def raw(self, data):
        for x in data:
            self.rc(x)

    def rs(self, v):
        self.raw(struct.pack('<h', v))

    def rl(self, v):
        self.raw(struct.pack('<i', v))

    def rd(self, v):
        self.raw(struct.pack('<d', v))

    def bs(self, v):
        if v == 0:
            self.n(2, 2)
        elif v == 256:
            self.n(3, 2)
        elif 0 < v < 256:
            self.n(1, 2); self.rc(v)
        else:
            self.n(0, 2); self.rs(v)

    def bl(self, v):
        if v == 0:
            self.n(2, 2)
        elif 0 < v < 256:
            self.n(1, 2); self.rc(v)
        else:
            self.n(0, 2); self.rl(v)

    def bd(self, v):
        if v == 0.0:
            self.n(2, 2)
        elif v == 1.0:
            self.n(1, 2)
        else:
            self.n(0, 2); self.rd(v)

    def bb(self, v):
        self.n(v, 2)

    def h(self, code, value):
        data = value.to_bytes(8, 'big').lstrip(b'\0') if value else b''
        self.rc((code << 4) | len(data)); self.raw(data)

    def t(self, text):
        data = text.encode('latin-1')
        self.bs(len(data)); self.raw(data)

    def pos(self):
        return len(self.bits)

    def tobytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int(''.join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def ms(n):
    return struct.pack('<H', n) if n < 0x8000 else struct.pack('<HH', (n & 0x7FFF) | 0x8000, n >> 15)


def obj(type_, handle, body, handles, entity=False, owner=0, eed=None):
    """One R2000 object: size, type, bit size, handle, extended data, then body and handles."""
    def build(bitsize):
        w = Bits()
        w.bs(type_); w.rl(bitsize); w.h(0, handle)
        if eed:
            w.bs(len(eed[1])); w.h(5, eed[0]); w.raw(eed[1])
        w.bs(0)
        if entity:
            w.b(0)           # no graphics
            w.bb(2)          # model space
            w.bl(0)          # reactors
            w.b(1)           # no links
            w.bs(256)        # colour by layer
            w.bd(1.0)        # line type scale
            w.bb(0); w.bb(0)  # line type, plot style by layer
            w.bs(0)          # visible
            w.rc(29)         # line weight by layer
        else:
            w.bl(0)
        body(w)
        return w
    w = build(0)
    bitsize = w.pos()
    w = build(bitsize)
    hw = Bits()
    if not entity:
        hw.h(4, owner)
    hw.h(3, 0)  # xdictionary
    handles(hw)
    data = w.tobytes()[: (bitsize + 7) // 8]
    allbits = Bits(); allbits.bits = w.bits[:bitsize] + hw.bits
    data = allbits.tobytes()
    head = ms(len(data))
    crc = crc8(0xC0C1, head + data)
    return head + data + struct.pack('<H', crc)


def header_vars():
    w = Bits()
    # The reader takes what the section holds; a section of zero values is read as such, and
    # the handles of the tables point at the objects below.
    for _ in range(4):
        w.bd(0.0)
    for _ in range(4):
        w.t('')
    w.bl(24); w.bl(0)
    for _ in range(24000):
        w.b(0)
    return w.tobytes()


def section(start, data, end):
    size = struct.pack('<I', len(data))
    crc = crc8(0xC0C1, size + data)
    return bytes(start) + size + data + struct.pack('<H', crc) + bytes(end)


HEADER_START = [0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9, 0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F]
HEADER_END = [0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56, 0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0]
CLASSES_START = [0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A]
CLASSES_END = [0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A, 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75]
FILE_END = [0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5, 0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00]


def mc(v, signed):
    out = bytearray()
    neg = signed and v < 0
    v = abs(v)
    while True:
        limit = 0x3F if signed else 0x7F
        if v <= limit:
            out.append(v | (0x40 if neg else 0))
            return bytes(out)
        out.append(0x80 | (v & 0x7F))
        v >>= 7


def drawing(objects):
    fixed = 0x19 + 3 * 9 + 2 + 16
    hv = section(HEADER_START, header_vars(), HEADER_END)
    cl = section(CLASSES_START, b'', CLASSES_END)
    body = bytearray()
    objstart = fixed + len(hv) + len(cl)
    entries = []
    for handle, data in objects:
        entries.append((handle, objstart + len(body)))
        body += data
    mapdata = bytearray()
    last_h, last_o = 0, 0
    for h, o in entries:
        mapdata += mc(h - last_h, False) + mc(o - last_o, True)
        last_h, last_o = h, o
    sec = struct.pack('>H', len(mapdata) + 2) + mapdata
    sec += struct.pack('>H', crc8(0xC0C1, sec))
    end = struct.pack('>H', 2)
    end += struct.pack('>H', crc8(0xC0C1, end))
    objmap = sec + end
    mapat = objstart + len(body)
    head = bytearray(b'AC1015' + bytes(5) + bytes([0x0F, 1]) + struct.pack('<I', 0) + bytes(2) +
                     struct.pack('<H', 30) + struct.pack('<I', 3))
    for no, at, size in ((0, fixed, len(hv)), (1, fixed + len(hv), len(cl)), (2, mapat, len(objmap))):
        head += struct.pack('<BII', no, at, size)
    head += struct.pack('<H', crc8(0, head) ^ 0xA598)
    head += bytes(FILE_END)
    return bytes(head) + hv + cl + bytes(body) + objmap


def layer_table(w):
    w.bl(1)


def layer_record(w):
    w.t('0'); w.b(0); w.bs(0); w.b(0); w.bs(2); w.bs(7)


def line(w):
    # (1,2,0) to (5,0,0): z is zero, each end value a full DD after its start value.
    w.b(1); w.rd(1.0); w.bb(3); w.rd(5.0); w.rd(2.0); w.bb(3); w.rd(0.0)
    w.b(1); w.b(1)


def circle(w):
    w.bd(3.0); w.bd(4.0); w.bd(0.0); w.bd(2.5); w.b(1); w.b(1)


def text(w):
    w.rc(0xFF)  # every optional field left at its default
    w.rd(1.0); w.rd(1.0)
    w.b(1); w.b(1)
    w.rd(2.5)
    w.t('seed')


if __name__ == '__main__':
    out = 'dwg_reader_fuzzer'
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'empty_r2000.dwg'), 'wb') as f:
        f.write(drawing([]))
    objs = [
        (0x2, obj(0x32, 0x2, layer_table, lambda h: h.h(4, 0x10), owner=0)),
        (0x10, obj(0x33, 0x10, layer_record, lambda h: (h.h(5, 0), h.h(5, 0), h.h(5, 0x16), h.h(5, 0)), owner=0x2)),
        (0x20, obj(0x13, 0x20, line, lambda h: h.h(5, 0x10), entity=True)),
        (0x21, obj(0x12, 0x21, circle, lambda h: h.h(5, 0x10), entity=True)),
        (0x22, obj(0x01, 0x22, text, lambda h: (h.h(5, 0x10), h.h(5, 0)), entity=True)),
    ]
    with open(os.path.join(out, 'entities_r2000.dwg'), 'wb') as f:
        f.write(drawing(objs))
    # The same handle twice, the second copy with extended data (a 1070 group of application 0x12).
    twice = objs[:4] + [(0x21, obj(0x12, 0x21, circle, lambda h: h.h(5, 0x10), entity=True,
                              eed=(0x12, bytes([70, 7, 0]))))] + objs[4:]
    with open(os.path.join(out, 'duplicate_handle_r2000.dwg'), 'wb') as f:
        f.write(drawing(twice))
