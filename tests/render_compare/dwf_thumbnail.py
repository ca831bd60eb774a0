#!/usr/bin/python3
"""Compare our SVG of a DWF package with the thumbnail picture inside the package.

The package's PNG thumbnail (the publishing program's own small picture of the sheet) is the
independent rendering; its grey sheet is made white first. Our SVG is drawn by headless Chromium as the viewer shows it (the
picture comparison's own steps: compare_pictures.py). Both pictures become ink masks, cropped
to their ink and fitted into a square as large as the thumbnail's ink (a finer square would
compare our lines with the thumbnail's missing pixels), and scored like the corpus drawings.

Exit code 0 when the score reaches --min, 1 when it does not or nothing could be compared, 77
when a tool is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_pictures as cp  # noqa: E402


def thumbnail(package, out):
    """The thumbnail resource of the package's first page, written to out; False without one."""
    with open(package, "rb") as f:
        data = f.read()
    start = data.find(b"PK\x03\x04")
    if start < 0:
        return False
    import io
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        names = {n.replace("\\", "/").lower(): n for n in z.namelist()}
        manifest = ET.fromstring(z.read(names["manifest.xml"]))
        for res in manifest.iter():
            if res.tag.endswith("Resource") and res.get("role") == "thumbnail":
                name = names.get(res.get("href", "").replace("\\", "/").lower())
                if name:
                    with open(out, "wb") as f:
                        f.write(z.read(name))
                    return True
    return False


def on_white(png, out):
    """The thumbnail with its sheet made white: its paper is a light grey (the most common
    colour), which the ink masks would count as ink, and its outermost pixels are the sheet's
    edge, not the drawing."""
    import numpy as np
    import matplotlib.image as mpimg
    img = mpimg.imread(png)[..., :3].astype(np.float64)
    colours, counts = np.unique(img.reshape(-1, 3), axis=0, return_counts=True)
    sheet = colours[counts.argmax()]
    img = np.clip(img / np.maximum(sheet, 1e-6), 0.0, 1.0)
    img[0, :] = img[-1, :] = 1.0
    img[:, 0] = img[:, -1] = 1.0
    mpimg.imsave(out, img)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("qx2023")
    ap.add_argument("package")
    ap.add_argument("--min", type=float, default=0.7)
    ap.add_argument("--pictures", help="keep the pictures in this folder")
    ap.add_argument("--chromium", default=shutil.which("chromium") or shutil.which("chromium-browser"))
    args = ap.parse_args()
    missing = cp.check_tools(args, modules=("numpy", "matplotlib"), chromium=True)
    if missing:
        return missing
    work = tempfile.mkdtemp(prefix="qxdwf")
    try:
        thumb = os.path.join(work, "thumbnail.png")
        if not thumbnail(args.package, thumb):
            print("the package has no thumbnail")
            return 1
        svg = os.path.join(work, "out.svg")
        run = subprocess.run([os.path.abspath(args.qx2023), os.path.abspath(args.package), svg, "-F=SVG", "-MODEL"],
                             cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        if not os.path.exists(svg):
            print("no SVG written:\n" + run.stdout.decode("utf-8", "replace"))
            return 1
        shown = os.path.join(work, "shown.svg")
        if cp.viewer_copy(svg, shown) is None:
            shown = svg
        ours = os.path.join(work, "ours.png")
        if not cp.chromium_shot(args.chromium, shown, ours, work):
            print("chromium wrote no picture")
            return 1
        import numpy as np
        paper = os.path.join(work, "thumbnail_on_white.png")
        on_white(thumb, paper)
        ref_planes = cp.ink_families(paper)
        ys, xs = np.nonzero(ref_planes.any(axis=0))
        if len(ys) == 0:
            print("the thumbnail is empty")
            return 1
        square = int(max(ys.max() - ys.min(), xs.max() - xs.min())) + 1
        a = cp.fit_square(cp.ink_families(ours), square)
        b = cp.fit_square(ref_planes, square)
        plain, colour = cp.scores(a, b)
        if args.pictures:
            os.makedirs(args.pictures, exist_ok=True)
            shutil.copy(ours, os.path.join(args.pictures, "dwf_ours.png"))
            shutil.copy(thumb, os.path.join(args.pictures, "dwf_thumbnail.png"))
            cp.save_side_by_side(a, b, os.path.join(args.pictures, "dwf_compare.png"))
        print("%s: score %.3f (colour %.3f) in a %d-pixel square, mark %.2f"
              % (os.path.basename(args.package), plain, colour, square, args.min))
        return 0 if plain >= args.min else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
