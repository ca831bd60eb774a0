#!/usr/bin/python3
"""Reads the MTEXT entities of DXF files with ezdxf and prints, one line each, what the text
tests compare with: the contents as a DXF reader hands them on, ezdxf's plain text of them and
the stored sizes. Strings are written as hex of their UTF-8 bytes, so that no character needs
escaping."""
import sys

import ezdxf
from ezdxf.tools.text import plain_mtext


def hexed(s):
    return s.encode("utf-8").hex() or "-"


def dxf_caret_decode(s):
    """The contents as a DXF reader hands them on: "^" and a character from "@" to "_" is that
    control character, "^ " a caret; any other caret stays. ezdxf keeps the file's notation."""
    out, i = [], 0
    while i < len(s):
        if s[i] == "^" and i + 1 < len(s) and (s[i + 1] == " " or "@" <= s[i + 1] <= "_"):
            out.append("^" if s[i + 1] == " " else chr(ord(s[i + 1]) - 64))
            i += 2
            continue
        out.append(s[i])
        i += 1
    return "".join(out)


def caret_encode(s):
    """The standard notation again, which ezdxf's plain-text reader decodes exactly."""
    return "".join("^ " if c == "^" else "^" + chr(ord(c) + 64) if ord(c) < 32 else c for c in s)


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
                hexed(dxf_caret_decode(e.text)), hexed(plain_mtext(caret_encode(dxf_caret_decode(e.text)))),
            ]
            print("\t".join(fields))


if __name__ == "__main__":
    main(sys.argv[1:])
