#!/usr/bin/python3
"""Every corpus DWG from R13 on, written as DXF by qx2023, loads and draws in ezdxf.

For each DWG whose version string is AC1012 (R13) or later, qx2023 writes it as DXF
(-F=DXF); in a child process ezdxf reads that DXF with its strict loader and its drawing
add-on draws model space and every paper-space layout through the matplotlib backend.
A drawing fails when qx2023 writes no DXF, when ezdxf raises while reading or drawing, or
when ezdxf logs an error; ezdxf's warnings are printed but do not fail the drawing.
Exit code: 0 all drawn (but those KNOWN names), 1 some failed, 77 when ezdxf or matplotlib is
missing.
"""
import glob
import logging
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_pictures as cp  # noqa: E402


# Drawings whose DXF ezdxf cannot draw yet, each with the reason; they are checked and printed
# ("known") but do not fail. Take a name out once it draws.
KNOWN = {}


def draw_child(dxf):
    """Child mode: read and draw the DXF; print the problems, exit 1 on an error."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import ezdxf
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    records = []

    class Keep(logging.Handler):
        def emit(self, record):
            records.append(record)

    logging.getLogger("ezdxf").addHandler(Keep(level=logging.WARNING))
    doc = ezdxf.readfile(dxf)
    ctx = RenderContext(doc)
    for layout in [doc.modelspace()] + [doc.layout(n) for n in doc.layout_names_in_taborder() if n != "Model"]:
        fig = plt.figure()
        ax = fig.add_axes([0, 0, 1, 1])
        ctx.set_current_layout(layout)
        Frontend(ctx, MatplotlibBackend(ax)).draw_layout(layout, finalize=True)
        plt.close(fig)
    errors = [r for r in records if r.levelno >= logging.ERROR]
    for r in records:
        print("%s: %s" % (r.levelname, r.getMessage()))
    return 1 if errors else 0


def dxf_version(path):
    with open(path, "rb") as f:
        return f.read(6).decode("ascii", "replace")


def from_r13(path):
    v = dxf_version(path)
    return v.startswith("AC") and v[2:].isdigit() and int(v[2:]) >= 1012


def check_one(qx2023, dwg):
    work = tempfile.mkdtemp(prefix="qxez")
    try:
        out = os.path.join(work, "out.dxf")
        run = subprocess.run([qx2023, os.path.abspath(dwg), out, "-F=DXF"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        if not os.path.exists(out):
            tail = run.stdout.decode("utf-8", "replace").strip().splitlines()[-1:]
            return False, "no DXF written (exit %d, %s)" % (run.returncode, tail[0] if tail else "no output")
        child = subprocess.run([sys.executable, os.path.abspath(__file__), "--draw", out],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
        said = child.stdout.decode("utf-8", "replace").strip()
        if child.returncode != 0:
            err = child.stderr.decode("utf-8", "replace").strip().splitlines()[-1:]
            return False, "; ".join([x for x in [said.replace("\n", "; ")] + err if x])
        return True, said.replace("\n", "; ")
    except subprocess.TimeoutExpired as e:
        return False, "timed out: %s" % os.path.basename(str(e.cmd[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--draw":
        return draw_child(sys.argv[2])
    args = cp.corpus_arguments(__doc__.splitlines()[0], pictures=False, chromium=False).parse_args()
    missing = cp.check_tools(args, modules=("matplotlib", "ezdxf.addons.drawing.matplotlib"))
    if missing:
        return missing
    dwgs = [p for p in sorted(glob.glob(os.path.join(args.corpus, "dwg", "*.dwg"))) if from_r13(p)]
    if args.only:
        dwgs = [p for p in dwgs if os.path.basename(p) in args.only]
    if not dwgs:
        print("FAIL: no DWG from R13 on in %s" % args.corpus)
        return 1
    results = cp.for_each(args.jobs, lambda p: (os.path.basename(p),) + check_one(args.qx2023, p), dwgs)
    failed = known = 0
    for name, ok, said in results:
        tag = "ok  "
        if not ok and name in KNOWN:
            tag = "known"
            known += 1
            said += "; " + KNOWN[name]
        elif not ok:
            tag = "FAIL"
            failed += 1
        print("%-4s %-42s %s %s" % (tag, name, dxf_version(os.path.join(args.corpus, "dwg", name)), said))
    print("summary: %d drawn, %d known, %d failed" % (len(results) - failed - known, known, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
