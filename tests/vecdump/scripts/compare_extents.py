#!/usr/bin/env python3
"""Compares the model-space extents drawn by qxvecdump with ezdxf.bbox.extents.

Usage: compare_extents.py QXVECDUMP FILE|FOLDER...  Prints one line per file and a summary; exits 1
when fewer than 90% of the files with ezdxf extents agree within 1% of the diagonal, 2 when there
is nothing to compare (a missing file or folder, no drawing with ezdxf extents) or no ezdxf.

With matplotlib ezdxf measures text with a font's own advance widths, but still guesses in
places. Two of its guesses are set right before measuring, since the drawing says otherwise:
a face matplotlib lacks (Arial, Times New Roman, Courier New) would be measured with DejaVu
Sans, as matplotlib knows nothing of fontconfig's metric-compatible stand-ins, so those faces are
given their Liberation twins (what our output and the browser use); and a text without a style
(group 7) is given STANDARD, the DXF default, where ezdxf takes its own "txt". Others stay:
every SHX font is measured with DejaVu Sans; MText is measured on its plain text at the entity's
height (inline heights, widths and stacks left out) and, without a reference width, broken at
every blank; a vertical style's text is measured as horizontal text; a caret of MText followed
by any character is decoded ("^a" becomes "!"). The pass mark counts every file with ezdxf
extents. Where the whole extents differ, the file is compared again with texts, attributes and
attribute definitions left out on both sides; agreeing then ("TEXT" lines) says the difference
lies in the text measures. A drawing of texts alone has no such second measure ("GUESS").
XLINE and RAY are left out on both sides (qxvecdump draws them only inside a view frame, which
world output does not have), and so are invisible entities and those on layers off or frozen.
Regions, solids and bodies are measured by ezdxf's own reader of their modeller data (its
extents leave them out); those it cannot read stay out on its side."""
import glob
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
try:
    import ezdxf
    from ezdxf import bbox
    from ezdxf_reference import ACIS_KINDS, acis_edges, give_default_style, use_metric_twins
except ImportError as exc:  # scripts/install-deps.sh installs it: a missing reader is a failure
    print(f"FAIL: this python3 has no ezdxf (Debian: python3-ezdxf): {exc}")
    sys.exit(2)


TEXT_KINDS = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF"}

def ezdxf_extents(path, without_text=False):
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
    give_default_style(doc)
    if without_text:
        from ezdxf import disassemble
        box = bbox.BoundingBox()
        flat = disassemble.recursive_decompose(e for e in ents if e.dxftype() not in TEXT_KINDS)
        for prim in disassemble.to_primitives(e for e in flat if e.dxftype() not in TEXT_KINDS):
            box.extend(prim.vertices())
    else:
        box = bbox.extents(ents, fast=False)
    # ezdxf's extents leave regions, solids and bodies out; its own reader of their modeller data
    # gives their edges where it can read it.
    box.extend(p for e in ents if e.dxftype() in ACIS_KINDS for edge in acis_edges(e) for p in edge)
    if not box.has_data:
        return None
    return (box.extmin.x, box.extmin.y), (box.extmax.x, box.extmax.y)


def ours(tool, path, without_text=False):
    # fontconfig keeps its caches for the life of the process; a sanitizer build reports them.
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    env = dict(os.environ)
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(root, "lsan.supp") + ":print_suppressions=0")
    args = [tool, "--count"] + (["--without-text"] if without_text else []) + [path]
    out = subprocess.run(args, capture_output=True, text=True, timeout=300, env=env).stdout
    for line in out.splitlines():
        if line.startswith("extents ") and "none" not in line:
            a, b = line[8:].split(") (")
            p = [float(v) for v in a.strip("()").split(",")]
            q = [float(v) for v in b.strip("()").split(",")]
            return (p[0], p[1]), (q[0], q[1])
    return None


def error(got, ref):
    diag = math.hypot(ref[1][0] - ref[0][0], ref[1][1] - ref[0][1]) or 1.0
    return max(abs(got[i][k] - ref[i][k]) for i in range(2) for k in range(2)) / diag


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    use_metric_twins()
    tool, files = sys.argv[1], []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            files += sorted(glob.glob(os.path.join(arg, "*.dxf")))
        elif os.path.isfile(arg):
            files.append(arg)
        else:
            print(f"FAIL {arg}: no such file or folder")
            return 2
    if not files:
        print("FAIL: no drawings to compare")
        return 2
    good = total = whole = guessed = 0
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
        if got is None:
            print(f"DIFF {f}: no extents drawn; ezdxf {ref}")
            continue
        err = error(got, ref)
        if err <= 0.01:
            good += 1
            whole += 1
            print(f"OK   {f}: {err * 100:.3f}% ours {got} ezdxf {ref}")
            continue
        ref2, got2 = ezdxf_extents(f, True), ours(tool, f, True)
        if ref2 is None and got2 is None:
            total -= 1
            guessed += 1
            print(f"GUESS {f}: texts alone, {err * 100:.3f}%; ours {got} ezdxf {ref}")
            continue
        err2 = error(got2, ref2) if ref2 and got2 else None
        if err2 is not None and err2 <= 0.01:
            good += 1
            print(f"TEXT {f}: {err * 100:.3f}% with texts, {err2 * 100:.3f}% without; ours {got} ezdxf {ref}")
            continue
        print(f"DIFF {f}: {err * 100:.3f}% ours {got} ezdxf {ref}")
    print(f"agree {whole} of {total + guessed} with texts; {good} of {total} where texts alone differ, "
          f"{guessed} drawings of texts alone not counted")
    if total + guessed == 0:
        print("FAIL: ezdxf gave extents for none of the drawings: nothing was compared")
        return 2
    return 0 if whole >= 0.9 * (total + guessed) else 1


if __name__ == "__main__":
    sys.exit(main())
