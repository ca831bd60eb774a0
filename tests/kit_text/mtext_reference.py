#!/usr/bin/python3
"""Reads the MTEXT entities of DXF files with ezdxf and prints, one line each, what the text
tests compare with: the raw contents, ezdxf's plain text and the stored sizes. Strings are
written as hex of their UTF-8 bytes, so that no character needs escaping."""
import sys

import ezdxf
from ezdxf.tools.text import plain_mtext


def hexed(s):
    return s.encode("utf-8").hex() or "-"


def stored_sizes(path):
    """Groups 42 and 43 of each MTEXT by handle, read from the file's text (ASCII DXF only):
    the ezdxf version at hand does not keep these read-only values."""
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"AutoCAD Binary DXF"):
        return {}
    lines = [l.rstrip("\r") for l in data.decode("latin-1").split("\n")]
    sizes, kind, handle, values = {}, None, None, {}
    for i in range(0, len(lines) - 1, 2):
        try:
            code = int(lines[i].strip())
        except ValueError:
            continue
        value = lines[i + 1].strip()
        if code == 0:
            if kind == "MTEXT" and handle and 42 in values and 43 in values:
                sizes[handle.upper()] = (values[42], values[43])
            kind, handle, values = value, None, {}
        elif code == 5 and handle is None:
            handle = value
        elif code in (42, 43) and code not in values:
            values[code] = value
    return sizes


def main(paths):
    for path in paths:
        doc = ezdxf.readfile(path)
        sizes = stored_sizes(path)
        for e in doc.entitydb.values():
            if e.dxftype() != "MTEXT" or e.is_alive is False:
                continue
            d = e.dxf
            style = doc.styles.get(d.get("style", "Standard"))
            font = style.dxf.get("font", "") if style else ""
            width_factor = style.dxf.get("width", 1.0) if style else 1.0
            rect_w, rect_h = sizes.get(d.handle.upper(), (None, None))
            tdir = d.get("text_direction", (1.0, 0.0, 0.0))
            fields = [
                path, d.handle, hexed(font), repr(width_factor), repr(d.get("char_height", 1.0)),
                repr(d.get("width", 0.0)), str(d.get("attachment_point", 1)),
                rect_w or "-", rect_h or "-",
                repr(d.get("line_spacing_factor", 1.0)), str(d.get("line_spacing_style", 1)),
                repr(tdir[0]), repr(tdir[1]), repr(tdir[2]),
                hexed(e.text), hexed(plain_mtext(e.text)),
            ]
            print("\t".join(fields))


if __name__ == "__main__":
    main(sys.argv[1:])
