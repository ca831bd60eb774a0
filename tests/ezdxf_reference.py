"""Corrections to python3-ezdxf's side of the comparisons with our output, where ezdxf guesses
against what the drawing says: the fonts it measures and draws with, the default text style, and
the regions, solids and bodies its drawing and extents leave out."""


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


ACIS_KINDS = ("REGION", "3DSOLID", "BODY")


def acis_edges(entity):
    """The edges of a region, solid or body as (start, end) pairs, read by ezdxf's own reader of
    their modeller data (its drawing and its extents leave these entities out); none where it
    cannot read the data (it takes no curved faces and not every binary form)."""
    from ezdxf.acis import api as acis
    edges = set()
    try:
        for body in acis.load_dxf(entity):
            for mesh in acis.mesh_from_body(body):
                v = mesh.vertices
                for face in mesh.faces:
                    for i in range(len(face)):
                        a, b = v[face[i]], v[face[(i + 1) % len(face)]]
                        edges.add((a, b) if (a.x, a.y, a.z) <= (b.x, b.y, b.z) else (b, a))
    except Exception:
        return []
    return sorted(edges, key=lambda e: (e[0].x, e[0].y, e[0].z, e[1].x, e[1].y, e[1].z))


def draw_acis_edges(doc):
    """Adds each model-space region, solid and body's edges as lines of its layer and colour, so
    that ezdxf's picture shows them as a wireframe view does."""
    msp = doc.modelspace()
    for e in list(msp.query(" ".join(ACIS_KINDS))):
        attribs = {"layer": e.dxf.layer, "color": e.dxf.color}
        for a, b in acis_edges(e):
            msp.add_line(a, b, dxfattribs=attribs)
