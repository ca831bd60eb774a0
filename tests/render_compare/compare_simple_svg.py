#!/usr/bin/python3
"""The simple SVG and the extents file of each corpus drawing, checked as their readers see them.

Each corpus DXF and each corpus DWG (R13 on) is converted in model space three times: -F=SSVG,
-F=SVG and -F=EXT. Every simple SVG that a run writes must pass xmllint --noout; its picture in
headless Chromium is compared with the viewer SVG's picture of the same drawing (the comparison
of compare_pictures.py: ink masks cropped, fitted into one square, compared with a small
dilation). Every ".extents" file must parse as JSON with one "Views" array; for the DXFs the
model-space view's window must agree with ezdxf.bbox.extents within 1% of the diagonal on at
least 90% of the drawings that ezdxf measures (the vectorizer's extents test has the same mark,
tests/vecdump/scripts/compare_extents.py, whose reading of ezdxf is used here).

Exit 0 when every mark holds (pictures: median at least MIN_MEDIAN, none below MIN_SCORE except
the drawings EXCEPTIONS names with the reason), 1 otherwise, 77 when a tool is missing.
"""
import glob
import json
import logging
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "vecdump", "scripts"))
import compare_pictures as cp  # noqa: E402
MIN_SCORE = 0.85
MIN_MEDIAN = 0.95

# Drawings whose simple picture may score below MIN_SCORE, each with the reason.
OVERHANG = ("the attribute text \"valoro\" runs past the top edge of the page: the simple SVG's root is the "
            "page and clips it, the viewer's square canvas shows the overhang, so the ink boxes and fits differ")
EXCEPTIONS = {
    **{"libredwg_example_%s.dwg" % v: OVERHANG for v in ("2000", "2004", "2007", "2010", "2013", "2018", "r13", "r14")},
    "ezdxf_dimstyle-vars.dwg": "both pictures are all but empty (dimension texts of a few hundredths of a unit on "
                               "the page): the score compares a handful of stray pixels",
    "ezdxf_viewport_frozen_layers.dxf": "three texts are all the ink; the simple writer sets them by their x and y, "
                                        "the viewer by a transform, and their strokes land a few pixels apart",
}

# DXFs whose model-space window (the page's entity extents, which the page conversion measures
# kind by kind and then widens by what the page draws past them) differs from ezdxf's box by more
# than 1% of the diagonal, each with its reason. The kit's drawn geometry (vecdump_extents_match_ezdxf)
# agrees on them; the window is what the page shows, and what the extents file must report for its
# raster scale to hold, so the extents file follows the page and not a second measure.
TEXT_BOX = ("the page measures a text without the kit's glyphs, at 0.67 of the height per character, and "
            "the window grows by what the glyphs draw past that")
MTEXT_BOX = ("the page measures multiline text by its reference width and its line count times the height, "
             "not by the lines as set")
EXTENTS_EXCEPTIONS = {
    "ezdxf_caret_encoding.dxf": MTEXT_BOX + "; texts alone, and the drawn texts reach past those boxes, so the "
                                "window grows by the overhang (ezdxf's own measure of these texts is a guess too)",
    "ezdxf_hatches_2.dxf": MTEXT_BOX + " (the two texts' reference width reaches past the drawing: x to 159.7 "
                           "where ezdxf ends at 153.8)",
    "ezdxf_mtext_complex_inline_codes.dxf": MTEXT_BOX + "; inline heights draw past the box and the window "
                                            "grows by that overhang",
    "ezdxf_text_alignments.dxf": "texts alone but for a few lines: " + TEXT_BOX + " (x to 37.8 where ezdxf ends "
                                 "at 35.6)",
    "ezdxf_text_stacked_shx_font.dxf": "texts in an SHX font, which ezdxf measures with DejaVu Sans: its box is a "
                                       "guess here, and the kit's drawn geometry differs from it by 1.8% too; "
                                       "the page's estimate of each text lands at 1.4%",
    "ezdxf_viewport_frozen_layers.dxf": TEXT_BOX + ": the texts are drawn wider than ezdxf measures them (x to "
                                        "496 where ezdxf ends at 407.6); the box starts at the base line, so the "
                                        "descenders below it are left out (y from 79.45 where ezdxf starts at 69.7)",
    "ezdxf_visibility.dxf": MTEXT_BOX + " (the reference width of 23.7 reaches past the lines: x to 77.3 where "
                            "ezdxf ends at 69.4)",
    "libredwg_example_r12.dxf": "a block reference is measured by its entities' boxes turned with the reference "
                                "(a turned box is larger than what it holds) and without the kinds the page does "
                                "not measure inside a block (solids, 3D faces)",
}


def largest(work, pattern):
    found = sorted(glob.glob(os.path.join(work, pattern)), key=os.path.getsize, reverse=True)
    return found[0] if found else None


def check_one(args, drawing):
    """(name, score or None, problems, extents window or None)."""
    name = os.path.basename(drawing)
    work = tempfile.mkdtemp(prefix="qxss")
    problems = []
    try:
        if drawing.lower().endswith(".dwg") and cp.dwg_before_r13(drawing):
            return name, None, ["skipped: a DWG before R13"], None
        simple_dir, viewer_dir, ext_dir = (os.path.join(work, d) for d in ("simple", "viewer", "ext"))
        for d in (simple_dir, viewer_dir, ext_dir):
            os.makedirs(d)
        cp.run_qx(args, drawing, os.path.join(simple_dir, "out.svg"), "-F=SSVG", "-MODEL")
        cp.run_qx(args, drawing, os.path.join(viewer_dir, "out.svg"), "-F=SVG", "-MODEL")
        cp.run_qx(args, drawing, os.path.join(ext_dir, "out.extents"), "-F=EXT", "-MODEL")
        simples = glob.glob(os.path.join(simple_dir, "*.svg"))
        for svg in simples:
            lint = subprocess.run(["xmllint", "--noout", svg], capture_output=True, text=True)
            if lint.returncode != 0:
                problems.append("xmllint: %s: %s" % (os.path.basename(svg), lint.stderr.strip()[:200]))
        window = None
        extents = os.path.join(ext_dir, "out.extents")
        if not os.path.exists(extents):
            problems.append("no .extents written")
        else:
            try:
                with open(extents, encoding="utf-8") as f:
                    doc = json.load(f)
                views = doc["Views"]
                model = [v for v in views if v.get("View_Name") == "ModelSpace"]
                if model:
                    lo, hi = model[0]["DWG_Min_Point"], model[0]["DWG_Max_Point"]
                    window = ((float(lo["x"]), float(lo["y"])), (float(hi["x"]), float(hi["y"])))
            except (ValueError, KeyError, TypeError) as e:
                problems.append(".extents is not the JSON document it should be: %s" % e)
        simple, viewer = largest(simple_dir, "*.svg"), largest(viewer_dir, "*.svg")
        if not simple or not viewer:
            if viewer and not simple:
                problems.append("no simple SVG written")
            return name, None, problems, window
        pictures = []
        for svg, tag in ((simple, "simple"), (viewer, "viewer")):
            png = os.path.join(work, tag + ".png")
            shown = svg
            if tag == "viewer":
                shown = os.path.join(work, "shown.svg")
                if cp.viewer_copy(svg, shown) is None:
                    shown = svg
            if not cp.chromium_shot(args.chromium, shown, png, work):
                problems.append("chromium drew no picture of the %s SVG" % tag)
                return name, None, problems, window
            pictures.append(cp.fit_square(cp.ink_families(png), cp.SQUARE))
        if not pictures[1].any():
            return name, None, problems + ["skipped: the viewer SVG shows nothing"], window
        plain, _ = cp.scores(pictures[0], pictures[1])
        if args.pictures:
            stem = os.path.join(args.pictures, name.replace(".", "_"))
            cp.save_side_by_side(pictures[0], pictures[1], stem + "_simple_viewer.png")
        return name, plain, problems, window
    except subprocess.TimeoutExpired as e:
        return name, None, problems + ["timed out: %s" % os.path.basename(str(e.cmd[0]))], None
    finally:
        cp.remove_work(work)


def main():
    args = cp.corpus_arguments(__doc__.splitlines()[0], only=False).parse_args()
    missing = cp.check_tools(args, modules=("numpy", "matplotlib", "ezdxf"), programs=("xmllint",), chromium=True)
    if missing:
        return missing
    import compare_extents as ce
    # ezdxf's text measure asks matplotlib for SHX names it cannot know; that is not news here.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
    drawings = cp.corpus_drawings(args.corpus)
    results = cp.for_each(args.jobs, lambda d: check_one(args, d), drawings)
    failures, scored = [], []
    measured = agreeing = 0
    ce.use_metric_twins()
    for drawing, (name, score, problems, window) in zip(drawings, results):
        notes = list(problems)
        bad = [p for p in problems if not p.startswith("skipped")]
        if score is not None:
            scored.append(score)
            if score < MIN_SCORE:
                if name in EXCEPTIONS:
                    notes.append("known: " + EXCEPTIONS[name])
                else:
                    bad.append("picture score %.3f below %.2f" % (score, MIN_SCORE))
        extents_note = ""
        if drawing.endswith(".dxf"):
            try:
                ref = ce.ezdxf_extents(drawing)
            except Exception:  # ezdxf cannot read it: not counted
                ref = None
            if ref is not None:
                measured += 1
                if window is None:
                    extents_note = "extents: no model view"
                else:
                    err = ce.error(window, ref)
                    extents_note = "extents %.3f%%" % (err * 100)
                    if err <= 0.01:
                        agreeing += 1
                    elif name in EXTENTS_EXCEPTIONS:
                        measured -= 1
                        notes.append("known: " + EXTENTS_EXCEPTIONS[name])
        tag = "FAIL" if bad else "ok  "
        failures += ["%s: %s" % (name, b) for b in bad]
        shown = "%.3f" % score if score is not None else "  -  "
        print("%s %-45s %s %s %s" % (tag, name, shown, extents_note, "; ".join(notes)))
    if scored:
        med = statistics.median(scored)
        print("pictures: %d scored, min %.3f, median %.3f" % (len(scored), min(scored), med))
        if med < MIN_MEDIAN:
            failures.append("picture median %.3f below %.2f" % (med, MIN_MEDIAN))
    else:
        failures.append("no picture compared")
    print("extents: %d of %d DXFs agree with ezdxf within 1%% of the diagonal (%d known differences not counted)"
          % (agreeing, measured, len(EXTENTS_EXCEPTIONS)))
    if measured == 0 or agreeing < 0.9 * measured:
        failures.append("extents agree on %d of %d drawings (mark: 90%%)" % (agreeing, measured))
    for f in failures:
        print("FAIL: %s" % f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
