#!/usr/bin/env python3
"""Makes damaged copies of drawings, the same copies for the same seed.

Each copy gets one to three kinds of damage, drawn from:
  cut      the file ends early, or a stretch is taken out of its middle;
  run      a run of bytes is overwritten (random, zeros or 0xFF);
  flip     a few bits are flipped here and there;
  huge     numbers that break careless arithmetic are planted: in a text DXF as the values of
           integer and real groups, in a binary file as 2-, 4- and 8-byte values.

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


KINDS = {"cut": cut, "run": run, "flip": flip, "huge": huge}


def damage(data, rng):
    """Returns the damaged bytes and a note of what was done."""
    notes = []
    for kind in rng.sample(sorted(KINDS), rng.randint(1, 3)):
        data = KINDS[kind](rng, data, notes)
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
