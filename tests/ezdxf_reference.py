"""Corrections to python3-ezdxf's side of the comparisons with our output, where ezdxf guesses
against what the drawing says: the fonts it measures and draws with, and the default text style."""


# The fonts of Windows that a Linux machine has as metric twins (fontconfig, and so our output and
# the browser, takes these); matplotlib, which measures ezdxf's texts, knows no such aliases and
# would measure Arial with DejaVu Sans, a much wider face.
METRIC_TWINS = {"arial": "Liberation Sans", "times new roman": "Liberation Serif", "courier new": "Liberation Mono"}


def give_default_style(doc):
    """A text without a style (group 7) is in STANDARD, as the DXF reference says; ezdxf's
    measure takes its own default font "txt" for it instead."""
    standard = next((s.dxf.name for s in doc.styles if s.dxf.name.lower() == "standard"), None)
    if standard is None:
        return
    for e in (e for block in doc.blocks for e in block):
        if e.dxftype() in ("TEXT", "MTEXT", "ATTRIB", "ATTDEF") and not e.dxf.hasattr("style"):
            e.dxf.style = standard


def use_metric_twins():
    from ezdxf.tools import fonts
    fonts.load()
    for key, face in list(fonts.font_face_cache.items()):
        twin = METRIC_TWINS.get(face.family.lower())
        if twin:
            fonts.font_face_cache[key] = face._replace(family=twin)
