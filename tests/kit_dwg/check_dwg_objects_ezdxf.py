#!/usr/bin/env python3
"""Writes DWG drawings as DXF with qxdxfwrite and reads spatial filters, colour book colours,
section and detail view styles, sub-entity name managers, associative dimension links, the
objects of dynamic blocks with their evaluation graphs, materials and render presets of the
result with ezdxf, beside the DXF copy AutoCAD saved of the same drawing.

usage: check_dwg_objects_ezdxf.py <qxdxfwrite> <corpus folder>

Each object of those kinds must hold the groups of the copy: the same codes in the same order,
numbers equal to 1e-9 (a point of the copy with two coordinates is compared on those two; a
text copy prints reals beyond 1e99 as 1.797693134862314E+99).
Materials: AutoCAD's copy leaves out what is at its default, which the written DXF gives, so
every attribute and matrix the copy gives must be there alike. Render presets are the same in
every drawing: each one written must hold the groups of a preset of AutoCAD's in another.
Exit code 0 when all hold, 1 otherwise; 2 when a drawing is missing or holds none of them.
"""
import os
import subprocess
import sys
import tempfile

import ezdxf

PAIRS = [("dwg/acadsharp_sample_AC1018.dwg", "dxf/acadsharp_sample_AC1018_binary.dxf"),
         ("dwg/acadsharp_sample_AC1027.dwg", "dxf/acadsharp_sample_AC1027_ascii.dxf")]
KINDS = ("SPATIAL_FILTER", "DBCOLOR", "ACDBSECTIONVIEWSTYLE", "ACDBDETAILVIEWSTYLE", "ACDBPERSSUBENTMANAGER",
         "ACDBASSOCPERSSUBENTMANAGER", "DIMASSOC", "BLOCKVISIBILITYPARAMETER", "BLOCKVISIBILITYGRIP",
         "BLOCKLINEARPARAMETER", "BLOCKLINEARGRIP", "BLOCKSCALEACTION", "BLOCKGRIPLOCATIONCOMPONENT",
         "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "ACDB_BLOCKREPRESENTATION_DATA", "ACAD_EVALUATION_GRAPH",
         "ACSH_HISTORY_CLASS")


MATERIAL_PAIRS = [("dwg/acadsharp_sample_AC1027.dwg", "dxf/acadsharp_sample_AC1027_ascii.dxf"),
                  ("dwg/acadsharp_sample_AC1018.dwg", "dxf/acadsharp_sample_AC1018_binary.dxf")]
MATRICES = ("diffuse", "specular", "reflection", "opacity", "bump", "refraction")
PRESETS = [("dwg/ezdxf_dimtad-dimjust.dwg", "dxf/ezdxf_hatch_issues.dxf", "MENTALRAYRENDERSETTINGS"),
           ("dwg/libredwg_2013_gh44-error.dwg", "dxf/ezdxf_hatches_1.dxf", "RAPIDRTRENDERSETTINGS")]


def close(x, y):
    return abs(x - y) <= 1e-9 if isinstance(y, float) and isinstance(x, float) else x == y


def material_differences(written, copy):
    """What AutoCAD's material gives that the written one does not give alike."""
    out = [k for k, v in copy.dxf.all_existing_dxf_attribs().items() if k != "handle" and not close(written.dxf.get(k), v)]
    for name in MATRICES:
        theirs = getattr(copy, name + "_mapper_matrix", None)
        mine = getattr(written, name + "_mapper_matrix", None)
        theirs, mine = (list(theirs) if theirs else None), (list(mine) if mine else None)
        if theirs and not (mine and len(mine) == len(theirs) and all(map(close, mine, theirs))):
            out.append(name + "_mapper_matrix")
    return out


def written_doc(tool, corpus, dwg, tmp):
    out = os.path.join(tmp, "out.dxf")
    subprocess.run([tool, os.path.join(corpus, dwg), out, "AC1032"], check=True)
    return ezdxf.readfile(out)


def objects(doc):
    out = {}
    for o in doc.objects:
        if o.dxftype() in KINDS:
            out[o.dxf.handle] = [(t.code, t.value) for sub in o.xtags.subclasses[1:] for t in sub]
    return out


def same(a, b):
    if a[0] != b[0]:
        return False
    x, y = a[1], b[1]
    if isinstance(y, tuple):
        return len(x) >= len(y) and all(abs(p - q) <= 1e-9 for p, q in zip(x, y))
    if isinstance(y, float):
        return abs(x - y) <= 1e-9 or (y == 1.797693134862314e99 and abs(x) > 1e99)
    return x == y


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    tool, corpus = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for dwg, dxf in PAIRS:
            if not os.path.exists(os.path.join(corpus, dwg)):
                print("missing:", dwg)
                return 2
            written, copy = objects(written_doc(tool, corpus, dwg, tmp)), objects(ezdxf.readfile(os.path.join(corpus, dxf)))
            if not copy:
                print("no objects to compare in", dxf)
                return 2
            for handle, groups in copy.items():
                mine = written.get(handle)
                if mine is None or len(mine) != len(groups) or not all(map(same, mine, groups)):
                    print(f"{dwg}: object {handle} differs:\n  written {mine}\n  AutoCAD {groups}")
                    failures += 1
        for dwg, dxf in MATERIAL_PAIRS:
            written = {m.dxf.handle: m for m in written_doc(tool, corpus, dwg, tmp).objects if m.dxftype() == "MATERIAL"}
            copy = [m for m in ezdxf.readfile(os.path.join(corpus, dxf)).objects if m.dxftype() == "MATERIAL"]
            if not copy:
                print("no materials in", dxf)
                return 2
            for m in copy:
                mine = written.get(m.dxf.handle)
                differs = ["missing"] if mine is None else material_differences(mine, m)
                if differs:
                    print(f"{dwg}: material {m.dxf.handle} differs in {differs}")
                    failures += 1
        for dwg, dxf, kind in PRESETS:
            grouped = lambda doc: [[(t.code, t.value) for sub in o.xtags.subclasses[1:] for t in sub]
                                   for o in doc.objects if o.dxftype() == kind]
            written, copy = grouped(written_doc(tool, corpus, dwg, tmp)), grouped(ezdxf.readfile(os.path.join(corpus, dxf)))
            if not written or not copy:
                print("no", kind, "in", dwg, "or", dxf)
                return 2
            for groups in written:
                if not any(len(groups) == len(c) and all(map(same, groups, c)) for c in copy):
                    print(f"{dwg}: {kind} {groups} is none of AutoCAD's")
                    failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
