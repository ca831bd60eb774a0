#!/usr/bin/env python3
"""Writes small drawings in the R2004 and R2007 containers for the container fuzz target and
tests (seeds/dwg_container_fuzzer/).

The files are built from the format description, not copied from any drawing.  R2004: the
plain and the encrypted file header (with its copy at the end), data pages with their
encrypted page headers and checksums, the section map and the page map; page data is
"compressed" as literal runs only, which the decompressor reads like any other stream.  R2007:
the Reed-Solomon coded file header (and its copy), page map and section map (several copies
each) and interleaved data pages, all stored uncompressed.  Run from this folder.
"""
import os
import struct
import zlib

HEADER_START = bytes([0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9, 0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F])
HEADER_END = bytes([0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56, 0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0])
CLASSES_START = bytes([0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A])
CLASSES_END = bytes([0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A, 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75])

CRC8 = []
for i in range(256):
    c = i
    for _ in range(8):
        c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
    CRC8.append(c)


def crc8(seed, data):
    dx = seed
    for b in data:
        dx = ((dx >> 8) & 0xFF) ^ CRC8[(b ^ dx) & 0xFF]
    return dx


def checksum(seed, data):
    s1, s2 = seed & 0xFFFF, seed >> 16
    for i in range(0, len(data), 0x15B0):
        for b in data[i:i + 0x15B0]:
            s1 += b
            s2 += s1
        s1 %= 0xFFF1
        s2 %= 0xFFF1
    return (s2 << 16) | (s1 & 0xFFFF)


def magic(n):
    seed, out = 1, bytearray()
    for _ in range(n):
        seed = (seed * 0x343FD + 0x269EC3) & 0xFFFFFFFF
        out.append((seed >> 16) & 0xFF)
    return bytes(out)


def literal_stream(data):
    """An R2004 compressed stream of one literal run (at least 4 bytes) and the end opcode."""
    n = len(data)
    assert n >= 4
    if n <= 0x12:
        head = bytes([n - 3])
    else:
        head, rest = bytearray([0x00]), n - 0x12
        while rest > 0xFF:
            head.append(0x00)
            rest -= 0xFF
        head.append(rest)
    return bytes(head) + data + bytes([0x11])


def framed(start, end, body):
    size = struct.pack('<I', len(body))
    return start + size + body + struct.pack('<H', crc8(0xC0C1, size + body)) + end


def pad32(b):
    return b + magic(0x20)[: (-len(b)) % 0x20]


def build(sections, page_size=0x7400, leave_out=()):
    """sections: list of (name, data, compressed). Pages listed in `leave_out` as
    (name, page index) hold zeros and are not written."""
    pages = []           # (number, bytes) in file order
    infos = []           # per section: (name, size, max page, compressed, id, [(number, comp size, start)])
    address = 0x100
    number = 1
    for sid, (name, data, compressed) in enumerate(sections, start=1):
        plist = []
        for k, start in enumerate(range(0, max(len(data), 1), page_size)):
            if (name, k) in leave_out:
                continue
            chunk = data[start:start + page_size]
            body = literal_stream(chunk) if compressed else chunk
            length = len(pad32(bytes(32) + body))  # the page's size in the file
            data_sum = checksum(0, body)
            head = struct.pack('<IIIIQII', 0x4163043B, sid, len(body), length, start, 0, data_sum)
            head = head[:0x18] + struct.pack('<I', checksum(data_sum, head)) + head[0x1C:]
            mask = 0x4164536B ^ address
            enc = b''.join(struct.pack('<I', v ^ mask) for v in struct.unpack('<8I', head))
            page = pad32(enc + body)
            pages.append((number, page))
            plist.append((number, len(body), start))
            address += len(page)
            number += 1
        infos.append((name, len(data), page_size, 2 if compressed else 1, sid, plist))

    def system_page(kind, data):
        body = literal_stream(data)
        head = struct.pack('<IIIII', kind, len(data), len(body), 2, 0)
        s = checksum(checksum(0, head), body)
        return pad32(struct.pack('<IIIII', kind, len(data), len(body), 2, s) + body)

    smap = struct.pack('<IIIII', len(infos) + 1, 2, 0x7400, 0, len(infos) + 1)
    smap += struct.pack('<QIIIIII', 0, 0, 0x7400, 0, 2, 0, 0) + bytes(64)  # the empty section
    for name, size, maxp, comp, sid, plist in infos:
        smap += struct.pack('<QIIIIII', size, len(plist), maxp, 1, comp, sid, 0)
        smap += name.encode('ascii').ljust(64, b'\0')
        for num, csize, start in plist:
            smap += struct.pack('<IIQ', num, csize, start)
    number += 1  # the system pages follow after a gap of one
    sm_number, sm_page = number, system_page(0x4163003B, smap)
    pages.append((sm_number, sm_page))
    sm_address = address
    address += len(sm_page)
    pm_number = number + 1
    # The page map lists every page, itself included; its own size is known before its data.
    entries = [(n, len(p)) for n, p in pages]
    pm_guess = system_page(0x41630E3B, b''.join(struct.pack('<iI', n, s) for n, s in entries + [(pm_number, 0)]))
    entries.append((pm_number, len(pm_guess)))
    pm_page = system_page(0x41630E3B, b''.join(struct.pack('<iI', n, s) for n, s in entries))
    assert len(pm_page) == len(pm_guess)
    pm_address = address
    address += len(pm_page)
    pages.append((pm_number, pm_page))

    end_of_pages = address
    second = end_of_pages
    fh = bytearray(0x6C)
    fh[0:12] = b'AcFssFcAJMB\0'
    struct.pack_into('<IIIIIIIIQQIIIIIIQIIII', fh, 0x0C, 0, 0x6C, 4, 0, 0, 0, 1, pm_number, end_of_pages,
                     second, 0, len(pages), 0x20, 0x80, 0x40, pm_number, pm_address - 0x100, sm_number,
                     len(pages), 0, 0)
    struct.pack_into('<I', fh, 0x68, zlib.crc32(bytes(fh)) & 0xFFFFFFFF)
    enc = bytes(a ^ b for a, b in zip(fh, magic(0x6C)))
    plain = bytearray(0x80)
    plain[0:6] = b'AC1018'
    plain[0x0B] = 0x6C  # maintenance version
    plain[0x0C] = 0x03
    struct.pack_into('<H', plain, 0x13, 30)  # ANSI_1252
    struct.pack_into('<I', plain, 0x28, 0x80)
    out = bytes(plain) + enc + magic(0x100)[0x100 - 0x14:]
    assert len(out) == 0x100
    for _, p in pages:
        out += p
    return out + enc


def drawing(extra=(), leave_out=(), objects=None, page_size=0x7400):
    header = framed(HEADER_START, HEADER_END, bytes(range(64)))
    # Classes: BS highest class number (500: 00 + RS 0x01F4), RC 0, RC 0, B 1, no records.
    classes = framed(CLASSES_START, CLASSES_END, bytes([0x00, 0x7D, 0x00, 0x00, 0x00, 0x20]))
    if objects is None:
        objects = bytes([0xCA, 0x0D, 0, 0]) + bytes(0x3C)
    handles = bytes([0x00, 0x02]) + struct.pack('>H', crc8(0xC0C1, bytes([0x00, 0x02])))
    sections = [
        ('AcDb:SummaryInfo', b'summary information', False),
        ('AcDb:AcDbObjects', objects, True),
        ('AcDb:Template', bytes([0, 0, 1, 0]), True),
        ('AcDb:Handles', handles, True),
        ('AcDb:Classes', classes, True),
        ('AcDb:AuxHeader', bytes([0xFF, 0x77, 0x01]) + bytes(20), True),
        ('AcDb:Header', header, True),
    ] + list(extra)
    return build(sections, page_size=page_size, leave_out=leave_out)


# --- R2007 -----------------------------------------------------------------------------------

def gf_tables(poly):
    exp, log = [0] * 512, [0] * 256
    x = 1
    for i in range(255):
        exp[i], log[x] = x, i
        x <<= 1
        if x & 0x100:
            x ^= poly
    for i in range(255, 512):
        exp[i] = exp[i - 255]
    return exp, log


def rs_encoder(poly, parity):
    """Code words of 255 bytes, data first, byte i the coefficient of x^i, with the roots
    alpha^1 .. alpha^parity: a cyclic shift of the usual systematic code word."""
    exp, log = gf_tables(poly)

    def mul(a, b):
        return exp[log[a] + log[b]] if a and b else 0

    g = [1]  # lowest coefficient first
    for j in range(1, parity + 1):
        root = exp[j]
        ng = [0] * (len(g) + 1)
        for i, c in enumerate(g):
            ng[i + 1] ^= c
            ng[i] ^= mul(c, root)
        g = ng

    def encode(data):
        k = 255 - parity
        assert len(data) == k
        # The remainder of data(x) * x^parity divided by g(x).
        rem = [0] * parity + list(data)
        for i in range(len(rem) - 1, parity - 1, -1):
            c = rem[i]
            if c:
                for t in range(parity + 1):
                    rem[i - parity + t] ^= mul(c, g[t])
        return bytes(data) + bytes(rem[:parity])
    return encode


RS_SYSTEM = rs_encoder(0x169, 16)
RS_DATA = rs_encoder(0x11D, 4)


def interleave(data, k, encode):
    blocks = (len(data) + k - 1) // k
    data = data + bytes(blocks * k - len(data))
    words = [encode(data[j * k:(j + 1) * k]) for j in range(blocks)]
    return bytes(words[j][i] for i in range(255) for j in range(blocks))


def checksum2007(seed, data):
    n = len(data)
    s = ((seed + n) * 0x343FD + 0x269EC3) & 0xFFFFFFFFFFFFFFFF
    s1, s2 = s & 0xFFFF, (s >> 16) & 0xFFFF
    p = 0
    orders = {1: (0,), 2: (0, 1), 3: (0, 1, 2), 4: (2, 3, 0, 1), 5: (2, 3, 0, 1, 4), 6: (2, 3, 0, 1, 4, 5),
              7: (2, 3, 0, 1, 4, 5, 6)}
    while n:
        chunk = min(0x15B0, n)
        n -= chunk
        for _ in range(chunk >> 3):
            for o in (6, 7, 4, 5, 2, 3, 0, 1):
                s1 += data[p + o]
                s2 += s1
            p += 8
        for o in orders.get(chunk & 7, ()):
            s1 += data[p + o]
            s2 += s1
        p += chunk & 7
        s1 %= 0xFFF1
        s2 %= 0xFFF1
    return ((s2 << 16) | (s1 & 0xFFFF)) & 0xFFFFFFFF


def align(b, n):
    return b + bytes((-len(b)) % n)


def system_page_2007(data, factor=3):
    padded = align(data, 8)
    coded = interleave(padded * factor, 239, RS_SYSTEM)
    return align(coded, 0x20), len(data), factor


def build2007(sections):
    """sections: list of (name, data); each section one uncompressed, interleaved page."""
    pages = []   # (id, bytes)
    smap = b''
    page_id = 2  # page 1 is the page map
    for name, data in sections:
        page = align(interleave(align(data, 8), 251, RS_DATA), 0x20)
        pages.append((page_id, page))
        uname = name.encode('utf-16-le') + b'\0\0'
        smap += struct.pack('<8Q', len(data), 0xF800, 0, 0, len(uname), 0, 4, 1) + uname
        smap += struct.pack('<7Q', 0, len(page), page_id, len(data), len(data), checksum2007(0, data), 0)
        page_id += 1
    smap += struct.pack('<8Q', 0, 0xF800, 0, 0, 0, 0, 4, 0)
    sm_page, sm_size, sm_factor = system_page_2007(smap)
    sm_id = page_id
    pages.append((sm_id, sm_page))
    # The page map lists itself first; its size does not depend on its sizes' values.
    def page_map(own):
        return b''.join(struct.pack('<qq', size, pid) for pid, size in [(1, own)] + [(i, len(p)) for i, p in pages])
    pm_guess, pm_size, pm_factor = system_page_2007(page_map(0))
    pm_page, pm_size, pm_factor = system_page_2007(page_map(len(pm_guess)))
    assert len(pm_page) == len(pm_guess)

    body = pm_page + b''.join(p for _, p in pages)
    file_size = 0x480 + len(body) + 0x400
    h = bytearray(0x110)
    struct.pack_into('<Q', h, 0x00, 0x70)
    struct.pack_into('<Q', h, 0x08, file_size)
    struct.pack_into('<Q', h, 0x18, pm_factor)
    struct.pack_into('<Q', h, 0x38, 0)  # the page map right after the file header
    struct.pack_into('<Q', h, 0x40, 1)
    struct.pack_into('<Q', h, 0x50, pm_size)
    struct.pack_into('<Q', h, 0x58, pm_size)
    struct.pack_into('<Q', h, 0x60, len(pages) + 1)
    struct.pack_into('<Q', h, 0x68, sm_id)
    struct.pack_into('<QQQQQ', h, 0x70, 0x20, 0x40, 0, 0xF800, 4)
    struct.pack_into('<Q', h, 0x98, 1)
    struct.pack_into('<Q', h, 0xA0, len(sections) + 1)
    struct.pack_into('<Q', h, 0xB0, sm_size)
    struct.pack_into('<Q', h, 0xC0, sm_id)
    struct.pack_into('<Q', h, 0xC8, sm_size)
    struct.pack_into('<Q', h, 0xD8, sm_factor)
    struct.pack_into('<Q', h, 0xE8, 0x60100)
    # CRC, key, CRC of the data, its length (negative: stored as it is), a second length.
    block = struct.pack('<QQQiI', 0, 0, 0, -len(h), 0) + bytes(h)
    header = interleave((block + bytes(3 * 239))[:3 * 239], 239, RS_SYSTEM)
    header = header + bytes(0x400 - len(header))
    meta = bytearray(0x80)
    meta[0:6] = b'AC1021'
    meta[0x0B] = 0x32
    meta[0x0C] = 0x03
    struct.pack_into('<H', meta, 0x13, 30)
    struct.pack_into('<I', meta, 0x28, 0x80)
    out = bytes(meta) + header + body + header
    assert len(out) == file_size
    return out


def drawing2007():
    header = framed(HEADER_START, HEADER_END, bytes(range(64)))
    # Classes: the data's size in bits (68), BS 0, RC 0, RC 0, B 1, an empty string stream
    # (its size 0 in 16 bits) and the "strings present" bit.
    classes = framed(CLASSES_START, CLASSES_END, bytes([0x44, 0, 0, 0, 0x80, 0x00, 0x20, 0x00, 0x10]))
    handles = bytes([0x00, 0x02]) + struct.pack('>H', crc8(0xC0C1, bytes([0x00, 0x02])))
    return build2007([
        ('AcDb:SummaryInfo', b'summary information'),
        ('AcDb:AcDbObjects', bytes([0xCA, 0x0D, 0, 0]) + bytes(0x3C)),
        ('AcDb:Template', bytes([1, 0, 0, 0, 1, 0])),
        ('AcDb:Handles', handles),
        ('AcDb:Classes', classes),
        ('AcDb:AuxHeader', bytes([0xFF, 0x77, 0x01]) + bytes(20)),
        ('AcDb:Header', header),
    ])


def main():
    out = 'dwg_container_fuzzer'
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'minimal_r2004.dwg'), 'wb') as f:
        f.write(drawing())
    # Pages of 0x100 bytes; the objects take three, the middle one left out because it holds
    # zeros only, the last one filled with 0x55.
    objects = bytes([0xCA, 0x0D, 0, 0]) + bytes(0x1FC) + bytes([0x55]) * 0x100
    with open(os.path.join(out, 'zero_page_r2004.dwg'), 'wb') as f:
        f.write(drawing(leave_out=[('AcDb:AcDbObjects', 1)], objects=objects, page_size=0x100))
    with open(os.path.join(out, 'minimal_r2007.dwg'), 'wb') as f:
        f.write(drawing2007())


if __name__ == '__main__':
    main()
