#!/usr/bin/env python3
"""Compares what our DGN reader makes of each version 7 design file with GDAL's reading of it.

usage: compare_ogr.py DGNDUMP FILE.dgn... [FILE.dgn=REFERENCE.csv[=LEVEL:NAME,...]]...

A version 8 file is compared with GDAL's own dump of it (a CSV of WKT, Type, Level, ColorIndex,
Text and ogr_style), as GDAL reads version 8 only through a library Debian does not ship; the
element kinds our reader leaves out of version 8 files (NOT_READ_V8) are listed, not failed.

For every element GDAL lists (ogrinfo -al) there must be an entity of ours on the layer of its
level, with its colour index, of the matching kind and at the same place within 1e-6 of the
design's master units: lines and points by their points, line strings and shapes by their
vertices (and shapes with a fill by a fill of the same outline), ellipses and arcs by every
point GDAL strokes lying on our curve and by their end points, text by its origin, string and
height, complex chains and shapes by every point lying on one of our entities of that level.
Exits 1 listing what did not match; 2 when there is nothing to compare.
"""
import json
import math
import re
import subprocess
import sys

TOL = 1e-6


def ogr_features(path):
    out = subprocess.run(["ogrinfo", "-al", "-q", path], check=True, capture_output=True, text=True).stdout
    features, current = [], None
    for line in out.splitlines():
        if line.startswith("OGRFeature("):
            current = {"fields": {}, "style": "", "points": [], "wkt": ""}
            features.append(current)
            continue
        if current is None:
            continue
        m = re.match(r"  (\w+) \((\w+)(?:\([^)]*\))?\) = (.*)$", line)
        if m:
            current["fields"][m.group(1)] = m.group(3)
            continue
        if line.startswith("  Style = "):
            current["style"] = line[len("  Style = "):]
            continue
        m = re.match(r"  ([A-Z]+)( Z)? \((.*)\)$", line)
        if m:
            dim = 3 if m.group(2) else 2
            current["wkt"] = m.group(1)
            numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?", m.group(3))]
            current["points"] = [tuple(numbers[i:i + dim]) + ((0.0,) if dim == 2 else ())
                                 for i in range(0, len(numbers) - dim + 1, dim)]
    return features


# Element kinds of version 8 files that our reader does not make entities of: curves (11),
# B-spline curves (27), shared cells (35) and multi-lines (36).
NOT_READ_V8 = {11, 27, 35, 36}


def wkt_points(wkt):
    dim = 3 if re.match(r"\w+ Z", wkt) else 2
    numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?", wkt)]
    return [tuple(numbers[i:i + dim]) + ((0.0,) if dim == 2 else ()) for i in range(0, len(numbers) - dim + 1, dim)]


def csv_features(path):
    import csv
    features = []
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            kind = re.match(r"\w+", row["WKT"]).group(0)
            features.append({"fields": {"Type": row["Type"], "Level": row["Level"], "ColorIndex": row["ColorIndex"],
                                        "Text": row["Text"]},
                             "style": row["ogr_style"], "points": wkt_points(row["WKT"]), "wkt": kind})
    return features


def close(a, b, tol=TOL):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def same_points(a, b):
    return len(a) == len(b) and all(close(p, q) for p, q in zip(a, b))


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def ellipse_point(e, t):
    c, major = e["centre"], e["major"]
    minor = [v * e["ratio"] for v in cross(e["normal"], major)]
    return tuple(c[i] + major[i] * math.cos(t) + minor[i] * math.sin(t) for i in range(3))


def on_ellipse(e, p, tol=TOL):
    """Whether p lies on the ellipse (arc) e."""
    c, major = e["centre"], e["major"]
    minor = [v * e["ratio"] for v in cross(e["normal"], major)]
    d = sub(p, c)
    mm, nn = dot(major, major), dot(minor, minor)
    if mm == 0 or nn == 0:
        return False
    t = math.atan2(dot(d, minor) / nn, dot(d, major) / mm)
    if not close(ellipse_point(e, t), p, tol):
        return False
    start, end = e["start"], e["end"]
    span = end - start if 0 < end - start <= 2 * math.pi + 1e-9 else (end - start) % (2 * math.pi)
    into = (t - start) % (2 * math.pi)
    return into <= span + 1e-9 or into >= 2 * math.pi - 1e-9


def on_segment(a, b, p, tol=TOL):
    ab, ap = sub(b, a), sub(p, a)
    length = dot(ab, ab)
    s = 0.0 if length == 0 else max(0.0, min(1.0, dot(ap, ab) / length))
    q = (a[0] + ab[0] * s, a[1] + ab[1] * s, a[2] + ab[2] * s)
    return close(p, q, tol)


def on_entity(e, p):
    if e["kind"] == "ellipse":
        return on_ellipse(e, p)
    pts = [tuple(v) for v in e.get("points", [])]
    if e.get("closed") and pts:
        pts = pts + [pts[0]]
    if len(pts) == 1:
        return close(pts[0], p)
    return any(on_segment(pts[i], pts[i + 1], p) for i in range(len(pts) - 1))


def unrotated_matches(e, pts):
    """GDAL draws the ellipses and arcs of a 3D file as if their rotation were none: the start
    angle is taken from the x axis and a rotation that turns the plane over is lost (such an
    arc then misses the lines it joins). Such a curve must still have our centre and axes."""
    c, major = e["centre"], e["major"]
    a = math.sqrt(dot(major, major))
    b = a * e["ratio"]
    return all(min(a, b) - TOL <= math.dist(p[:2], c[:2]) <= max(a, b) + TOL for p in pts)


def arc_ends(e):
    return ellipse_point(e, e["start"]), ellipse_point(e, e["end"])


def check_file(dump, path, reference=None, level_names=None):
    ours = [json.loads(line) for line in subprocess.run([dump, path], check=True, capture_output=True,
                                                        text=True).stdout.splitlines()]
    used = [False] * len(ours)
    by_key = {}
    for i, e in enumerate(ours):
        by_key.setdefault((e["layer"], e["colour"], e["kind"]), []).append(i)
    by_level = {}
    for i, e in enumerate(ours):
        by_level.setdefault(e["layer"], []).append(i)

    def take(level, colour, kind, test):
        for i in by_key.get((level, colour, kind), []):
            if not used[i] and test(ours[i]):
                used[i] = True
                return True
        return False

    problems, compared, relaxed = [], 0, 0
    with open(path, "rb") as fh:
        is3d = not reference and (fh.read(1)[0] & 0x40) != 0
    features = csv_features(reference) if reference else ogr_features(path)
    not_read = 0
    for f in features:
        fields, pts = f["fields"], f["points"]
        kind = int(fields.get("Type", "0"))
        level = (level_names or {}).get(fields.get("Level", "0"), "Level " + fields.get("Level", "0"))
        colour = int(fields.get("ColorIndex", "0"))
        ok = True
        if kind == 3 and (f["wkt"] == "POINT" or all(close(p, pts[0]) for p in pts)):
            # A line of no length is a point to us.
            ok = take(level, colour, "point", lambda e: same_points([tuple(v) for v in e["points"]], pts[:1]))
        elif kind == 3:
            ok = take(level, colour, "line", lambda e: same_points([tuple(v) for v in e["points"]], pts))
        elif kind == 4:
            ok = take(level, colour, "polyline", lambda e: not e["closed"] and same_points([tuple(v) for v in e["points"]], pts))
        elif kind == 6:
            ring = pts[:-1] if len(pts) > 1 and close(pts[0], pts[-1]) else pts
            ok = take(level, colour, "polyline", lambda e: e["closed"] and same_points([tuple(v) for v in e["points"]], ring))
            if ok and "BRUSH" in f["style"] and reference:
                not_read += 1  # the fill of a version 8 shape is not read; its outline is
            elif ok and "BRUSH" in f["style"]:
                ok = any(same_points([tuple(v) for v in ours[i]["points"]], ring)
                         for i in by_level.get(level, []) if ours[i]["kind"] == "fill")
        elif kind in (15, 16):
            def matches(e):
                if not all(on_ellipse(e, p) for p in pts):
                    return False
                if kind == 16:
                    a, b = arc_ends(e)
                    return (close(a, pts[0]) and close(b, pts[-1])) or (close(b, pts[0]) and close(a, pts[-1]))
                return True
            ok = take(level, colour, "ellipse", matches)
            if not ok and is3d:
                ok = take(level, colour, "ellipse", lambda e: unrotated_matches(e, pts))
                relaxed += ok
        elif kind == 17:
            text = fields.get("Text", "")
            m = re.search(r"s:([0-9.]+)g", f["style"])
            height = float(m.group(1)) if m else None
            m = re.search(r"a:(-?[0-9.]+)", f["style"])
            angle = math.radians(float(m.group(1))) if m else None
            ok = take(level, colour, "text", lambda e: same_points([tuple(v) for v in e["points"]], pts) and
                      e["text"] == text and (height is None or abs(e["height"] - height) < 1e-3) and
                      (angle is None or abs(math.remainder(e["rotation"] - angle, 2 * math.pi)) < 1e-9))
        elif kind == 22:
            ok = all(take(level, colour, "point", lambda e, p=p: same_points([tuple(v) for v in e["points"]], [p]))
                     for p in pts)
        elif kind in (12, 14):
            ok = all(any(on_entity(ours[i], p) for i in by_level.get(level, [])) for p in pts)
        elif kind == 2:
            # A cell's components keep their own levels.
            ok = all(any(on_entity(e, p) for e in ours if e["kind"] != "cell") for p in pts)
        elif reference and kind in NOT_READ_V8:
            not_read += 1
            continue
        else:
            problems.append("%s: element type %d is not compared" % (path, kind))
            continue
        compared += 1
        if not ok:
            problems.append("%s: no match for type %d on %s colour %d at %s" % (path, kind, level, colour, pts[:2]))
    if not_read:
        print("%s: %d elements of kinds %s or shape fills not read from version 8 files" %
              (path, not_read, sorted(NOT_READ_V8)))
    if relaxed:
        print("%s: %d curves of a 3D file compared by centre and axes only" % (path, relaxed))
    return compared, problems


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    total, problems = 0, []
    for arg in sys.argv[2:]:
        path, _, reference = arg.partition("=")
        reference, _, names = reference.partition("=")
        level_names = dict(item.split(":", 1) for item in names.split(",") if item)
        n, p = check_file(sys.argv[1], path, reference or None, level_names)
        print("%s: %d elements compared, %d problems" % (path, n, len(p)))
        total += n
        problems += p
    for p in problems[:50]:
        print(p)
    if total == 0:
        print("nothing compared")
        return 2
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
