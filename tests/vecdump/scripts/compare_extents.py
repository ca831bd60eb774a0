#!/usr/bin/env python3
"""Compares the model-space extents drawn by qxvecdump with ezdxf.bbox.extents.

Usage: compare_extents.py QXVECDUMP FILE...  Prints one line per file and a summary; exits 1
when fewer than 90% of the files with ezdxf extents agree within 1% of the diagonal.
XLINE and RAY are left out on both sides (qxvecdump draws them only inside a view frame, which
world output does not have), and so are invisible entities and those on layers off or frozen."""
import math
import subprocess
import sys

import ezdxf
from ezdxf import bbox


def ezdxf_extents(path):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    # What a view draws: no entity that is invisible or on a layer that is off or frozen.
    hidden = {l.dxf.name.lower() for l in doc.layers if l.is_off() or l.is_frozen()}
    def drawn(e):
        try:
            invisible = e.dxf.get("invisible", 0)
        except Exception:  # kinds without the attribute
            invisible = 0
        try:
            layer = e.dxf.get("layer", "0").lower()
        except Exception:
            layer = "0"
        return e.dxftype() not in ("XLINE", "RAY") and not invisible and layer not in hidden
    ents = [e for e in msp if drawn(e)]
    box = bbox.extents(ents, fast=False)
    if not box.has_data:
        return None
    return (box.extmin.x, box.extmin.y), (box.extmax.x, box.extmax.y)


def ours(tool, path):
    out = subprocess.run([tool, "--count", path], capture_output=True, text=True, timeout=120).stdout
    for line in out.splitlines():
        if line.startswith("extents ") and "none" not in line:
            a, b = line[8:].split(") (")
            p = [float(v) for v in a.strip("()").split(",")]
            q = [float(v) for v in b.strip("()").split(",")]
            return (p[0], p[1]), (q[0], q[1])
    return None


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    good = total = 0
    for f in files:
        try:
            ref = ezdxf_extents(f)
        except Exception as e:  # ezdxf cannot read it: not counted
            print(f"SKIP {f}: ezdxf: {e}")
            continue
        if ref is None:
            print(f"SKIP {f}: ezdxf gives no extents")
            continue
        total += 1
        got = ours(tool, f)
        diag = math.hypot(ref[1][0] - ref[0][0], ref[1][1] - ref[0][1]) or 1.0
        if got is None:
            print(f"DIFF {f}: no extents drawn; ezdxf {ref}")
            continue
        err = max(abs(got[i][k] - ref[i][k]) for i in range(2) for k in range(2)) / diag
        ok = err <= 0.01
        good += ok
        print(f"{'OK  ' if ok else 'DIFF'} {f}: {err * 100:.3f}% ours {got} ezdxf {ref}")
    print(f"agree {good} of {total}")
    return 0 if total == 0 or good >= 0.9 * total else 1


if __name__ == "__main__":
    sys.exit(main())
