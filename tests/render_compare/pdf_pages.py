#!/usr/bin/python3
"""Compare our SVG of each page of each corpus PDF with pdftoppm's picture of the same page.

Each page is imported and converted with qx2023 -F=SVG -PAGENUMBER=n and rendered by headless
Chromium as the viewer shows it (compare_pictures.viewer_copy sets the line-weight scale); the
reference is poppler's pdftoppm at a resolution that makes the page's longer side as many pixels
as the browser's picture. Both become ink masks by colour family, cropped to their ink, fitted
into one square and scored with the small dilation of compare_pictures.py.

Exit code 0 when every page reaches MIN_SCORE, 1 when one does not (or could not be compared),
77 when a tool is missing. --pictures DIR keeps the pictures side by side.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_pictures as cp  # noqa: E402

MIN_SCORE = 0.85


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    m = re.search(rb"^Pages:\s+(\d+)", info.stdout, re.M)
    return int(m.group(1)) if m else 0


def reference_picture(pdf, page, png_stem):
    """pdftoppm's picture of the page, its longer side cp.SHOT pixels."""
    subprocess.run(["pdftoppm", "-png", "-f", str(page), "-l", str(page), "-scale-to", str(cp.SHOT), "-singlefile",
                    pdf, png_stem], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    return png_stem + ".png"


def compare_page(args, pdf, page, pictures):
    """(plain score or None, note)."""
    work = tempfile.mkdtemp(prefix="qxpdf")
    try:
        ref = cp.fit_square(cp.ink_families(reference_picture(pdf, page, os.path.join(work, "ref"))), cp.SQUARE)
        svg = os.path.join(work, "out.svg")
        run = subprocess.run([args.qx2023, os.path.abspath(pdf), svg, "-F=SVG", "-PAGENUMBER=%d" % page],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        if not os.path.exists(svg):
            return None, "no SVG written (%s)" % cp.last_line(run)
        shown = os.path.join(work, "shown.svg")
        if cp.viewer_copy(svg, shown) is None:
            shown = svg
        ours_png = os.path.join(work, "ours.png")
        if not cp.chromium_shot(args.chromium, shown, ours_png, work):
            return None, "chromium wrote no picture"
        ours = cp.fit_square(cp.ink_families(ours_png), cp.SQUARE)
        plain, colour = cp.scores(ours, ref)
        if pictures:
            stem = os.path.join(pictures, "%s_page%d" % (os.path.basename(pdf).replace(".", "_"), page))
            cp.save_side_by_side(ours, ref, stem + "_compare.png")
        return plain, "colour %.3f" % colour
    except subprocess.TimeoutExpired as e:
        return None, "timed out: %s" % os.path.basename(str(e.cmd[0]))
    finally:
        cp.remove_work(work)


def main():
    args = cp.corpus_arguments(__doc__.splitlines()[0], only=False, jobs=False).parse_args()
    missing = cp.check_tools(args, modules=("numpy", "matplotlib"), programs=("pdftoppm", "pdfinfo"), chromium=True)
    if missing:
        return missing
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    pdfs = sorted(glob.glob(os.path.join(args.corpus, "pdf", "*.pdf")))
    failures = [] if pdfs else ["no PDF in %s" % args.corpus]
    for pdf in pdfs:
        for page in range(1, page_count(pdf) + 1):
            plain, note = compare_page(args, pdf, page, args.pictures)
            name = "%s page %d" % (os.path.basename(pdf), page)
            if plain is None or plain < MIN_SCORE:
                failures.append("%s: %s" % (name, note if plain is None else "score %.3f below %.2f" % (plain, MIN_SCORE)))
            print("%-4s %-45s %s %s" % ("ok" if plain is not None and plain >= MIN_SCORE else "FAIL", name,
                                        "-" if plain is None else "%.3f" % plain, note))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
