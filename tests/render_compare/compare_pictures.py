#!/usr/bin/python3
"""Compare our SVG of each corpus drawing with ezdxf's own picture of the same drawing.

Each corpus DXF and each corpus DWG is converted with qx2023 -F=SVG in model space and
rendered by headless Chromium as the viewer shows it: in a copy of the SVG the line-weight
scale (--brvLineWeightScale) is set so that the thinnest line is one screen pixel of the
picture. The reference is ezdxf's drawing add-on (matplotlib) of the DXF: the drawing itself,
a DWG's DXF twin in the corpus, or, for a DWG without a twin, the DXF that qx2023 writes of it.
ezdxf draws with the font corrections of tests/ezdxf_reference.py (Arial drawn with its metric
twin, a text without a style in STANDARD). Both pictures become ink masks (faint anti-aliased
pixels count as ink), each ink pixel sorted into a colour family (dark, red, yellow, green,
cyan, blue, magenta) by the hue of the colour it was drawn with; the masks are cropped to their
ink, fitted into one square and compared with a small dilation:

    score  = (|A & dil(B)| + |B & dil(A)|) / (|A| + |B|)
    colour = the same sums taken family by family: ink agrees only with ink of its own family

XLINE and RAY are infinite: we draw them to the edges of the view, ezdxf as short pieces, so
either would set the ink box alone; ezdxf 0.18 draws no OLE frame (we draw its picture). A DXF
that has any of them is compared through a copy without them (written by ezdxf, read by both
sides); so is a DWG compared through our own DXF.
A drawing whose reference picture is empty (ezdxf drew nothing) is skipped and said so.
A person should look at the pictures (--pictures DIR keeps them, side by side).

With --road png the raster road is compared instead: each corpus DXF converted with -F=PNG in
model space on a SHOT x SHOT page, the picture as written, against the same reference; its
mark is the median (MIN_MEDIAN_PNG), the drawings' own scores are printed.

Exit code 0 when every drawing holds its marks, 1 when one does not (a score below MIN_SCORE
that EXCEPTIONS does not name, a colour figure below its mark, a median below MIN_MEDIAN, or a
drawing that could not be compared), 77 when a tool is missing (the install script installs every
one, so the test fails then like on any other fault; the message names the tool).
"""
import argparse
import concurrent.futures
import glob
import importlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

MISSING_TOOL = 77
SHOT = 1600      # browser and ezdxf pictures are this many pixels on a side
SQUARE = 400     # the comparison square
DILATE = 2       # pixels
INK = 0.03       # darkness from which a pixel is ink: anti-aliased hairlines are faint
MIN_SCORE = 0.8
MIN_MEDIAN = 0.95
MIN_MEDIAN_PNG = 0.9
FAMILIES = ("dark", "red", "yellow", "green", "cyan", "blue", "magenta")

# Drawings whose colour figure must reach the mark (their colours are what they test).
COLOUR_MARKS = {
    "ezdxf_colors.dxf": 0.95,
    "ezdxf_multi_insert_with_attribs.dxf": 0.95,
}

# Drawings that may score below MIN_SCORE (or not be compared), each with the reason. They are
# still compared and printed ("known"), and count in the median; take a name out once its
# picture agrees.
EXCEPTIONS = {
    # Where the whole-drawing picture cannot tell.
    "ezdxf_viewport_frozen_layers.dxf": "three texts of 35 and 18 units are all the ink; our texts are 5.6% "
                                        "wider (the text writer's width factor over 0.9) and set lower than "
                                        "ezdxf's, so their strokes miss each other",
}


def corpus_arguments(description, pictures=True, only=True, chromium=True, jobs=True):
    """The command line the corpus checks share: qx2023 and --corpus, with the options asked for."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("qx2023")
    ap.add_argument("--corpus", default="../shared/corpus")
    if pictures:
        ap.add_argument("--pictures", help="keep the pictures in this folder")
    if only:
        ap.add_argument("--only", action="append", default=[], help="drawing file names (repeatable)")
    if chromium:
        ap.add_argument("--chromium", default=shutil.which("chromium") or shutil.which("chromium-browser"))
    if jobs:
        ap.add_argument("-j", "--jobs", type=int, default=4)
    return ap


def missing_tool(what):
    print("MISSING TOOL: %s (scripts/install-deps.sh installs it)" % what)
    return MISSING_TOOL


def check_tools(args=None, modules=(), programs=(), chromium=False):
    """MISSING_TOOL, said, when a Python module, a program, chromium or qx2023 is missing; else None."""
    for module in modules:
        try:
            importlib.import_module(module)
        except ImportError as e:
            return missing_tool(str(e))
    for program in programs:
        if not shutil.which(program):
            return missing_tool("%s not found" % program)
    if chromium and not args.chromium:
        return missing_tool("chromium not found")
    if args is not None and not os.path.exists(args.qx2023):
        print("MISSING PROGRAM: %s not found (build it first)" % args.qx2023)
        return MISSING_TOOL
    return None


def corpus_drawings(corpus, only=()):
    """The corpus DWGs and DXFs, sorted by path; with names, only those."""
    found = sorted(glob.glob(os.path.join(corpus, "dwg", "*.dwg")) + glob.glob(os.path.join(corpus, "dxf", "*.dxf")))
    return [d for d in found if os.path.basename(d) in only] if only else found


def for_each(jobs, check, items):
    """check(item) for every item, on `jobs` threads, the results in the items' order."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        return list(pool.map(check, items))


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


# Kinds that the two sides cannot agree on (see the notes above): left out of both.
LEFT_OUT = ("XLINE", "RAY", "OLE2FRAME", "OLEFRAME")


def strip_infinite_lines(dxf, out):
    """Child mode: copy the DXF without its model-space entities of the LEFT_OUT kinds; exit 3
    when it has none."""
    import ezdxf
    from ezdxf import recover
    with open(dxf, "rb") as f:
        binary = f.read(22).startswith(b"AutoCAD Binary DXF")
    doc = ezdxf.readfile(dxf) if binary else recover.readfile(dxf)[0]
    msp = doc.modelspace()
    lines = [e for e in msp if e.dxftype() in LEFT_OUT]
    if not lines:
        return 3
    for e in lines:
        msp.delete_entity(e)
    doc.saveas(out)
    return 0


# DWGs whose DXF twin is not the file of the same name (None: compared through our own DXF).
# libredwg_example_2018_binary.dxf is an earlier, partial save of the drawing (it ends at handle
# 258 and lacks the "bloko" insert 756 that every DWG save holds), and the R12 export of it
# (libredwg_example_r12.dxf) has turned the XLINE and the RAY into lines, which no copy can
# leave out; so the DWG is compared through the DXF that we write of it.
TWINS = {"libredwg_example_2018.dwg": None}


def find_pairs(corpus):
    """(name, drawing, reference DXF) for every corpus DXF and DWG; the reference of a DWG
    without a DXF twin is None (ezdxf then draws the DXF that we write of it)."""
    dxf_dir = os.path.join(corpus, "dxf")
    dwg_dir = os.path.join(corpus, "dwg")
    dxfs = sorted(glob.glob(os.path.join(dxf_dir, "*.dxf")))
    pairs = [(os.path.basename(p), p, p) for p in dxfs]
    by_stem = {os.path.splitext(os.path.basename(p))[0]: p for p in dxfs}
    for dwg in sorted(glob.glob(os.path.join(dwg_dir, "*.dwg"))):
        stem = os.path.splitext(os.path.basename(dwg))[0]
        if os.path.basename(dwg) in TWINS:
            twin = TWINS[os.path.basename(dwg)]
            pairs.append((os.path.basename(dwg), dwg, os.path.join(dxf_dir, twin) if twin else None))
            continue
        found = [by_stem[c] for c in (stem, stem + "_ascii", stem + "_binary") if c in by_stem]
        pairs.append((os.path.basename(dwg), dwg, found[0] if found else None))
    return pairs


def viewer_copy(svg, out):
    """Copy of our SVG with the line-weight scale that makes its thinnest line one pixel of the
    SHOT x SHOT picture (the browser fits the root's width x height into it, and the view box
    into that with "meet"). The thinnest line is the thinnest of the width classes that the
    drawing's elements use. Returns the scale, or None when the file has no scale to set."""
    import re
    with open(svg, "r", encoding="utf-8", errors="replace") as f:
        text = f.read()
    end = text.find("]]></style>")
    head = text[:end if end > 0 else 20000]
    root = re.search(r"<svg\b[^>]*>", head, re.S)
    if not root or "--brvLineWeightScale" not in head:
        return None

    def attr(name):
        m = re.search(r'\b%s="([^"]*)"' % name, root.group(0))
        return m.group(1) if m else None

    def number(pattern):
        m = re.search(pattern, head)
        return float(m.group(1)) if m else None

    try:
        vb = [float(v) for v in attr("viewBox").replace(",", " ").split()]
        w = float(re.match(r"[-+0-9.eE]+", attr("width")).group(0))
        h = float(re.match(r"[-+0-9.eE]+", attr("height")).group(0))
    except (AttributeError, ValueError, TypeError):
        return None
    if len(vb) != 4 or min(vb[2], vb[3], w, h) <= 0:
        return None
    px_per_unit = SHOT / max(w, h) * min(w / vb[2], h / vb[3])
    min_line = number(r"--brvMinLineWidth:\s*([-+0-9.eE]+)") or 0.0
    min_fixed = number(r"--brvMinFixedLineWidth:\s*([-+0-9.eE]+)") or 0.0
    # Width of each class at a scale of 1, from its rule in the style sheet.
    widths = {}
    for name, value in re.findall(r"\.([A-Za-z0-9_]+)\s*\{\s*stroke-width:\s*([^;]+);", head):
        base = min_line if "brvCalcMinLineWeight" in value else min_fixed if "brvCalcFixedLineWidth" in value else None
        if base is None:
            continue
        factor = re.search(r"\*\s*([0-9.eE+-]+)\s*\)", value)
        widths[name] = base * (float(factor.group(1)) if factor else 1.0)
    used = set()
    for classes in re.findall(r'class="([^"]*)"', text[len(head):]):
        used.update(classes.split())
    thinnest = [widths[c] for c in used if c in widths and widths[c] > 0]
    if not thinnest:
        thinnest = [min_line] if min_line > 0 else []
    if not thinnest:
        return None
    scale = 1.0 / (px_per_unit * min(thinnest))
    text = re.sub(r"(--brvLineWeightScale:\s*)[^;]*;", lambda m: "%s%.6g;" % (m.group(1), scale), text, count=1)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return scale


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


def ink_families(png):
    """Per colour family, the mask of the picture's ink (FAMILIES order, one plane each).

    Drawn on white, a pixel is p = a * c + (1 - a) for the colour c drawn at coverage a; with a
    taken as the pixel's darkest channel, c = 1 - (1 - p) / a has a zero channel and its hue
    and saturation are the drawn colour's, faint or not. Weak saturation is dark ink (black,
    greys); the rest falls into six hue sectors centred on red, yellow, green, cyan, blue and
    magenta."""
    import numpy as np
    import matplotlib.image as mpimg
    from matplotlib.colors import rgb_to_hsv
    img = mpimg.imread(png)
    if img.dtype != np.float32 and img.dtype != np.float64:
        img = img.astype(np.float32) / 255.0
    rgb = img[..., :3] if img.ndim == 3 else np.stack([img] * 3, axis=-1)
    if img.ndim == 3 and img.shape[2] == 4:      # transparent pixels are background
        rgb = rgb * img[..., 3:4] + (1.0 - img[..., 3:4])
    dark = 1.0 - rgb
    a = dark.max(axis=2)
    ink = a > INK
    drawn = 1.0 - dark / np.maximum(a, 1e-6)[..., None]
    hsv = rgb_to_hsv(np.clip(drawn, 0.0, 1.0))
    coloured = hsv[..., 1] >= 0.35
    sector = (np.floor(hsv[..., 0] * 6.0 + 0.5).astype(int) % 6) + 1
    planes = np.zeros((len(FAMILIES),) + ink.shape, dtype=bool)
    planes[0] = ink & ~coloured
    for f in range(1, len(FAMILIES)):
        planes[f] = ink & coloured & (sector == f)
    return planes


def fit_square(planes, n):
    """Crop to the ink of all planes and fit into an n x n square keeping aspect; any ink of a
    plane in a cell marks the cell in that plane."""
    import numpy as np
    out = np.zeros((planes.shape[0], n, n), dtype=bool)
    ys, xs = np.nonzero(planes.any(axis=0))
    if len(ys) == 0:
        return out
    y0, x0 = ys.min(), xs.min()
    h, w = ys.max() - y0 + 1, xs.max() - x0 + 1
    scale = (n - 1) / max(h - 1, w - 1, 1)
    oy = (n - 1 - (h - 1) * scale) / 2.0
    ox = (n - 1 - (w - 1) * scale) / 2.0
    for f in range(planes.shape[0]):
        ys, xs = np.nonzero(planes[f])
        ty = np.clip(np.rint((ys - y0) * scale + oy).astype(int), 0, n - 1)
        tx = np.clip(np.rint((xs - x0) * scale + ox).astype(int), 0, n - 1)
        out[f, ty, tx] = True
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


def agreement(pairs):
    """(agreeing ink, all ink) over (A, B) mask pairs."""
    agree = total = 0
    for a, b in pairs:
        total += int(a.sum()) + int(b.sum())
        agree += int((a & dilate(b, DILATE)).sum()) + int((b & dilate(a, DILATE)).sum())
    return agree, total


def scores(a, b):
    """Plain and colour figures of two fitted plane stacks."""
    agree, total = agreement([(a.any(axis=0), b.any(axis=0))])
    plain = agree / total if total else 1.0
    agree, total = agreement(list(zip(a, b)))
    colour = agree / total if total else 1.0
    return plain, colour


# Colours of the families in the pictures kept with --pictures.
SHOW = ((0, 0, 0), (0.9, 0, 0), (0.85, 0.75, 0), (0, 0.7, 0), (0, 0.75, 0.75), (0, 0, 0.9), (0.8, 0, 0.8))


def save_side_by_side(a, b, png):
    """ours | ezdxf | overlay (red: only ours, blue: only ezdxf, black: both); ours and ezdxf
    show each cell in the colour of its family."""
    import numpy as np
    import matplotlib.image as mpimg
    n = a.shape[1]
    fa, fb = a.any(axis=0), b.any(axis=0)
    da, db = dilate(fa, DILATE), dilate(fb, DILATE)
    white = np.ones((n, n, 3))
    left, mid, ov = white.copy(), white.copy(), white.copy()
    for f in range(len(FAMILIES) - 1, -1, -1):
        left[a[f]] = SHOW[f]
        mid[b[f]] = SHOW[f]
    ov[fa & ~db] = (1, 0, 0)
    ov[fb & ~da] = (0, 0, 1)
    ov[(fa & db) | (fb & da)] = 0
    sep = np.full((n, 4, 3), 0.6)
    mpimg.imsave(png, np.concatenate([left, sep, mid, sep, ov], axis=1))


def run_qx(args, drawing, out, *options):
    return subprocess.run([args.qx2023, os.path.abspath(drawing), out] + list(options),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)


def last_line(run):
    tail = run.stdout.decode("utf-8", "replace").strip().splitlines()[-1:]
    return tail[0] if tail else "no output"


def strip_lines(dxf, work):
    """The DXF without XLINE and RAY, or None when it has none."""
    stripped = os.path.join(work, "no_xlines.dxf")
    cut = subprocess.run([sys.executable, os.path.abspath(__file__), "--strip-lines", dxf, stripped],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    return stripped if cut.returncode == 0 and os.path.exists(stripped) else None


def remove_work(work):
    """Chromium's helpers may still write into their profile for a moment after the shot."""
    import time
    for _ in range(10):
        shutil.rmtree(work, ignore_errors=True)
        if not os.path.exists(work):
            return
        time.sleep(0.5)


def dwg_before_r13(path):
    with open(path, "rb") as f:
        v = f.read(6).decode("ascii", "replace")
    return not (v.startswith("AC") and v[2:].isdigit() and int(v[2:]) >= 1012)


def compare_one(args, name, drawing, dxf, pictures):
    """(name, plain, colour, note, failed): plain None when the drawing was not scored."""
    work = tempfile.mkdtemp(prefix="qxrc")
    try:
        notes = []
        if drawing.lower().endswith(".dwg") and dwg_before_r13(drawing):
            return name, None, None, "skipped: a DWG before R13, which the program does not read", False
        if dxf is None:
            dxf = os.path.join(work, "ours.dxf")
            run = run_qx(args, drawing, dxf, "-F=DXF")
            if not os.path.exists(dxf):
                return name, None, None, "no DXF written for the reference (%s)" % last_line(run), True
            notes.append("against our DXF")
            stripped = strip_lines(dxf, work)
            if stripped:
                drawing = dxf = stripped
                notes.append("XLINE/RAY/OLE left out")
        elif drawing == dxf:
            stripped = strip_lines(dxf, work)
            if stripped:
                drawing = dxf = stripped
                notes.append("XLINE/RAY/OLE left out")
        ref_png = os.path.join(work, "ezdxf.png")
        ref = subprocess.run([sys.executable, os.path.abspath(__file__), "--ezdxf-render", dxf, ref_png],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        if ref.returncode != 0 or not os.path.exists(ref_png):
            err = ref.stderr.decode("utf-8", "replace").strip().splitlines()[-1:]
            return name, None, None, "ezdxf failed to draw (%s)" % (err[0] if err else "?"), True
        b = fit_square(ink_families(ref_png), SQUARE)
        if not b.any():
            return name, None, None, "skipped: ezdxf drew nothing", False
        if args.road == "png":
            png = os.path.join(work, "out.png")
            run = run_qx(args, drawing, png, "-F=PNG", "-MODEL", "-RWD=%d" % SHOT, "-RHT=%d" % SHOT)
            if not os.path.exists(png):
                return name, None, None, "no PNG written (%s)" % last_line(run), True
            a = fit_square(ink_families(png), SQUARE)
            if not a.any():
                notes.append("our picture is empty")
            plain, colour = scores(a, b)
            if pictures:
                stem = os.path.join(pictures, name.replace(".", "_"))
                shutil.copy(png, stem + "_ours.png")
                shutil.copy(ref_png, stem + "_ezdxf.png")
                save_side_by_side(a, b, stem + "_compare.png")
            return name, plain, colour, ", ".join(notes), False
        svg = os.path.join(work, "out.svg")
        run = run_qx(args, drawing, svg, "-F=SVG", "-MODEL")
        svgs = sorted(glob.glob(os.path.join(work, "*.svg")), key=os.path.getsize, reverse=True)
        if not svgs:
            return name, None, None, "no SVG written (%s)" % last_line(run), True
        shown = os.path.join(work, "shown.svg")
        scale = viewer_copy(svgs[0], shown)
        if scale is None:
            shown = svgs[0]
            notes.append("line-weight scale not set")
        ours_png = os.path.join(work, "ours.png")
        if not chromium_shot(args.chromium, shown, ours_png, work):
            return name, None, None, "chromium wrote no picture", True
        a = fit_square(ink_families(ours_png), SQUARE)
        if not a.any():
            notes.append("our picture is empty")
        plain, colour = scores(a, b)
        if pictures:
            stem = os.path.join(pictures, name.replace(".", "_"))
            shutil.copy(ours_png, stem + "_ours.png")
            shutil.copy(ref_png, stem + "_ezdxf.png")
            save_side_by_side(a, b, stem + "_compare.png")
        return name, plain, colour, ", ".join(notes), False
    except subprocess.TimeoutExpired as e:
        return name, None, None, "timed out: %s" % os.path.basename(str(e.cmd[0])), True
    finally:
        remove_work(work)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--ezdxf-render":
        return ezdxf_render(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 4 and sys.argv[1] == "--strip-lines":
        return strip_infinite_lines(sys.argv[2], sys.argv[3])
    ap = corpus_arguments(__doc__.splitlines()[0])
    ap.add_argument("--road", choices=("svg", "png"), default="svg", help="our SVG in the browser, or our PNG")
    args = ap.parse_args()
    missing = check_tools(args, modules=("numpy", "matplotlib", "ezdxf.addons.drawing"), chromium=args.road == "svg")
    if missing:
        return missing
    pairs = find_pairs(args.corpus)
    if args.road == "png":
        # The raster road's mark is over the corpus DXFs.
        pairs = [p for p in pairs if p[0].lower().endswith(".dxf")]
    failures = []
    if args.only:
        known = {p[0] for p in pairs}
        failures += ["%s: not in the corpus" % n for n in args.only if n not in known]
        pairs = [p for p in pairs if p[0] in args.only]
    # Every drawing the marks name must be there to be compared.
    names = {p[0] for p in pairs}
    wanted = [n for n in list(COLOUR_MARKS) + list(EXCEPTIONS) if not args.only or n in args.only]
    if args.road == "png":
        wanted = []
    failures += ["%s: named in the marks but not in the corpus" % n for n in wanted if n not in names]
    if not pairs:
        failures.append("no drawing to compare in %s" % args.corpus)
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    results = for_each(args.jobs, lambda p: compare_one(args, p[0], p[1], p[2], args.pictures), pairs)
    plains = []
    for name, plain, colour, note, failed in results:
        if plain is None:
            tag = "skip"
            if failed and name in EXCEPTIONS:
                tag = "known"
                note += "; " + EXCEPTIONS[name]
            elif failed:
                tag = "FAIL"
                failures.append("%s: %s" % (name, note))
            print("%-4s %-45s %s" % (tag, name, note))
            continue
        plains.append(plain)
        problems = []
        if args.road == "png":
            print("     %-45s %.3f colour %.3f %s" % (name, plain, colour, note))
            continue
        if plain < MIN_SCORE:
            problems.append("score below %.2f" % MIN_SCORE)
        mark = COLOUR_MARKS.get(name)
        if mark is not None and colour < mark:
            problems.append("colour below %.2f" % mark)
        tag = "ok  "
        if problems and name in EXCEPTIONS:
            tag = "known"
            note = (note + "; " if note else "") + EXCEPTIONS[name]
        elif problems:
            tag = "FAIL"
            failures.append("%s: %s" % (name, ", ".join(problems)))
        print("%-4s %-45s %.3f colour %.3f %s" % (tag, name, plain, colour, note))
    if plains:
        med = statistics.median(plains)
        print("summary: %d scored, %d not scored, min %.3f, median %.3f"
              % (len(plains), len(results) - len(plains), min(plains), med))
        mark = MIN_MEDIAN_PNG if args.road == "png" else MIN_MEDIAN
        if med < mark and not args.only:
            failures.append("median %.3f below %.2f" % (med, mark))
    for f in failures:
        print("FAIL: %s" % f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
