#!/usr/bin/env python3
"""Makes damaged copies of drawings, the same copies for the same seed.

Each copy gets one to three kinds of damage, drawn from those that fit the file:
  cut      the file ends early, or a stretch is taken out of its middle;
  run      a run of bytes is overwritten (random, zeros or 0xFF);
  flip     a few bits are flipped here and there;
  huge     numbers that break careless arithmetic are planted: in a text DXF as the values of
           integer and real groups, in a binary file as 2-, 4- and 8-byte values;
  counts   (DXF, text and binary) huge or negative counts in the groups that size lists
           (70-74, 90-93), huge or undefined angles (50, 51) and sizes (40);
  handles  (DXF) references and handles (5, 105, 330-369) pointing nowhere, at 0 or twice;
  pages    (DWG 2004 and later) a data or system page overwritten, its header or its body,
           or its header given huge sizes;
  lz77     (DWG 2004 and later) bytes inside the compressed body of a page changed;
  objmap   (DWG) the object map broken: overwritten, given huge offsets, or its locator moved
           (R13 to 2000); the section and page maps of the later versions the same way;
  objdata  (DWG R13 to 2000) huge values planted at any bit of the object data;
  zip      (DWF, DWFx, XPS) a deflated member's data damaged, or its sizes made huge;
  pdf      (PDF) a stream's data damaged, or its /Length made huge or wrong;
  zlib     (any file holding zlib or gzip streams: plot style tables, PDF, DGN) the bytes
           just after a stream's header changed.

    damage.py --seed 7 --count 1000 --out /tmp/damaged FILE...

writes <name>.<n>.<ext> copies (the files taken in turn) and damage.tsv, one line a copy with
the source and what was done to it.
"""
import argparse
import os
import random
import re
import struct
import sys

# Integers at the edges of the usual widths and reals past any drawing's range.
HUGE_INTEGERS = ["-9223372036854775808", "9223372036854775807", "-2147483648", "2147483647",
                 "4294967295", "-32768", "65535", "18446744073709551615"]
HUGE_REALS = ["9.2e18", "-9.2e18", "-1e308", "1e308", "1e-308", "nan", "inf", "-inf",
              "1.7976931348623157e308"]
HUGE_BINARY = [struct.pack("<q", -(2 ** 63)), struct.pack("<q", 2 ** 63 - 1), struct.pack("<i", -(2 ** 31)),
               struct.pack("<i", 2 ** 31 - 1), struct.pack("<I", 2 ** 32 - 1), struct.pack("<h", -(2 ** 15)),
               struct.pack("<d", 9.2e18), struct.pack("<d", -1e308), struct.pack("<d", float("nan")),
               struct.pack("<d", float("inf"))]

# A DXF group code line followed by its value line.
_GROUP = re.compile(rb"^[ \t]*(-?\d{1,4})[ \t]*\r?$")


def _integer_code(code):
    return (60 <= code <= 99 or 160 <= code <= 179 or 270 <= code <= 299 or 370 <= code <= 389
            or 400 <= code <= 409 or 420 <= code <= 459 or 1060 <= code <= 1071)


def _real_code(code):
    return 10 <= code <= 59 or 110 <= code <= 149 or 210 <= code <= 239 or 460 <= code <= 469 or 1010 <= code <= 1059


def cut(rng, data, notes):
    if len(data) < 2:
        return data
    if rng.random() < 0.5:
        at = rng.randrange(1, len(data))
        notes.append(f"cut at {at}")
        return data[:at]
    at = rng.randrange(len(data))
    n = min(len(data) - at, rng.choice([1, 7, 64, 513, 4096, 65536]))
    notes.append(f"cut {n} at {at}")
    return data[:at] + data[at + n:]


def run(rng, data, notes):
    if not data:
        return data
    at = rng.randrange(len(data))
    n = min(len(data) - at, rng.choice([1, 4, 16, 100, 1000, 4096, 30000]))
    fill = rng.choice(["random", "zeros", "ones"])
    if fill == "random":
        bytes_ = rng.randbytes(n)
    else:
        bytes_ = (b"\0" if fill == "zeros" else b"\xff") * n
    notes.append(f"{fill} run of {n} at {at}")
    return data[:at] + bytes_ + data[at + n:]


def flip(rng, data, notes):
    if not data:
        return data
    out = bytearray(data)
    k = rng.choice([1, 2, 8, 32, 200])
    for _ in range(k):
        out[rng.randrange(len(out))] ^= 1 << rng.randrange(8)
    notes.append(f"{k} bits flipped")
    return bytes(out)


def huge(rng, data, notes):
    if not data:
        return data
    if data[:22] != b"AutoCAD Binary DXF\r\n\x1a\0" and b"\0" not in data[:4096]:
        lines = data.split(b"\n")
        # Value lines whose code line is an integer or real group.
        slots = []
        for i in range(0, len(lines) - 1):
            m = _GROUP.match(lines[i])
            if not m:
                continue
            code = int(m.group(1))
            if _integer_code(code) or _real_code(code):
                slots.append((i + 1, _integer_code(code)))
        if slots:
            k = min(len(slots), rng.choice([1, 3, 20, 200]))
            for line, integer in rng.sample(slots, k):
                lines[line] = rng.choice(HUGE_INTEGERS if integer else HUGE_REALS + HUGE_INTEGERS).encode()
            notes.append(f"{k} huge group values")
            return b"\n".join(lines)
    out = bytearray(data)
    k = rng.choice([1, 4, 32])
    for _ in range(k):
        value = rng.choice(HUGE_BINARY)
        at = rng.randrange(max(1, len(out) - len(value)))
        out[at:at + len(value)] = value
    notes.append(f"{k} huge binary values")
    return bytes(out)[:len(data)]


# Values planted in the counts, angles and sizes of DXF groups.
HUGE_COUNTS = ["2147483647", "-2147483648", "-1", "1000000000", "65535", "32767", "-32768", "4294967295"]
HUGE_ANGLES = ["1e300", "-1e300", "9.2e18", "nan", "inf", "-inf", "1e-320", "720000000"]
HUGE_SIZES = ["1e308", "-1e308", "0", "-0", "nan", "inf", "1e-308", "-1e20"]
COUNT_CODES = (70, 71, 72, 73, 74, 90, 91, 92, 93)
ANGLE_CODES = (50, 51)
SIZE_CODES = (40,)
HANDLE_CODES = (5, 105) + tuple(range(330, 370))

BINARY_DXF = b"AutoCAD Binary DXF\r\n\x1a\0"
PAGED_DWG = (b"AC1018", b"AC1024", b"AC1027", b"AC1032")
DATA_PAGE = 0x4163043B
SYSTEM_PAGES = (0x41630E3B, 0x4163003B)


def _text_dxf(data):
    return data[:22] != BINARY_DXF and b"\0" not in data[:4096]


def _text_slots(data, codes):
    """(lines, [(value line index, code)]) of the groups with one of `codes` in a text DXF."""
    lines = data.split(b"\n")
    slots = []
    for i in range(0, len(lines) - 1):
        m = _GROUP.match(lines[i])
        if m and int(m.group(1)) in codes:
            slots.append((i + 1, int(m.group(1))))
    return lines, slots


def _binary_width(code):
    """The value's kind in a binary DXF: a struct format, 's' (zero-ended text) or 'b' (chunk)."""
    if 10 <= code <= 59 or 110 <= code <= 149 or 210 <= code <= 239 or 460 <= code <= 469 or 1010 <= code <= 1059:
        return "d"
    if 60 <= code <= 79 or 170 <= code <= 179 or 270 <= code <= 289 or 370 <= code <= 389 or 400 <= code <= 409 \
            or 1060 <= code <= 1070:
        return "h"
    if 90 <= code <= 99 or 420 <= code <= 429 or 440 <= code <= 449 or code == 1071:
        return "i"
    if 160 <= code <= 169:
        return "q"
    if 290 <= code <= 299:
        return "B"
    if 310 <= code <= 319 or code == 1004:
        return "b"
    return "s"


def _binary_slots(data, codes):
    """[(offset, struct format, code)] of the values with one of `codes` in a binary DXF."""
    wide = data[22:24] == b"\0\0"  # R13 and later: 2-byte codes; R12: 1 byte, 255 then 2 bytes
    at, slots = 22, []
    while at + 2 < len(data):
        if wide:
            code = struct.unpack_from("<h", data, at)[0]
            at += 2
        else:
            code = data[at]
            at += 1
            if code == 255:
                code = struct.unpack_from("<h", data, at)[0]
                at += 2
        kind = _binary_width(code)
        if kind == "s":
            end = data.find(b"\0", at)
            if end < 0:
                break
            at = end + 1
        elif kind == "b":
            at += 1 + data[at]
        else:
            if code in codes:
                slots.append((at, kind, code))
            at += struct.calcsize("<" + kind)
    return slots


def counts(rng, data, notes):
    """Huge counts, angles and sizes in the groups that carry them."""
    def pick(code):
        if code in COUNT_CODES:
            return HUGE_COUNTS
        return HUGE_ANGLES if code in ANGLE_CODES else HUGE_SIZES
    codes = COUNT_CODES + ANGLE_CODES + SIZE_CODES
    if _text_dxf(data):
        lines, slots = _text_slots(data, codes)
        if not slots:
            return data
        k = min(len(slots), rng.choice([1, 3, 20, 200]))
        for line, code in rng.sample(slots, k):
            lines[line] = rng.choice(pick(code)).encode()
        notes.append(f"{k} huge counts, angles or sizes")
        return b"\n".join(lines)
    slots = _binary_slots(data, codes) if data[:22] == BINARY_DXF else []
    if not slots:
        return data
    out = bytearray(data)
    k = min(len(slots), rng.choice([1, 3, 20, 200]))
    for at, kind, code in rng.sample(slots, k):
        value = rng.choice(pick(code))
        if kind == "d":
            packed = struct.pack("<d", float(value))
        else:
            # Integers keep the group's width, wrapped as the reader's own type would hold them.
            width = struct.calcsize("<" + kind)
            number = int(float(value)) if value not in ("nan", "inf", "-inf") else -1
            packed = (number % (1 << (8 * width))).to_bytes(width, "little")
        out[at:at + len(packed)] = packed
    notes.append(f"{k} huge binary counts, angles or sizes")
    return bytes(out)


def handles(rng, data, notes):
    """References and handles of a text DXF pointing nowhere, at 0 or at another record."""
    if not _text_dxf(data):
        return data
    lines, slots = _text_slots(data, HANDLE_CODES)
    if not slots:
        return data
    known = [lines[line].strip() for line, _ in slots]
    k = min(len(slots), rng.choice([1, 5, 50, 500]))
    for line, _ in rng.sample(slots, k):
        lines[line] = rng.choice([b"0", b"FFFFFFFFFFFFFFFF", b"1FFFFFFFFFFFFFFFF", b"ZZ", b"",
                                  b"%X" % rng.randrange(1 << 32), rng.choice(known)])
    notes.append(f"{k} handles broken")
    return b"\n".join(lines)


def _paged(data):
    return data[:6] in PAGED_DWG


def _pages(data):
    """[(offset, kind)] of the pages of a 2004-and-later DWG: 'data' or 'system'."""
    found = []
    for at in range(0x100, len(data) - 32, 0x20):
        word = struct.unpack_from("<I", data, at)[0]
        if word ^ (0x4164536B ^ at) == DATA_PAGE:
            found.append((at, "data"))
        elif word in SYSTEM_PAGES:
            found.append((at, "system"))
    return found


def _page_end(data, pages, at):
    later = [p for p, _ in pages if p > at]
    return later[0] if later else len(data)


def pages(rng, data, notes):
    """One page of a paged DWG overwritten: header, body, or sizes in its header."""
    if data[:6] == b"AC1021":
        # The 2007 pages are Reed-Solomon coded: overwrite one page-sized stretch after the header.
        at = 0x480 + rng.randrange(max(1, (len(data) - 0x480) // 0x400)) * 0x400
        n = min(len(data) - at, 0x400)
        notes.append(f"2007 page at {at} overwritten")
        return data[:at] + rng.randbytes(n) + data[at + n:]
    found = _pages(data) if _paged(data) else []
    if not found:
        return data
    at, kind = rng.choice(found)
    end = _page_end(data, found, at)
    out = bytearray(data)
    how = rng.choice(["header", "body", "sizes", "whole"])
    if how == "header":
        out[at:at + 32] = rng.randbytes(32)
    elif how == "body":
        n = min(end - at - 32, rng.choice([16, 256, 4096]))
        if n > 0:
            out[at + 32:at + 32 + n] = rng.choice([rng.randbytes(n), b"\0" * n, b"\xff" * n])
    elif how == "sizes":
        # Sizes of the header fields, in the clear for a system page, masked for a data page.
        mask = 0 if kind == "system" else 0x4164536B ^ at
        for field in rng.sample([4, 8, 12, 16] if kind == "system" else [8, 12, 16], 2):
            value = rng.choice([0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x10000000, 0])
            struct.pack_into("<I", out, at + field, value ^ mask)
    else:
        out[at:end] = rng.choice([rng.randbytes(end - at), b"\0" * (end - at)])
    notes.append(f"{kind} page at {at}: {how} overwritten")
    return bytes(out)


def lz77(rng, data, notes):
    """Bytes inside the compressed body of one page, its header left whole."""
    found = _pages(data) if _paged(data) else []
    if not found:
        return data
    at, kind = rng.choice(found)
    start, end = at + (32 if kind == "data" else 20), _page_end(data, found, at)
    if end - start < 2:
        return data
    out = bytearray(data)
    k = rng.choice([1, 3, 16])
    for _ in range(k):
        out[rng.randrange(start, end)] = rng.choice([0x00, 0x01, 0x10, 0x11, 0x20, 0xFF, rng.randrange(256)])
    notes.append(f"{k} bytes of the compressed {kind} page at {at}")
    return bytes(out)


def _locators(data):
    """The section locators of an R13 to 2000 DWG: [(record offset, number, address, size)]."""
    if data[:6] not in (b"AC1012", b"AC1014", b"AC1015") or len(data) < 0x19:
        return []
    n = struct.unpack_from("<i", data, 0x15)[0]
    found = []
    for i in range(max(0, min(n, 8))):
        at = 0x19 + 9 * i
        if at + 9 > len(data):
            break
        number, address, size = struct.unpack_from("<BII", data, at)
        found.append((at, number, address, size))
    return found


def objmap(rng, data, notes):
    """The object map broken (the handle section of R13 to 2000, the maps of later versions)."""
    out = bytearray(data)
    located = [r for r in _locators(data) if r[1] == 2 and r[2] < len(data)]
    if located:
        record, _, address, size = located[0]
        size = min(size, len(data) - address)
        how = rng.choice(["overwritten", "huge offsets", "locator moved", "locator size"])
        if how == "overwritten" and size > 4:
            at = address + rng.randrange(size)
            n = min(address + size - at, rng.choice([2, 16, 200, size]))
            out[at:at + n] = rng.randbytes(n)
        elif how == "huge offsets" and size > 4:
            # Map entries are pairs of modular chars: 0x7F and 0xFF bytes make long, huge numbers.
            for _ in range(rng.choice([1, 8, 64])):
                at = address + 2 + rng.randrange(max(1, size - 6))
                out[at:at + 4] = rng.choice([b"\xff\xff\xff\x7f", b"\xff\xff\xff\x3f", b"\x80\x80\x80\x80"])
        elif how == "locator moved":
            struct.pack_into("<I", out, record + 1, rng.choice([0, 0x7FFFFFFF, max(0, address - 1), address + 1,
                                                                rng.randrange(len(data))]))
        else:
            struct.pack_into("<I", out, record + 5, rng.choice([0, 1, 0xFFFFFFFF, size * 64]))
        notes.append(f"object map at {address}: {how}")
        return bytes(out)
    maps = [(at, kind) for at, kind in (_pages(data) if _paged(data) else []) if kind == "system"]
    if not maps:
        return data
    at, _ = rng.choice(maps)
    end = min(len(data), at + 20 + max(0, struct.unpack_from("<I", data, at + 8)[0]))
    n = max(1, min(end - at - 20, rng.choice([1, 8, 64, 1024])))
    where = at + 20 + rng.randrange(max(1, end - at - 20 - n + 1))
    out[where:where + n] = rng.randbytes(len(out[where:where + n]))
    notes.append(f"section or page map at {at}: {n} bytes overwritten")
    return bytes(out)


def objdata(rng, data, notes):
    """Huge values at any bit of the object data of an R13 to 2000 DWG."""
    records = {r[1]: r for r in _locators(data)}
    if 1 not in records or 2 not in records:
        return data
    start = records[1][2] + records[1][3]
    end = min(records[2][2], len(data))
    if end - start < 16:
        return data
    out = bytearray(data)
    k = rng.choice([1, 4, 32])
    for _ in range(k):
        value = int.from_bytes(rng.choice(HUGE_BINARY), "little") << rng.randrange(8)
        at = rng.randrange(start, end - 10)
        blob = value.to_bytes(10, "little")
        for i, b in enumerate(blob):
            if b:
                out[at + i] |= b
    notes.append(f"{k} huge values in the object data")
    return bytes(out)


def _zip_members(data):
    """[(local header offset, method, data offset, compressed size)] of a zip package."""
    found = []
    for m in re.finditer(rb"PK\x03\x04", data):
        at = m.start()
        if at + 30 > len(data):
            continue
        method, = struct.unpack_from("<H", data, at + 8)
        csize, = struct.unpack_from("<I", data, at + 18)
        name_len, extra_len = struct.unpack_from("<HH", data, at + 26)
        found.append((at, method, at + 30 + name_len + extra_len, csize))
    return found


def zip_(rng, data, notes):
    """A member of a zip package damaged: its deflated data, or its sizes made huge."""
    members = _zip_members(data)
    if not members:
        return data
    at, method, start, csize = rng.choice(members)
    out = bytearray(data)
    if rng.random() < 0.3:
        struct.pack_into("<I", out, at + 22, rng.choice([0xFFFFFFFF, 0x7FFFFFFF, 0x40000000, 0]))
        # The central directory's copy of the size as well, where the same name is found again.
        central = data.find(b"PK\x01\x02", start)
        if central >= 0 and rng.random() < 0.5:
            struct.pack_into("<I", out, central + 24, 0xFFFFFFFF)
        notes.append(f"zip member at {at}: huge size")
        return bytes(out)
    end = min(len(data), start + (csize if csize else 64))
    if end <= start:
        return data
    k = rng.choice([1, 4, 32])
    for _ in range(k):
        out[rng.randrange(start, end)] = rng.randrange(256)
    notes.append(f"zip member at {at} (method {method}): {k} bytes of its data")
    return bytes(out)


def pdf(rng, data, notes):
    """A stream of a PDF damaged: its data, or its /Length."""
    streams = [m.end() for m in re.finditer(rb"stream\r?\n", data) if data[m.start() - 3:m.start()] != b"end"]
    lengths = list(re.finditer(rb"/Length\s+(\d+)", data))
    if not streams:
        return data
    if lengths and rng.random() < 0.3:
        m = rng.choice(lengths)
        value = rng.choice([b"999999999", b"0", b"-1", b"1", b"2147483648"])
        notes.append(f"PDF /Length at {m.start(1)} made {value.decode()}")
        return data[:m.start(1)] + value + data[m.end(1):]
    start = rng.choice(streams)
    end = data.find(b"endstream", start)
    end = end if end > start else min(len(data), start + 256)
    out = bytearray(data)
    k = rng.choice([1, 4, 32])
    for _ in range(k):
        out[rng.randrange(start, max(start + 1, min(end, start + 4096)))] = rng.randrange(256)
    notes.append(f"PDF stream at {start}: {k} bytes")
    return bytes(out)


def _zlib_starts(data):
    """Offsets of what look like zlib (78 01/5E/9C/DA) or gzip (1F 8B 08) stream headers."""
    found = [m.start() for m in re.finditer(rb"\x78[\x01\x5e\x9c\xda]", data)]
    found += [m.start() for m in re.finditer(rb"\x1f\x8b\x08", data)]
    return sorted(found)


def zlib_(rng, data, notes):
    """Bytes just after the header of a zlib or gzip stream changed."""
    starts = _zlib_starts(data)
    if not starts:
        return data
    at = rng.choice(starts)
    head = 10 if data[at] == 0x1F else 2
    out = bytearray(data)
    k = rng.choice([1, 2, 8])
    for _ in range(k):
        where = min(len(out) - 1, at + head + rng.randrange(64))
        out[where] ^= 1 << rng.randrange(8)
    notes.append(f"compressed stream at {at}: {k} bits")
    return bytes(out)


KINDS = {"cut": cut, "run": run, "flip": flip, "huge": huge}


def kinds_for(data):
    """The kinds of damage that fit `data`: the general ones and those of its format."""
    kinds = dict(KINDS)
    if data[:22] == BINARY_DXF or (_text_dxf(data) and re.search(rb"^[ \t]*0\r?\n(SECTION|EOF)", data[:65536], re.M)):
        kinds["counts"] = counts
        if _text_dxf(data):
            kinds["handles"] = handles
    if _paged(data) or data[:6] == b"AC1021":
        kinds["pages"] = pages
        if _paged(data):
            kinds["lz77"] = lz77
    if _paged(data) or _locators(data):
        kinds["objmap"] = objmap
    if _locators(data):
        kinds["objdata"] = objdata
    if b"PK\x03\x04" in data[:4096]:
        kinds["zip"] = zip_
    if data[:5] == b"%PDF-":
        kinds["pdf"] = pdf
    # Plot style tables, DGN v8 (OLE) files and gzip files hold zlib streams; elsewhere the
    # header bytes turn up by chance.
    if data[:14] == b"PIAFILEVERSION" or data[:8] == b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" or data[:2] == b"\x1f\x8b":
        kinds["zlib"] = zlib_
    return kinds


def damage(data, rng):
    """Returns the damaged bytes and a note of what was done."""
    notes = []
    kinds = kinds_for(data)
    chosen = rng.sample(sorted(kinds), rng.randint(1, min(3, len(kinds))))
    # A format's own kind first, so that the general ones do not hide where it would strike.
    chosen.sort(key=lambda k: k in KINDS)
    for kind in chosen:
        data = kinds[kind](rng, data, notes)
    return data, "; ".join(notes)


def make_copies(files, count, seed, out_dir):
    """Writes `count` damaged copies of `files` into `out_dir`; returns (path, source, note) rows."""
    os.makedirs(out_dir, exist_ok=True)
    sources = [(f, open(f, "rb").read()) for f in files]
    rows = []
    for n in range(count):
        path, data = sources[n % len(sources)]
        rng = random.Random(f"{seed}:{n}")
        bad, note = damage(data, rng)
        stem, ext = os.path.splitext(os.path.basename(path))
        target = os.path.join(out_dir, f"{stem}.{n}{ext}")
        with open(target, "wb") as f:
            f.write(bad)
        rows.append((target, path, note))
    with open(os.path.join(out_dir, "damage.tsv"), "w") as f:
        for target, path, note in rows:
            f.write(f"{os.path.basename(target)}\t{path}\t{note}\n")
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--out", required=True)
    ap.add_argument("files", nargs="+")
    a = ap.parse_args()
    rows = make_copies(a.files, a.count, a.seed, a.out)
    print(f"{len(rows)} damaged copies in {a.out}")


if __name__ == "__main__":
    sys.exit(main())
