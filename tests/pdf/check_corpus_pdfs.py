#!/usr/bin/python3
"""Every corpus drawing through the PDF road, and each PDF page against the viewer's picture.

Each corpus DWG and DXF is converted with qx2023 -F=PDF -MODEL (the model layout, one page).
The PDF must pass qpdf --check and show in pdfinfo one page, the output path as its title, the
program's author text and the maker's creator line. Its page, rendered by pdftoppm, is compared
with the picture headless Chromium takes of our viewer SVG of the same layout (-F=SVG -MODEL),
by the measure of tests/render_compare/compare_pictures.py (ink masks cropped to their ink,
fitted into one square, agreement within a small dilation); a drawing with XLINE, RAY or OLE
frames is compared through a DXF copy without them, as that comparison does. The median score
must reach
MIN_MEDIAN and every drawing MIN_SCORE unless EXCEPTIONS names it with the reason.

Exit code 0 when every drawing holds its marks, 1 when one does not, 77 when a tool is missing.
"""
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "render_compare"))
import compare_pictures as cp  # noqa: E402

MIN_MEDIAN = 0.9
MIN_SCORE = 0.6
AUTHOR = "Quorvex 2023 V23.12.114"

# Drawings that may score below MIN_SCORE, each with the reason.
EXCEPTIONS = {}


def pdfinfo(path):
    run = subprocess.run(["pdfinfo", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    fields = {}
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(":")
        fields[key.strip()] = value.strip()
    return fields


def check_one(args, drawing):
    """(name, score, problems): score None when the drawing gave no PDF to compare."""
    name = os.path.basename(drawing)
    work = tempfile.mkdtemp(prefix="qxpdf")
    problems = []
    try:
        if drawing.lower().endswith(".dwg") and cp.dwg_before_r13(drawing):
            return name, None, ["skipped: a DWG before R13"]
        pdf = os.path.join(work, "page.pdf")
        run = cp.run_qx(args, drawing, pdf, "-F=PDF", "-MODEL")
        if not os.path.exists(pdf):
            if run.returncode == 0:
                return name, None, ["FAIL exit 0 without a PDF"]
            return name, None, ["no PDF (%s)" % cp.last_line(run)]
        if run.returncode != 0:
            problems.append("FAIL exit %d with a PDF" % run.returncode)
        if subprocess.run(["qpdf", "--check", pdf], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=120).returncode != 0:
            problems.append("FAIL qpdf --check")
        info = pdfinfo(pdf)
        if info.get("Pages") != "1":
            problems.append("FAIL pages %s" % info.get("Pages"))
        if info.get("Title") != pdf or info.get("Author") != AUTHOR or "Brenvik" not in info.get("Creator", ""):
            problems.append("FAIL metadata %r" % ((info.get("Title"), info.get("Author"), info.get("Creator")),))
        if info.get("PDF version") != "1.5":
            problems.append("FAIL version %s" % info.get("PDF version"))

        # XLINE and RAY reach the edges of whatever frame each side draws in, and so set the ink
        # box alone: as in the viewer's own comparison, the pictures leave them out (and OLE
        # frames).
        compared = drawing
        if drawing.lower().endswith(".dwg"):
            ours = os.path.join(work, "ours.dxf")
            cp.run_qx(args, drawing, ours, "-F=DXF")
            stripped = cp.strip_lines(ours, work) if os.path.exists(ours) else None
        else:
            stripped = cp.strip_lines(drawing, work)
        if stripped:
            compared = stripped
            pdf = os.path.join(work, "compared.pdf")
            cp.run_qx(args, compared, pdf, "-F=PDF", "-MODEL")
            problems.append("XLINE/RAY/OLE left out")
        page_png = os.path.join(work, "page")
        subprocess.run(["pdftoppm", "-png", "-singlefile", "-scale-to", str(cp.SHOT), pdf, page_png],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        page_png += ".png"
        svg = os.path.join(work, "out.svg")
        cp.run_qx(args, compared, svg, "-F=SVG", "-MODEL")
        svgs = sorted(glob.glob(os.path.join(work, "*.svg")), key=os.path.getsize, reverse=True)
        if not os.path.exists(page_png) or not svgs:
            return name, None, problems + ["no picture to compare"]
        shown = os.path.join(work, "shown.svg")
        if cp.viewer_copy(svgs[0], shown) is None:
            shown = svgs[0]
        svg_png = os.path.join(work, "svg.png")
        if not cp.chromium_shot(args.chromium, shown, svg_png, work):
            return name, None, problems + ["FAIL chromium wrote no picture"]
        a = cp.fit_square(cp.ink_families(page_png), cp.SQUARE)
        b = cp.fit_square(cp.ink_families(svg_png), cp.SQUARE)
        if not b.any():
            return name, None, problems + ["skipped: the viewer picture is empty"]
        plain, _ = cp.scores(a, b)
        if args.pictures:
            stem = os.path.join(args.pictures, name.replace(".", "_"))
            shutil.copy(page_png, stem + "_pdf.png")
            shutil.copy(svg_png, stem + "_svg.png")
            cp.save_side_by_side(a, b, stem + "_compare.png")
        return name, plain, problems
    except subprocess.TimeoutExpired as e:
        return name, None, problems + ["FAIL timed out: %s" % os.path.basename(str(e.cmd[0]))]
    finally:
        cp.remove_work(work)


def main():
    args = cp.corpus_arguments(__doc__.splitlines()[0]).parse_args()
    missing = cp.check_tools(args, modules=("numpy", "matplotlib"), programs=("qpdf", "pdfinfo", "pdftoppm"),
                             chromium=True)
    if missing:
        return missing
    drawings = cp.corpus_drawings(args.corpus, args.only)
    if not drawings:
        print("FAIL no drawing in %s" % args.corpus)
        return 1
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    results = cp.for_each(args.jobs, lambda d: check_one(args, d), drawings)
    failures, scores = [], []
    for name, score, problems in results:
        bad = [p for p in problems if p.startswith("FAIL")]
        if score is not None:
            scores.append(score)
            if score < MIN_SCORE and name not in EXCEPTIONS:
                bad.append("score below %.2f" % MIN_SCORE)
        failures += ["%s: %s" % (name, p) for p in bad]
        shown = "%.3f" % score if score is not None else "  -  "
        print("%-4s %-45s %s %s" % ("FAIL" if bad else "ok", name, shown, "; ".join(problems)))
    if scores:
        median = statistics.median(scores)
        print("median %.3f over %d pictures" % (median, len(scores)))
        if median < MIN_MEDIAN:
            failures.append("median %.3f below %.2f" % (median, MIN_MEDIAN))
    else:
        failures.append("no picture compared")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
