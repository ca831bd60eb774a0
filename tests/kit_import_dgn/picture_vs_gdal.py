#!/usr/bin/python3
"""Our SVG of a design file against GDAL's reading of it, as pictures.

usage: picture_vs_gdal.py QX2023 FILE.dgn MIN_SCORE [--pictures DIR]

GDAL's DGN driver writes the design file as DXF (ogr2ogr -f DXF); ezdxf draws that DXF. We
convert the design file with qx2023 -F=SVG in model space and Chromium shows it as the viewer
opens it. Both pictures are compared as the corpus picture comparison does (render_compare). Exit 0
when the score reaches MIN_SCORE, 1 when not, 77 when a tool is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "render_compare"))
import compare_pictures as cp  # noqa: E402


def strip_text(dxf, work):
    """A copy of the DXF without its TEXT and MTEXT entities (written by ezdxf)."""
    import ezdxf
    doc = ezdxf.readfile(dxf)
    for layout in doc.layouts:
        for entity in list(layout.query("TEXT MTEXT")):
            layout.delete_entity(entity)
    out = os.path.join(work, "gdal_without_text.dxf")
    doc.saveas(out)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("qx2023")
    ap.add_argument("dgn")
    ap.add_argument("min_score", type=float)
    ap.add_argument("--pictures")
    ap.add_argument("--thinnest-line-one-pixel", action="store_true",
                    help="set the line-weight scale as the corpus comparison does; by default the SVG is shown "
                         "with its own scale, as the viewer opens it (the DGN pen widths, 0.5 to 31, put the "
                         "thinnest class far below the lines that carry the drawing)")
    ap.add_argument("--no-reference-text", action="store_true",
                    help="leave the text out of GDAL's drawing: GDAL takes no rotation for the text of a 3D file "
                         "(a vertical title set across the sheet then widens its picture)")
    args = ap.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    missing = cp.check_tools(programs=("ogr2ogr",)) or (None if chromium else cp.missing_tool("chromium not found"))
    if missing:
        return missing
    work = tempfile.mkdtemp(prefix="qxdgn")
    try:
        dxf = os.path.join(work, "gdal.dxf")
        subprocess.run(["ogr2ogr", "-f", "DXF", dxf, args.dgn], check=True, capture_output=True, timeout=300)
        if args.no_reference_text:
            dxf = strip_text(dxf, work)
        ref_png = os.path.join(work, "ezdxf.png")
        subprocess.run([sys.executable, cp.__file__, "--ezdxf-render", dxf, ref_png], check=True,
                       stdout=subprocess.DEVNULL, timeout=300)
        svg = os.path.join(work, "out.svg")
        run = subprocess.run([args.qx2023, args.dgn, svg, "-F=SVG", "-MODEL"], capture_output=True, text=True,
                             timeout=300, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        if not os.path.exists(svg):
            print("no SVG written:", run.stdout[-500:])
            return 1
        shown = os.path.join(work, "shown.svg") if args.thinnest_line_one_pixel else svg
        if args.thinnest_line_one_pixel and cp.viewer_copy(svg, shown) is None:
            shown = svg
        ours_png = os.path.join(work, "ours.png")
        if not cp.chromium_shot(chromium, shown, ours_png, work):
            print("chromium wrote no picture")
            return 1
        a = cp.fit_square(cp.ink_families(ours_png), cp.SQUARE)
        b = cp.fit_square(cp.ink_families(ref_png), cp.SQUARE)
        plain, colour = cp.scores(a, b)
        if args.pictures:
            os.makedirs(args.pictures, exist_ok=True)
            stem = os.path.join(args.pictures, os.path.basename(args.dgn).replace(".", "_"))
            shutil.copy(ours_png, stem + "_ours.png")
            shutil.copy(ref_png, stem + "_gdal_ezdxf.png")
            cp.save_side_by_side(a, b, stem + "_compare.png")
        print("%s: score %.3f, colour %.3f (mark %.2f)" % (os.path.basename(args.dgn), plain, colour, args.min_score))
        return 0 if plain >= args.min_score else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
