#!/usr/bin/env python3
"""Writes the hand-made seeds of the text DWF, XPS page and DWF package fuzz targets: stream
bodies (ASCII and binary opcodes), XPS fixed pages and stored (uncompressed) DWF 6 and DWFx
packages, so that mutations reach the readers rather than a compressed stream's checksum."""
import io
import struct
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def le16(v):
    return struct.pack("<h", v)


def le32(v):
    return struct.pack("<i", v)


ASCII = b"(Layer 2 'walls')(Color 3)L 0,0 10,10 R 5,5 3 P 3 0,0 4,0 4,4(Units '' (1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1))"
BINARY = (b"l" + le32(0) + le32(0) + le32(100) + le32(50)      # relative line
          + b"p" + bytes([3]) + le32(10) + le32(0) + le32(0) + le32(10) + le32(-10) + le32(0)
          + b"r" + le32(20) + le32(20) + le32(15)                 # circle
          + b"{" + le32(6) + le16(0x0012) + b"abc}"               # extended binary
          + b"c" + bytes([5]) + b"F")
BODIES = {
    "ascii.dwf": ASCII + b"(EndOfDWF)",
    "binary.dwf": BINARY + b"(EndOfDWF)",
    "text.dwf": b"(Font 'Arial' (Height 200))(Text 10,10 'Hello')(EndOfDWF)",
}
PAGE = (b'<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="960" Height="480">'
        b'<Canvas RenderTransform="1,0,0,1,10,10">'
        b'<Path Data="M 0,0 L 100,0 100,50 Z" Stroke="#FF0000" StrokeThickness="2"/>'
        b'<Path Data="F1 M 10,10 C 20,0 30,0 40,10 Q 50,20 60,10 A 5,5 0 1 1 70,10 H 80 V 30 z" Fill="#8000FF00"/>'
        b'<Glyphs OriginX="5" OriginY="40" FontRenderingEmSize="12" UnicodeString="Plan" Fill="#000000"/>'
        b'</Canvas></FixedPage>')
XPS_PAGES = {
    "page.fpage": PAGE,
    "geometry.fpage": b'<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="96" Height="96">'
                      b'<Path><Path.Data><PathGeometry Figures="M 1,1 L 9,9"><PathFigure StartPoint="0,0" '
                      b'IsClosed="true"><PolyLineSegment Points="1,2 3,4"/></PathFigure></PathGeometry>'
                      b'</Path.Data></Path></FixedPage>',
}


def stored_zip(parts, prefix=b""):
    buf = io.BytesIO()
    buf.write(prefix)
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
        for name, data in parts:
            z.writestr(name, data)
    return buf.getvalue()


def dwf6_package():
    section = ('<dwf:Section type="com.autodesk.dwf.ePlot"><dwf:Toc><dwf:Resource role="2d streaming graphics" '
               'href="s/one.w2d"/></dwf:Toc></dwf:Section>')
    manifest = ('<dwf:Manifest xmlns:dwf="DWF-Manifest:6.0" version="6.0"><dwf:Sections>' + section +
                '</dwf:Sections></dwf:Manifest>').encode()
    return stored_zip([("manifest.xml", manifest), ("s/one.w2d", b"(W2D V06.00)" + BODIES["ascii.dwf"])], b"(DWF V06.00)")


def dwfx_package():
    rels = (b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            b'<Relationship Id="r1" Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" '
            b'Target="/FixedDocumentSequence.fdseq"/></Relationships>')
    seq = (b'<FixedDocumentSequence xmlns="http://schemas.microsoft.com/xps/2005/06">'
           b'<DocumentReference Source="/Documents/1/FixedDocument.fdoc"/></FixedDocumentSequence>')
    doc = (b'<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">'
           b'<PageContent Source="Pages/1.fpage"/></FixedDocument>')
    return stored_zip([("[Content_Types].xml", b"<Types/>"), ("_rels/.rels", rels),
                       ("FixedDocumentSequence.fdseq", seq), ("Documents/1/FixedDocument.fdoc", doc),
                       ("Documents/1/Pages/1.fpage", PAGE),
                       ("manifest.xml", b'<dwf:Manifest xmlns:dwf="DWF-Manifest:7.0" version="7.0"/>')])


def write(folder, files):
    d = HERE / folder
    d.mkdir(exist_ok=True)
    for name, data in files.items():
        (d / name).write_bytes(data)


write("xps_page_fuzzer", XPS_PAGES)
write("text_dwf_fuzzer", BODIES)
# The package target's first byte says whether the banner comes first (it adds the banner).
write("dwf_package_fuzzer", {"dwf6.dwf": b"\x01" + dwf6_package()[len(b"(DWF V06.00)"):],
                             "dwfx.dwfx": b"\x00" + dwfx_package()})
