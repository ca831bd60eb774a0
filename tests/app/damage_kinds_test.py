#!/usr/bin/env python3
"""The damaged-copy generator strikes where each kind says: the same seed makes the same
copies, and a format's own kinds change the part of the file they name."""
import os
import random
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import damage  # noqa: E402

CORPUS = os.path.join(ROOT, "..", "shared", "corpus")


def read(name):
    with open(os.path.join(CORPUS, name), "rb") as f:
        return f.read()


def changed(a, b):
    """Offsets where two equally long byte strings differ."""
    return [i for i in range(min(len(a), len(b))) if a[i] != b[i]]


def main():
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    dwg2004 = read("dwg/libredwg_example_2004.dwg")
    dwg2000 = read("dwg/libredwg_example_2000.dwg")
    text_dxf = read("dxf/ezdxf_hatches_1.dxf")
    binary_dxf = read("dxf/acadsharp_sample_AC1018_binary.dxf")

    # The same seed, the same copy; another seed, another.
    a = damage.damage(dwg2004, random.Random("1:0"))
    b = damage.damage(dwg2004, random.Random("1:0"))
    c = damage.damage(dwg2004, random.Random("2:0"))
    check("same seed, same copy", a == b)
    check("another seed, another copy", a[0] != c[0])

    # The kinds that fit each format.
    kinds = {name: set(damage.kinds_for(data)) - set(damage.KINDS)
             for name, data in (("2004", dwg2004), ("2000", dwg2000), ("text", text_dxf), ("binary", binary_dxf),
                                ("pdf", read("pdf/cairo_flange_A3.pdf")), ("dwf", read("dwf/ezdxf_underlay.dwf")),
                                ("ctb", read("ctb/ezdxf_ctbtest.ctb")))}
    check(f"kinds of a 2004 DWG: {kinds['2004']}", kinds["2004"] == {"pages", "lz77", "objmap"})
    check(f"kinds of a 2000 DWG: {kinds['2000']}", kinds["2000"] == {"objmap", "objdata"})
    check(f"kinds of a text DXF: {kinds['text']}", kinds["text"] == {"counts", "handles"})
    check(f"kinds of a binary DXF: {kinds['binary']}", kinds["binary"] == {"counts"})
    check(f"kinds of a PDF: {kinds['pdf']}", kinds["pdf"] == {"pdf"})
    check(f"kinds of a DWF: {kinds['dwf']}", kinds["dwf"] == {"zip"})
    check(f"kinds of a plot style table: {kinds['ctb']}", kinds["ctb"] == {"zlib"})

    # Pages are found where their headers are: every one decodes as a data or a system page.
    pages = damage._pages(dwg2004)
    check("pages of a 2004 DWG found", len(pages) > 10 and pages[0] == (0x100, "data"))
    for seed in range(20):
        notes = []
        out = damage.lz77(random.Random(seed), dwg2004, notes)
        at = int(notes[0].rsplit(" ", 1)[1])
        kind = dict(pages)[at]
        diff = changed(dwg2004, out)
        check(f"lz77 {seed}: only inside the body of the page at {at}",
              diff and all(at + (32 if kind == "data" else 20) <= i < damage._page_end(dwg2004, pages, at) for i in diff))

    # The object map of an R2000 file is where its locator says, and objmap damage lands there
    # or in the locator.
    (_, _, address, size), = [r for r in damage._locators(dwg2000) if r[1] == 2]
    check("object map of the 2000 DWG begins with the big-endian size of its first part",
          0 < struct.unpack_from(">H", dwg2000, address)[0] < 0x800)
    for seed in range(20):
        out = damage.objmap(random.Random(seed), dwg2000, [])
        diff = changed(dwg2000, out)
        check(f"objmap {seed}: in the map or its locator",
              diff and all(address <= i < address + size or 0x19 <= i < 0x19 + 9 * 6 for i in diff))

    # Counts, angles and sizes land only on values of those group codes, text and binary.
    for seed in range(10):
        lines = text_dxf.split(b"\n")
        out_lines = damage.counts(random.Random(seed), text_dxf, []).split(b"\n")
        for i, (x, y) in enumerate(zip(lines, out_lines)):
            if x != y:
                code = int(lines[i - 1])
                check(f"counts {seed}: text line {i} is a value of group {code}",
                      code in damage.COUNT_CODES + damage.ANGLE_CODES + damage.SIZE_CODES)
        # In the binary file a changed byte lies within 8 bytes after the 2-byte code of one of
        # those groups, the value's own.
        codes = damage.COUNT_CODES + damage.ANGLE_CODES + damage.SIZE_CODES
        out = damage.counts(random.Random(seed), binary_dxf, [])
        check(f"counts {seed}: a binary copy keeps its length", len(out) == len(binary_dxf))
        for i in changed(binary_dxf, out):
            check(f"counts {seed}: binary byte {i} in a value of those groups",
                  any(struct.unpack_from("<h", binary_dxf, j - 2)[0] in codes for j in range(max(2, i - 7), i + 1)))

    for f in failures:
        print("FAILED:", f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
