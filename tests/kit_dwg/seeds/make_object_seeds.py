#!/usr/bin/env python3
"""Writes the inputs the object fuzz target starts from (seeds/dwg_object_fuzzer/).

Each input is a version byte (index into R13, R14, 2000, 2004, 2007, 2010, 2013, 2018) and
objects as an objects section holds them, encoded from the format description in the form of
each version: from 2007 on strings in a stream of their own at the end of the data, from 2010
on the handle stream's size after the object's size and the type as OT.  The objects are a
layer, a LINE, a TEXT and a LWPOLYLINE (class 500 in the fuzz target's class list).  Run from
this folder.
"""
import os
import struct

from make_seeds import Bits, crc8, mc, ms

VERSIONS = {'2004': 3, '2007': 4, '2010': 5, '2013': 6, '2018': 7}


def utf16(text):
    return text.encode('utf-16-le')


def envelope(ver, type_, handle, entity, body, handles, strings=()):
    """One object of version `ver` (a number such as 2010)."""
    def main_bits(bitsize):
        w = Bits()
        if ver >= 2010:
            if type_ < 256:
                w.n(0, 2); w.rc(type_)
            else:
                w.n(2, 2); w.rs(type_)
        else:
            w.bs(type_)
        if ver < 2010:
            w.rl(bitsize)
        w.h(0, handle)
        w.bs(0)  # no extended data
        if entity:
            w.b(0)            # no graphics
            w.bb(2)           # model space
            w.bl(0)           # reactors
            w.b(1)            # no extension dictionary
            if ver >= 2013:
                w.b(0)        # no data store entry
            w.bs(256)         # colour by layer
            w.bd(1.0)
            w.bb(0); w.bb(0)  # line type, plot style by layer
            if ver >= 2007:
                w.bb(0); w.rc(0)  # material, shadows
            if ver >= 2010:
                w.b(0); w.b(0); w.b(0)  # no visual styles
            w.bs(0)
            w.rc(29)
        else:
            w.bl(0)
            w.b(1)
            if ver >= 2013:
                w.b(0)
        body(w)
        if ver >= 2007:
            # The strings, their size in bits and the flag that says they are there.
            s = Bits()
            for t in strings:
                s.bs(len(t) + 1 if t else 0)
                if t:
                    s.raw(utf16(t) + b'\0\0')
            if strings:
                w.bits += s.bits
                w.rs(len(s.bits))
                w.b(1)
            else:
                w.b(0)
        return w

    w = main_bits(0)
    bitsize = w.pos()
    w = main_bits(bitsize)
    hw = Bits()
    if not entity:
        hw.h(4, 1)  # owner
    handles(hw)
    allbits = Bits()
    allbits.bits = w.bits[:bitsize] + hw.bits
    data = allbits.tobytes()
    handle_bits = len(data) * 8 - bitsize
    head = ms(len(data)) + (mc(handle_bits, False) if ver >= 2010 else b'')
    return head + data + struct.pack('<H', crc8(0xC0C1, head + data))


def text_field(w, ver, text):
    """A TV of the main data before 2007; its place in the string stream after."""
    if ver < 2007:
        w.t(text)


def layer(ver):
    def body(w):
        text_field(w, ver, 'Walls')
        w.b(0)
        if ver < 2007:
            w.bs(0)
        w.b(0)
        w.bs(2 | 16)  # on, plotted
        w.bs(0); w.bl(0xC3000005 - (1 << 32)); w.rc(0)  # colour 5 (CMC)
    def handles(h):
        h.h(5, 0)   # xref block
        h.h(5, 0)   # plot style
        if ver >= 2007:
            h.h(5, 0)  # material
        h.h(5, 0x14)  # line type
    return envelope(ver, 0x33, 1, False, body, handles, strings=('Walls',))


def line(ver):
    def body(w):
        w.b(0)
        w.rd(1.0); w.n(3, 2); w.rd(10.0)
        w.rd(2.0); w.n(3, 2); w.rd(20.0)
        w.rd(0.0); w.n(3, 2); w.rd(0.0)
        w.b(1)  # thickness 0
        w.b(1)  # extrusion (0,0,1)
    def handles(h):
        h.h(5, 1)  # layer
    return envelope(ver, 0x13, 2, True, body, handles)


def text(ver):
    def body(w):
        w.rc(0)              # data flags: everything present
        w.rd(0.0)            # elevation
        w.rd(5.0); w.rd(6.0)  # insertion
        w.n(0, 2); w.n(0, 2)  # alignment: the insertion point (DD defaults)
        w.b(1)               # extrusion
        w.b(1)               # thickness
        w.rd(0.0)            # oblique
        w.rd(0.0)            # rotation
        w.rd(2.5)            # height
        w.rd(1.0)            # width factor
        text_field(w, ver, 'Hello')
        w.bs(0); w.bs(0); w.bs(0)
    def handles(h):
        h.h(5, 1)
        h.h(5, 0x11)  # style
    return envelope(ver, 0x01, 3, True, body, handles, strings=('Hello',))


def lwpolyline(ver):
    def body(w):
        w.bs(0)       # flags
        w.bl(3)       # points
        w.rd(0.0); w.rd(0.0)
        # Later points as DD with the previous point as default: 4.0 in full, 0.0 as default.
        w.n(3, 2); w.rd(4.0); w.n(0, 2)
        w.n(0, 2); w.n(3, 2); w.rd(3.0)
    def handles(h):
        h.h(5, 1)
    return envelope(ver, 500, 4, True, body, handles)


if __name__ == '__main__':
    out = 'dwg_object_fuzzer'
    os.makedirs(out, exist_ok=True)
    for name, index in VERSIONS.items():
        ver = int(name)
        data = bytes([index]) + layer(ver) + line(ver) + text(ver) + lwpolyline(ver)
        with open(os.path.join(out, 'objects_' + name), 'wb') as f:
            f.write(data)
