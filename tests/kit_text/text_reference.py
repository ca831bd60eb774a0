#!/usr/bin/python3
"""Reads the TEXT, ATTRIB and ATTDEF entities of DXF files with ezdxf and prints, one line each,
the stored placement the alignment tests compare with. Strings are hex of their UTF-8 bytes."""
import sys

import ezdxf


def hexed(s):
    return s.encode("utf-8").hex() or "-"


def main(paths):
    for path in paths:
        doc = ezdxf.readfile(path)
        for e in doc.entitydb.values():
            if e.dxftype() not in ("TEXT", "ATTRIB", "ATTDEF"):
                continue
            d = e.dxf
            style = doc.styles.get(d.get("style", "Standard"))
            font = style.dxf.get("font", "") if style else ""
            ins = d.get("insert", (0.0, 0.0, 0.0))
            align = d.get("align_point", None)
            fields = [
                path, d.handle, e.dxftype(), hexed(font), repr(d.get("height", 1.0)), repr(d.get("width", 1.0)),
                repr(d.get("rotation", 0.0)), repr(d.get("oblique", 0.0)), str(d.get("halign", 0)),
                str(d.get("valign", 0)), str(d.get("text_generation_flag", 0)),
                repr(ins[0]), repr(ins[1]), repr(ins[2]),
                repr(align[0]) if align is not None else "-", repr(align[1]) if align is not None else "-",
                hexed(d.get("text", "")),
            ]
            print("\t".join(fields))


if __name__ == "__main__":
    main(sys.argv[1:])
