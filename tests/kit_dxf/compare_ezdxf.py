#!/usr/bin/env python3
"""Compares qxdump's view of each DXF with what python3-ezdxf reads from the same file.

usage: compare_ezdxf.py <qxdump> <drawing.dxf | folder>...   (a folder: every .dxf under it)

For each drawing: entity counts by kind and block (top level and sub-entities), table record
names, and per entity (paired by handle, or in file order for drawings without handles) the
kind, block, layer, colour and main geometry. A drawing ezdxf cannot read is compared with
expected/<name>.dump (written by hand from the file) when that exists.
Exit code 0 when every drawing agrees, 1 otherwise.
"""
import math
import os
import re
import subprocess
import sys

import ezdxf
from ezdxf.entities import DXFTagStorage

HERE = os.path.dirname(os.path.abspath(__file__))
NO_HANDLES = {"ezdxf_Minimal_DXF_AC1006.dxf", "libredwg_r2.6_dim.dxf"}
# Records the model makes when a drawing lacks them (every drawing has them once opened).
DEFAULT_RECORDS = {
    "LAYER": {"0"}, "LTYPE": {"byblock", "bylayer", "continuous"}, "STYLE": {"standard"},
    "BLOCK": {"*model_space", "*paper_space"}, "VPORT": {"*active"}, "APPID": {"acad"},
    "DIMSTYLE": {"standard"}, "VIEW": set(), "UCS": set(),
}
SUB_KINDS = {"VERTEX", "ATTRIB", "SEQEND"}
TOL = 2e-9


def caret_decode(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == "^" and i + 1 < len(s):
            n = s[i + 1]
            if n == " ":
                out.append("^"); i += 2; continue
            if "@" <= n <= "_":
                out.append(chr(ord(n) - 64)); i += 2; continue
        out.append(c); i += 1
    return "".join(out)


def unicode_decode(s):
    return re.sub(r"\\[Uu]\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)) if int(m.group(1), 16) else m.group(0), s)


def norm_text(s):
    return caret_decode(unicode_decode(s or ""))


def unquote(q):
    assert q[0] == '"'
    out, i = [], 1
    while q[i] != '"':
        c = q[i]
        if c == "\\":
            n = q[i + 1]
            if n == "x":
                out.append(chr(int(q[i + 2:i + 4], 16))); i += 4; continue
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(n, n)); i += 2; continue
        out.append(c); i += 1
    return "".join(out), q[i + 1:]


def parse_fields(rest):
    """key=value pairs; values are quoted strings, tuples or bare tokens."""
    fields = {}
    rest = rest.strip()
    while rest:
        m = re.match(r"([A-Za-z0-9_]+)=", rest)
        if not m:
            break
        key = m.group(1)
        rest = rest[m.end():]
        if rest.startswith('"'):
            val, rest = unquote(rest)
        else:
            sp = rest.find(" ")
            val, rest = (rest, "") if sp < 0 else (rest[:sp], rest[sp:])
        fields[key] = val
        rest = rest.strip()
    return fields


def parse_dump(text):
    tables, counts, entities = {}, {}, []
    for line in text.splitlines():
        if line.startswith("T "):
            _, table, rest = line.split(" ", 2)
            name, _ = unquote(rest)
            tables.setdefault(table, []).append(name)
        elif line.startswith("C ") or line.startswith("S "):
            block, rest = unquote(line[2:])
            kind, n = rest.split()
            counts[(line[0], block.lower(), kind)] = int(n)
        elif line.startswith("E "):
            _, handle, kind, rest = line.split(" ", 3)
            block, rest = unquote(rest)
            f = parse_fields(rest)
            f["handle"], f["kind"], f["block"] = handle, kind, block
            entities.append(f)
    return tables, counts, entities


def num(s):
    return float(s)


def tup(s):
    return tuple(float(x) for x in s.strip("()").split(","))


def close(a, b):
    return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))


def close_t(a, b):
    return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))


def angle_close(a, b):
    d = (a - b) % 360.0
    return min(d, 360.0 - d) <= 1e-7


def ezget(e, name, default=None):
    try:
        v = e.dxf.get(name, default)
    except Exception:
        return default
    return default if v is None else v


def ez_color(e):
    c = ezget(e, "color", 256)
    return abs(c) if c is not None else 256


def ez_geometry_checks(e, ours, problems, tag):
    """Appends to problems where e (ezdxf) and ours (dump fields) differ in main geometry."""
    t = e.dxftype()
    def chk(ok, what):
        if not ok:
            problems.append(f"{tag}: {what} differs (ours {ours})")
    def p3(v):
        v = tuple(v)
        return v + (0.0,) * (3 - len(v))
    try:
        if t == "LINE":
            chk(close_t(tup(ours["s"]), p3(e.dxf.start)) and close_t(tup(ours["e"]), p3(e.dxf.end)), "line points")
        elif t == "CIRCLE":
            chk(close_t(tup(ours["c"]), p3(e.dxf.center)) and close(num(ours["r"]), e.dxf.radius), "circle")
        elif t == "ARC":
            chk(close_t(tup(ours["c"]), p3(e.dxf.center)) and close(num(ours["r"]), e.dxf.radius), "arc centre/radius")
            chk(angle_close(num(ours["a0"]), e.dxf.start_angle) and angle_close(num(ours["a1"]), e.dxf.end_angle), "arc angles")
        elif t == "ELLIPSE":
            chk(close_t(tup(ours["c"]), p3(e.dxf.center)) and close_t(tup(ours["major"]), p3(e.dxf.major_axis))
                and close(num(ours["ratio"]), e.dxf.ratio), "ellipse")
        elif t == "POINT":
            chk(close_t(tup(ours["p"]), p3(e.dxf.location)), "point")
        elif t == "LWPOLYLINE":
            pts = list(e.get_points("xyb"))
            chk(int(ours["n"]) == len(pts), "vertex count")
            chk(int(ours["closed"]) == (1 if e.closed else 0), "closed flag")
            ourpts = ours["pts"].split(";") if ours.get("pts") else []
            for i, (op, ep) in enumerate(zip(ourpts, pts)):
                xy, b = op.split("b")
                if not (close_t(tup(xy), (ep[0], ep[1])) and close(float(b), ep[2])):
                    chk(False, f"vertex {i}")
                    break
        elif t == "POLYLINE":
            chk(int(ours["n"]) == len(e.vertices), "vertex count")
        elif t == "VERTEX":
            chk(close_t(tup(ours["p"]), p3(e.dxf.location)), "vertex")
        elif t in ("TEXT", "ATTRIB", "ATTDEF"):
            chk(close_t(tup(ours["p"]), p3(e.dxf.insert)) and close(num(ours["h"]), e.dxf.get("height", 1.0) if t != "TEXT" else e.dxf.height), "text position/height")
            chk(ours["text"] == norm_text(e.dxf.get("text", "")), "text string")
            if t != "TEXT":
                chk(ours["tag"] == norm_text(e.dxf.get("tag", "")), "tag")
        elif t == "MTEXT":
            chk(close_t(tup(ours["p"]), p3(e.dxf.insert)), "mtext position")
            # ezdxf writes a line break as "\P" where the file has a raw one.
            chk(ours["text"].replace("\n", "\\P") == norm_text(e.text).replace("\n", "\\P"), "mtext contents")
        elif t == "INSERT":
            chk(ours["name"].lower() == e.dxf.name.lower(), "block name")
            chk(close_t(tup(ours["p"]), p3(e.dxf.insert)), "insertion point")
            chk(close_t(tup(ours["scale"]), (e.dxf.get("xscale", 1.0), e.dxf.get("yscale", 1.0), e.dxf.get("zscale", 1.0))), "scale")
            chk(angle_close(num(ours["rot"]), e.dxf.get("rotation", 0.0)), "rotation")
            chk(int(ours["attribs"]) == len(e.attribs), "attribute count")
        elif t == "HATCH":
            chk(ours["pattern"].lower() == e.dxf.pattern_name.lower(), "pattern name")
            chk(int(ours["solid"]) == e.dxf.solid_fill, "solid flag")
            chk(int(ours["loops"]) == len(e.paths), "loop count")
        elif t in ("SOLID", "TRACE", "3DFACE"):
            for i, k in enumerate(("vtx0", "vtx1", "vtx2", "vtx3")):
                if e.dxf.hasattr(k):
                    chk(close_t(tup(ours[f"p{i}"]), p3(e.dxf.get(k))), f"corner {i}")
        elif t == "DIMENSION":
            chk(ours["name"].lower() == (e.dxf.get("geometry", "") or "").lower(), "dimension block")
            chk(close_t(tup(ours["p10"]), p3(e.dxf.get("defpoint", (0, 0, 0)))), "definition point")
        elif t == "VIEWPORT":
            chk(close_t(tup(ours["c"]), p3(e.dxf.center)) and close(num(ours["w"]), e.dxf.width) and close(num(ours["h"]), e.dxf.height), "viewport")
        elif t == "SPLINE":
            chk(int(ours["ctrl"]) == len(e.control_points) and int(ours["fit"]) == len(e.fit_points)
                and int(ours["knots"]) == len(e.knots) and int(ours["degree"]) == e.dxf.degree, "spline counts")
        elif t == "LEADER":
            chk(int(ours["n"]) == len(e.vertices), "leader vertices")
    except (KeyError, ValueError, AttributeError) as exc:
        problems.append(f"{tag}: cannot compare ({exc!r}; ours {ours})")


def ezdxf_facts(doc):
    """Counts, table names and entities (with their block) in ezdxf's reading."""
    counts, entities = {}, []
    def add(kind_key, e, block):
        counts[kind_key] = counts.get(kind_key, 0) + 1
        entities.append((e, block))
    for blk in doc.blocks:
        bname = blk.name
        for e in blk:
            t = e.dxftype()
            add(("C", bname.lower(), t), e, bname)
            subs = []
            if t == "POLYLINE":
                subs = list(e.vertices)
            elif t == "INSERT":
                subs = list(e.attribs)
            if t in ("POLYLINE", "INSERT") and getattr(e, "seqend", None) is not None and (t == "POLYLINE" or subs):
                subs.append(e.seqend)
            for s in subs:
                add(("S", bname.lower(), s.dxftype()), s, bname)
    tables = {
        "LAYER": [r.dxf.name for r in doc.layers], "LTYPE": [r.dxf.name for r in doc.linetypes],
        "STYLE": [r.dxf.name for r in doc.styles], "BLOCK": [b.name for b in doc.blocks],
        "VIEW": [r.dxf.name for r in doc.views], "UCS": [r.dxf.name for r in doc.ucs],
        "VPORT": [r.dxf.name for r in doc.viewports], "APPID": [r.dxf.name for r in doc.appids],
        "DIMSTYLE": [r.dxf.name for r in doc.dimstyles],
    }
    return tables, counts, entities


def compare(qxdump, path):
    name = os.path.basename(path)
    run = subprocess.run([qxdump, path], capture_output=True, text=True, encoding="utf-8", errors="replace")
    if run.returncode != 0:
        return [f"qxdump failed ({run.returncode}): {run.stderr.strip()}"]
    ours_text = run.stdout
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # ezdxf cannot read every drawing
        expected = os.path.join(HERE, "expected", name + ".dump")
        if not os.path.exists(expected):
            return [f"ezdxf cannot read it ({exc}) and there is no {expected}"]
        with open(expected, encoding="utf-8") as f:
            want = [l for l in f.read().splitlines() if l and not l.startswith("#")]
        got = [l for l in ours_text.splitlines() if l[:2] in ("C ", "S ", "E ") or l.startswith("T LAYER")]
        # Entities in file order (our handles grow with it), the handle left out.
        ents = sorted((l for l in got if l.startswith("E ")), key=lambda l: int(l.split()[1], 16))
        got = [l for l in got if not l.startswith("E ")] + [re.sub(r"^E \S+ ", "E - ", l) for l in ents]
        if want != got:
            import difflib
            return ["differs from the expected dump:"] + list(difflib.unified_diff(want, got, "expected", "qxdump", lineterm=""))[:40]
        return []

    problems = []
    o_tables, o_counts, o_entities = parse_dump(ours_text)
    e_tables, e_counts, e_entities = ezdxf_facts(doc)

    # Counts by kind and block.
    for key in sorted(set(o_counts) | set(e_counts)):
        if o_counts.get(key, 0) != e_counts.get(key, 0):
            problems.append(f"count {key}: ours {o_counts.get(key, 0)}, ezdxf {e_counts.get(key, 0)}")

    # Table record names (case-insensitive); ours may add the defaults and records entities name.
    used_layers = {e.get("layer", "").lower() for e in o_entities}
    for table, names in e_tables.items():
        theirs = {n.lower() for n in names}
        ours = {n.lower() for n in o_tables.get(table, [])}
        theirs = {norm_text(n).lower() for n in names}
        missing = theirs - ours
        if table == "LAYER":
            missing -= {"defpoints"}  # ezdxf adds it to every drawing it opens
        extra = ours - theirs - DEFAULT_RECORDS.get(table, set())
        if table == "LAYER":
            extra -= used_layers
        if table == "LTYPE":
            extra -= {"byblock", "bylayer"}
        if missing:
            problems.append(f"table {table}: missing {sorted(missing)[:10]}")
        if extra:
            problems.append(f"table {table}: extra {sorted(extra)[:10]}")

    # Entities: by handle, or in file order for drawings without handles.
    if name in NO_HANDLES:
        # Without handles each block's entities pair in file order.
        def by_block(items, block_of):
            out = {}
            for it in items:
                out.setdefault(block_of(it).lower(), []).append(it)
            return out
        ours_b = by_block(sorted(o_entities, key=lambda f: int(f["handle"], 16)), lambda f: f["block"])
        theirs_b = by_block(e_entities, lambda eb: eb[1])
        pairs = []
        for block in sorted(set(ours_b) | set(theirs_b)):
            o, t = ours_b.get(block, []), theirs_b.get(block, [])
            if len(o) != len(t):
                problems.append(f"block {block}: ours {len(o)} entities, ezdxf {len(t)}")
            pairs += list(zip(t, o))
    else:
        by_handle = {f["handle"].upper(): f for f in o_entities}
        pairs = []
        for e, block in e_entities:
            h = (e.dxf.handle or "").upper()
            f = by_handle.get(h)
            if f is None:
                problems.append(f"entity {h} {e.dxftype()}: not in our dump")
                continue
            pairs.append(((e, block), f))
    for (e, block), f in pairs:
        tag = f"{e.dxftype()} {e.dxf.handle}"
        if f["kind"] != e.dxftype():
            problems.append(f"{tag}: kind ours {f['kind']}")
            continue
        if f["block"].lower() != block.lower():
            problems.append(f"{tag}: block ours {f['block']!r}, ezdxf {block!r}")
        if isinstance(e, DXFTagStorage) or e.dxftype() == "ACAD_TABLE":
            continue  # ezdxf keeps these as raw tags and does not read their properties
        if f["layer"].lower() != norm_text(ezget(e, "layer", "0") or "0").lower():
            problems.append(f"{tag}: layer ours {f['layer']!r}, ezdxf {ezget(e, 'layer', '0')!r}")
        if int(f["color"]) != ez_color(e):
            problems.append(f"{tag}: colour ours {f['color']}, ezdxf {ez_color(e)}")
        tc = ezget(e, "true_color", None)
        if tc is not None and f.get("rgb", "").upper() != "#%06X" % (tc & 0xFFFFFF):
            problems.append(f"{tag}: true colour ours {f.get('rgb')}, ezdxf #{tc & 0xFFFFFF:06X}")
        ez_geometry_checks(e, f, problems, tag)
    return problems


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    qxdump = sys.argv[1]
    paths = []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            for root, _, files in os.walk(arg):
                paths += [os.path.join(root, f) for f in files if f.lower().endswith(".dxf")]
        else:
            paths.append(arg)
    if not paths:
        print("no drawings given")
        return 2
    failed = 0
    for path in sorted(paths):
        problems = compare(qxdump, path)
        if problems:
            failed += 1
            print(f"FAIL {path}: {len(problems)} difference(s)")
            for p in problems[:25]:
                print("   ", p)
        else:
            print(f"ok   {path}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
