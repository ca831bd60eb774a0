#!/usr/bin/python3
"""Compare our SVG of each corpus drawing with ezdxf's own picture of the same drawing.

Each corpus DXF (and each DWG whose DXF twin is in the corpus) is converted with
qx2023 -F=SVG in model space and rendered by headless Chromium; the DXF's model space
is drawn by ezdxf's drawing add-on (matplotlib), with the font corrections of
tests/ezdxf_reference.py (Arial drawn with its metric twin, a text without a style in STANDARD). Both pictures become ink masks,
are cropped to their ink, fitted into one square and compared with a small dilation:

    score = (|A & dil(B)| + |B & dil(A)|) / (|A| + |B|)

XLINE and RAY are infinite: we draw them to the edges of the view, ezdxf as short pieces, so
either would set the ink box alone. A DXF that has them is compared through a copy without them
(written by ezdxf, read by both sides). A DWG is compared as it is.
A person should look at the pictures (--pictures DIR keeps them, side by side).
Exit code is 0 whatever the scores (FAIL lines tell), 77 when a tool is missing.
"""
import argparse
import concurrent.futures
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

SKIP = 77
SHOT = 1600      # browser and ezdxf pictures are this many pixels on a side
SQUARE = 400     # the comparison square
DILATE = 2       # pixels
MIN_SCORE = 0.6
MIN_MEDIAN = 0.8


def ezdxf_render(dxf, png):
    """Child mode: draw the DXF's model space to png (own process so a hang can be timed out)."""
    import matplotlib
    matplotlib.use("Agg")
    import ezdxf
    from ezdxf import recover
    from ezdxf.addons.drawing.matplotlib import qsave
    with open(dxf, "rb") as f:
        binary = f.read(22).startswith(b"AutoCAD Binary DXF")
    # The recover loader reads only text DXF; binary files go through the plain loader.
    doc = ezdxf.readfile(dxf) if binary else recover.readfile(dxf)[0]
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    from ezdxf_reference import draw_acis_edges, give_default_style, use_metric_twins
    use_metric_twins()
    give_default_style(doc)
    draw_acis_edges(doc)
    qsave(doc.modelspace(), png, bg="#FFFFFF", size_inches=(10, 10), dpi=SHOT // 10)
    return 0


def strip_infinite_lines(dxf, out):
    """Child mode: copy the DXF without its model-space XLINE and RAY; exit 3 when it has none."""
    import ezdxf
    from ezdxf import recover
    with open(dxf, "rb") as f:
        binary = f.read(22).startswith(b"AutoCAD Binary DXF")
    doc = ezdxf.readfile(dxf) if binary else recover.readfile(dxf)[0]
    msp = doc.modelspace()
    lines = [e for e in msp if e.dxftype() in ("XLINE", "RAY")]
    if not lines:
        return 3
    for e in lines:
        msp.delete_entity(e)
    doc.saveas(out)
    return 0


# DWGs whose DXF twin is not the file of the same name: libredwg_example_2018_binary.dxf is an
# earlier, partial save of the drawing (it ends at handle 258 and lacks the "bloko" insert 756 that
# every DWG save holds); the R12 file is AutoCAD's export of the whole drawing.
TWINS = {"libredwg_example_2018.dwg": "libredwg_example_r12.dxf"}


def find_pairs(corpus):
    """(name, drawing, dxf) for every DXF and every DWG that has a DXF twin."""
    dxf_dir = os.path.join(corpus, "dxf")
    dwg_dir = os.path.join(corpus, "dwg")
    dxfs = sorted(glob.glob(os.path.join(dxf_dir, "*.dxf")))
    pairs = [(os.path.basename(p), p, p) for p in dxfs]
    by_stem = {os.path.splitext(os.path.basename(p))[0]: p for p in dxfs}
    for dwg in sorted(glob.glob(os.path.join(dwg_dir, "*.dwg"))):
        stem = os.path.splitext(os.path.basename(dwg))[0]
        twin = TWINS.get(os.path.basename(dwg))
        if twin:
            pairs.append((os.path.basename(dwg), dwg, os.path.join(dxf_dir, twin)))
            continue
        for cand in (stem, stem + "_ascii", stem + "_binary"):
            if cand in by_stem:
                pairs.append((os.path.basename(dwg), dwg, by_stem[cand]))
                break
    return pairs


def chromium_shot(chromium, svg, png, work):
    page = os.path.join(work, "page.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><body style="margin:0;background:#fff">'
                '<img src="file://%s" style="width:%dpx;height:%dpx;object-fit:contain;display:block">'
                '</body></html>' % (svg, SHOT, SHOT))
    profile = tempfile.mkdtemp(dir=work, prefix="profile")
    cmd = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--hide-scrollbars", "--user-data-dir=" + profile, "--screenshot=" + png,
           "--window-size=%d,%d" % (SHOT, SHOT)]
    if os.geteuid() == 0:
        cmd.append("--no-sandbox")
    cmd.append("file://" + page)
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return os.path.exists(png)


def ink_mask(png):
    import numpy as np
    import matplotlib.image as mpimg
    img = mpimg.imread(png)
    if img.dtype != np.float32 and img.dtype != np.float64:
        img = img.astype(np.float32) / 255.0
    rgb = img[..., :3] if img.ndim == 3 else np.stack([img] * 3, axis=-1)
    if img.ndim == 3 and img.shape[2] == 4:      # transparent pixels are background
        rgb = rgb * img[..., 3:4] + (1.0 - img[..., 3:4])
    return (1.0 - rgb.min(axis=2)) > 0.12


def fit_square(mask, n):
    """Crop to the ink and fit into an n x n square keeping aspect; any ink in a cell marks it."""
    import numpy as np
    out = np.zeros((n, n), dtype=bool)
    ys, xs = np.nonzero(mask)
    if len(ys) == 0:
        return out
    y0, x0 = ys.min(), xs.min()
    h, w = ys.max() - y0 + 1, xs.max() - x0 + 1
    scale = (n - 1) / max(h - 1, w - 1, 1)
    oy = (n - 1 - (h - 1) * scale) / 2.0
    ox = (n - 1 - (w - 1) * scale) / 2.0
    ty = np.clip(np.rint((ys - y0) * scale + oy).astype(int), 0, n - 1)
    tx = np.clip(np.rint((xs - x0) * scale + ox).astype(int), 0, n - 1)
    out[ty, tx] = True
    return out


def dilate(mask, r):
    import numpy as np
    out = mask.copy()
    h, w = mask.shape
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dy * dy + dx * dx > r * r:
                continue
            src = mask[max(0, -dy):h - max(0, dy), max(0, -dx):w - max(0, dx)]
            out[max(0, dy):h - max(0, -dy), max(0, dx):w - max(0, -dx)] |= src
    return out


def score(a, b):
    na, nb = int(a.sum()), int(b.sum())
    if na + nb == 0:
        return 1.0
    agree = int((a & dilate(b, DILATE)).sum()) + int((b & dilate(a, DILATE)).sum())
    return agree / (na + nb)


def save_side_by_side(a, b, png):
    """ours | ezdxf | overlay (red: only ours, blue: only ezdxf, black: both)."""
    import numpy as np
    import matplotlib.image as mpimg
    n = a.shape[0]
    da, db = dilate(a, DILATE), dilate(b, DILATE)
    white = np.ones((n, n, 3))
    left, mid, ov = white.copy(), white.copy(), white.copy()
    left[a] = 0
    mid[b] = 0
    ov[a & ~db] = (1, 0, 0)
    ov[b & ~da] = (0, 0, 1)
    ov[(a & db) | (b & da)] = 0
    sep = np.full((n, 4, 3), 0.6)
    mpimg.imsave(png, np.concatenate([left, sep, mid, sep, ov], axis=1))


def compare_one(args, name, drawing, dxf, pictures):
    work = tempfile.mkdtemp(prefix="qxrc")
    try:
        note = ""
        if drawing == dxf:
            stripped = os.path.join(work, "no_xlines.dxf")
            cut = subprocess.run([sys.executable, os.path.abspath(__file__), "--strip-lines", dxf, stripped],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            if cut.returncode == 0 and os.path.exists(stripped):
                drawing = dxf = stripped
                note = "(XLINE/RAY left out)"
        svg = os.path.join(work, "out.svg")
        run = subprocess.run([args.qx2023, os.path.abspath(drawing), svg, "-F=SVG", "-MODEL"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        svgs = sorted(glob.glob(os.path.join(work, "*.svg")), key=os.path.getsize, reverse=True)
        if not svgs:
            tail = run.stdout.decode("utf-8", "replace").strip().splitlines()[-1:]
            return name, None, "no SVG written (%s)" % (tail[0] if tail else "no output")
        ours_png = os.path.join(work, "ours.png")
        ref_png = os.path.join(work, "ezdxf.png")
        if not chromium_shot(args.chromium, svgs[0], ours_png, work):
            return name, None, "chromium wrote no picture"
        ref = subprocess.run([sys.executable, os.path.abspath(__file__), "--ezdxf-render", dxf, ref_png],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        if ref.returncode != 0 or not os.path.exists(ref_png):
            err = ref.stderr.decode("utf-8", "replace").strip().splitlines()[-1:]
            return name, None, "ezdxf drew nothing (%s)" % (err[0] if err else "?")
        a = fit_square(ink_mask(ours_png), SQUARE)
        b = fit_square(ink_mask(ref_png), SQUARE)
        if not a.any():
            note = "our picture is empty"
        elif not b.any():
            note = "ezdxf picture is empty"
        s = score(a, b)
        if pictures:
            stem = os.path.join(pictures, name.replace(".", "_"))
            shutil.copy(ours_png, stem + "_ours.png")
            shutil.copy(ref_png, stem + "_ezdxf.png")
            save_side_by_side(a, b, stem + "_compare.png")
        return name, s, note
    except subprocess.TimeoutExpired as e:
        return name, None, "timed out: %s" % os.path.basename(str(e.cmd[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--ezdxf-render":
        return ezdxf_render(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 4 and sys.argv[1] == "--strip-lines":
        return strip_infinite_lines(sys.argv[2], sys.argv[3])
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("qx2023")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--pictures", help="keep the pictures in this folder")
    ap.add_argument("--only", action="append", default=[], help="drawing file names to compare (repeatable)")
    ap.add_argument("--chromium", default=shutil.which("chromium") or shutil.which("chromium-browser"))
    ap.add_argument("-j", "--jobs", type=int, default=4)
    args = ap.parse_args()
    try:
        import numpy  # noqa: F401
        import matplotlib  # noqa: F401
        import ezdxf.addons.drawing  # noqa: F401
    except ImportError as e:
        print("SKIP: %s" % e)
        return SKIP
    if not args.chromium:
        print("SKIP: chromium not found")
        return SKIP
    if not os.path.exists(args.qx2023):
        print("SKIP: %s not found" % args.qx2023)
        return SKIP
    pairs = find_pairs(args.corpus)
    if args.only:
        pairs = [p for p in pairs if p[0] in args.only]
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda p: compare_one(args, p[0], p[1], p[2], args.pictures), pairs))
    scores = []
    for name, s, note in results:
        if s is None:
            print("NOSCORE %-45s %s" % (name, note))
            continue
        scores.append(s)
        tag = "FAIL" if s < MIN_SCORE else "ok  "
        print("%s %-45s %.3f %s" % (tag, name, s, note))
    if scores:
        med = statistics.median(scores)
        print("summary: %d scored, %d not scored, min %.3f, median %.3f"
              % (len(scores), len(results) - len(scores), min(scores), med))
        if med < MIN_MEDIAN:
            print("FAIL: median %.3f below %.1f" % (med, MIN_MEDIAN))
    return 0


if __name__ == "__main__":
    sys.exit(main())
