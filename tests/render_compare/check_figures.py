#!/usr/bin/python3
"""The picture comparison's own figures on small pictures whose answer is known: ink of the
wrong colour family scores in the plain figure and not in the colour figure, faint anti-aliased
ink counts, and the viewer copy of an SVG gets the line-weight scale that makes its thinnest
used line one pixel. Exit code 0 when all hold, 1 otherwise, 77 without numpy or matplotlib."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def main():
    import compare_pictures as cp
    missing = cp.check_tools(modules=("numpy", "matplotlib.image"))
    if missing:
        return missing
    import numpy as np
    import matplotlib.image as mpimg

    failures = []

    def check(what, ok):
        print("%s %s" % ("ok  " if ok else "FAIL", what))
        if not ok:
            failures.append(what)

    work = tempfile.mkdtemp(prefix="qxfig")

    def picture(name, colour, box=(40, 60, 40, 60), size=100):
        img = np.ones((size, size, 3))
        y0, y1, x0, x1 = box
        img[y0:y1, x0:x1] = colour
        path = os.path.join(work, name)
        mpimg.imsave(path, img)
        return path

    red = cp.fit_square(cp.ink_families(picture("red.png", (1, 0, 0))), 50)
    blue = cp.fit_square(cp.ink_families(picture("blue.png", (0, 0, 1))), 50)
    black = cp.fit_square(cp.ink_families(picture("black.png", (0, 0, 0))), 50)
    plain, colour = cp.scores(red, blue)
    check("same place, red against blue: plain 1, colour 0 (%.2f, %.2f)" % (plain, colour), plain == 1.0 and colour == 0.0)
    plain, colour = cp.scores(red, red)
    check("red against red: both 1", plain == 1.0 and colour == 1.0)
    plain, colour = cp.scores(black, red)
    check("black against red: colour 0 (%.2f)" % colour, colour == 0.0)

    # Families by hue, whatever the coverage: a pale (anti-aliased) colour keeps its family.
    families = {"red": (1, 0.9, 0.9), "yellow": (1, 1, 0.9), "green": (0.9, 1, 0.9), "cyan": (0.9, 1, 1),
                "blue": (0.9, 0.9, 1), "magenta": (1, 0.9, 1), "dark": (0.9, 0.9, 0.9)}
    for name, rgb in families.items():
        planes = cp.ink_families(picture("pale_%s.png" % name, rgb))
        found = [cp.FAMILIES[f] for f in range(len(cp.FAMILIES)) if planes[f].any()]
        check("pale %s is ink of its family (%s)" % (name, found), found == [name])
    faint = cp.ink_families(picture("faint.png", (0.95, 0.95, 0.95)))
    check("a faint grey line is ink", faint.any())
    blank = cp.ink_families(picture("blank.png", (1, 1, 1)))
    check("white is no ink", not blank.any())

    # The viewer copy: the page of 2000 x 1000 units fits 1600 pixels across (0.8 px a unit);
    # the thinnest class used is .ZW at 0.5 units, so the scale is 1 / (0.8 * 0.5) = 2.5. The
    # sLW_0_0 class is thinner but no element uses it.
    svg = os.path.join(work, "page.svg")
    with open(svg, "w") as f:
        f.write('<svg width="2000" height="1000" viewBox="0 0 2000 1000"><defs><style><![CDATA[\n'
                ':root { --brvLineWeightScale: 1; --brvMinLineWidth: 0.5; --brvMinFixedLineWidth: 0.5; }\n'
                '.ZW { stroke-width: var(--brvCalcMinLineWeight); }\n'
                '.sLW_0_0{ stroke-width: calc(var(--brvCalcFixedLineWidth)*0.25); }\n'
                '.sLW_2_0{ stroke-width: calc(var(--brvCalcFixedLineWidth)*4); }\n'
                ']]></style></defs><path class="ZW" d="M0,0L10,10"/><path class="sLW_2_0" d="M0,0L9,9"/></svg>')
    shown = os.path.join(work, "shown.svg")
    scale = cp.viewer_copy(svg, shown)
    with open(shown) as f:
        text = f.read()
    check("viewer scale 2.5 (%s)" % scale, scale is not None and abs(scale - 2.5) < 1e-9 and "--brvLineWeightScale: 2.5;" in text)
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
