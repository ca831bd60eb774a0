// Non-entity objects: table records, dictionaries, layouts, xrecords and the other objects the
// model holds.
#include <cmath>

#include "DwgDecode.h"
#include "DwgDimstyleFields.h"
#include "DwgObjectFields.h"
#include "DwgRenderFields.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"


namespace {

using V = DwgVersion;

// Builds a group for an integer value. Flags and handles travel this way too, since integer is 64
// bits wide.
OdDxfGroup group(int code, int64_t v) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.integer = v;
  return g;
}
// A single real number goes in xyz[0], the slot a point uses for x, so readers of the group look
// there for both.
OdDxfGroup groupD(int code, double v) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.xyz[0] = v;
  return g;
}
OdDxfGroup groupS(int code, std::string s) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.text = std::move(s);
  return g;
}
[[maybe_unused]] OdDxfGroup groupP(int code, const DwgPoint3& p) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.xyz[0] = p.x;
  g.xyz[1] = p.y;
  g.xyz[2] = p.z;
  return g;
}

// Turns the radians of the file into the degrees DXF uses: pi/2 times this is 90.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Name and flags common to every table record; the xref block handle follows the common
// handles.
void readRecordCommon(DwgDecoder& d, OdDbSymbolTableRecord& rec) {
  DwgBitReader& r = d.r();
  rec.m_name = d.tv();
  int flags = 0;
  // Bit 64 ("referenced") is set in most files but DXF leaves it out; the model follows DXF.
  r.readB();
  // The xref index (+1) is gone from R2007 on (the files go straight to the xref bit).
  if (d.atMost(V::R2004)) r.readBS();
  // Only the xref-dependent bit (16) is set here. The callers OR their own bits into m_flags
  // afterwards, so they must start from the value this leaves and not from zero.
  if (r.readB()) flags |= 16;
  rec.m_flags = int16_t(flags);
}

// Steps over the one xref block handle. It stands ahead of the handles of the record's own type,
// so a decoder must call this before it takes any of those, or each later id shifts by one.
void readXrefBlock(DwgDecoder& d) { d.nextHandle(); }

// Collects the record handles of a table into entries, with the extra handles behind the n counted
// ones: n = 3 and extra = 2 give five. The result is a null pointer even on success, because a
// control object has no model object of its own; the caller works with entries.
OdDbObjectPtr decodeControl(DwgDecoder& d, std::vector<uint64_t>& entries, int extra) {
  DwgBitReader& r = d.r();
  uint32_t n = uint32_t(r.readBL());
  // The sum is formed in 64 bits so that a count near the 32-bit limit can't wrap to a small
  // number and pass. A count that doesn't fit leaves entries as it was.
  if (!d.handlesFit(uint64_t(n) + uint64_t(extra))) return OdDbObjectPtr();
  for (uint32_t i = 0; i < n + uint32_t(extra); ++i) entries.push_back(d.nextHandle());
  return OdDbObjectPtr();
}

// Reads a layer in two forms: separate bits up to R14, one packed word from R2000. Both end in the
// DXF flags (1 frozen, 2 frozen in new viewports, 4 locked), while on/off is kept apart because
// DXF expresses it through the sign of the colour.
OdDbObjectPtr decodeLayer(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto l = OdDbLayerTableRecord::createObject();
  readRecordCommon(d, *l);
  int flags = l->m_flags;
  bool on = true;
  if (d.atMost(V::R14)) {
    if (r.readB()) flags |= 1;
    on = !r.readB();  // the files set this bit for layers that are off
    if (r.readB()) flags |= 2;
    if (r.readB()) flags |= 4;
  } else {
    // The packed word holds the state bits, the plot bit and a five-bit line weight index. For
    // example 0xB1 is frozen (1), on (2 is clear), plottable (16) and has the index (0xB1 & 0x3E0)
    // >> 5 = 5, which dwgLineWeight turns into the model's value.
    int v = uint16_t(r.readBS());
    if (v & 1) flags |= 1;
    on = (v & 2) == 0;
    if (v & 4) flags |= 2;
    if (v & 8) flags |= 4;
    l->m_plottable = (v & 16) != 0;
    l->m_lineWeight = OdDb::LineWeight(dwgLineWeight((v & 0x3E0) >> 5));
  }
  l->m_flags = int16_t(flags);
  DwgColor c = d.cmc();
  // A negative index also means that the layer is off: -7 is colour 7, switched off. The sign has
  // to go before the conversion below, which expects a real colour index.
  if (c.index < 0) {
    on = false;
    c.index = int16_t(-c.index);
  }
  l->m_off = !on;
  l->m_color = dwgToCmColor(c, d);
  readXrefBlock(d);
  // The handle order is plot style, material, line type. The first two exist only from the
  // versions tested, so reading one unconditionally would put the wrong id in m_linetypeId.
  if (d.atLeast(V::R2000)) l->m_plotStyleId = d.nextId();
  if (d.atLeast(V::R2007)) l->m_materialId = d.nextId();
  l->m_linetypeId = d.nextId();
  return l;
}

OdDbObjectPtr decodeStyle(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto s = OdDbTextStyleTableRecord::createObject();
  readRecordCommon(d, *s);
  int flags = s->m_flags;
  // The vertical text bit (DXF 4) comes before the shape file bit (DXF 1), so the flag values
  // don't follow the reading order.
  if (r.readB()) flags |= 4;
  if (r.readB()) flags |= 1;
  s->m_flags = int16_t(flags);
  s->m_textSize = r.readBD();
  s->m_xScale = r.readBD();
  s->m_oblique = r.readBD();
  s->m_generationFlags = r.readRC();
  s->m_priorSize = r.readBD();
  s->m_fileName = d.tv();
  s->m_bigFontFileName = d.tv();
  readXrefBlock(d);
  return s;
}

OdDbObjectPtr decodeLtype(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto lt = OdDbLinetypeTableRecord::createObject();
  readRecordCommon(d, *lt);
  lt->m_comments = d.tv();
  lt->m_patternLength = r.readBD();
  lt->m_alignment = r.readRC();
  // The dash count is a single byte, so the resize below is limited to 255 dashes.
  int n = r.readRC();
  bool anyText = false;
  lt->m_dashes.resize(size_t(n));
  for (auto& dash : lt->m_dashes) {
    dash.length = r.readBD();
    dash.shapeNumber = r.readBS();
    dash.offsetX = r.readRD();
    dash.offsetY = r.readRD();
    dash.scale = r.readBD();
    dash.rotation = r.readBD();
    dash.complexType = r.readBS();
    // From R2007 the text area is present only if some dash has text, so this must be known for
    // all the dashes before the area is read.
    anyText = anyText || (dash.complexType & 2);
  }
  // The text of text dashes lives in a fixed area, at the offset the shape number gives.
  bool hasArea = d.atMost(V::R2004) || anyText;
  // The area has a fixed size and is consumed whole, whatever the dashes use of it. Reading fewer
  // bytes would leave the data stream short of the next field.
  size_t areaSize = d.atMost(V::R2004) ? 256 : 512;
  if (hasArea) {
    std::string area(areaSize, '\0');
    r.readBytes(reinterpret_cast<uint8_t*>(area.data()), areaSize);
    for (auto& dash : lt->m_dashes) {
      if (!(dash.complexType & 2)) continue;
      // For a text dash the shape number is a byte offset into the area. The unsigned cast keeps
      // offsets above 32767 from turning into huge values by sign extension.
      size_t at = size_t(uint16_t(dash.shapeNumber));
      if (d.atLeast(V::R2007)) {
        // The search for the end goes in steps of two bytes to the first zero UTF-16 unit or the
        // end of the area. A three-letter text at offset 4 ends at 10, which gives a length of 6
        // bytes.
        size_t end = at;
        while (end + 1 < area.size() && (area[end] || area[end + 1])) end += 2;
        if (at < area.size()) dash.text = dwgUtf16ToUtf8(reinterpret_cast<const uint8_t*>(area.data() + at), end - at);
      } else if (at < area.size()) {
        // The view is built from a C string, so it stops at the first zero byte. The terminator of
        // std::string bounds it when the text runs to the end of the area.
        dash.text = dwgBytesToUtf8(std::string_view(area.c_str() + at), d.file.codePage);
      }
      // The number was an offset and not a shape, so it must not reach the model as a shape
      // number.
      dash.shapeNumber = 0;
    }
  }
  readXrefBlock(d);
  // There is one style handle for each dash, plain ones included, so none may be skipped on
  // account of its type.
  for (auto& dash : lt->m_dashes) dash.styleId = d.nextId();
  return lt;
}

// Reads the part VIEW and VPORT records share. With isVport true, v must really be an
// OdDbViewportTableRecord, because the aspect ratio is stored through an unchecked static_cast.
void readViewCommon(DwgDecoder& d, OdDbAbstractViewTableRecord& v, bool isVport) {
  DwgBitReader& r = d.r();
  v.m_height = r.readBD();
  double second = r.readBD();
  v.m_center = toPoint2(r.read2RD());
  if (!isVport) {
    v.m_width = second;
  } else {
    // The VPORT stores the aspect ratio times the height.
    static_cast<OdDbViewportTableRecord&>(v).m_aspectRatio = v.m_height != 0.0 ? second / v.m_height : 1.0;
    v.m_width = second;
  }
  v.m_target = toPoint(r.read3BD());
  v.m_direction = toVector(r.read3BD());
  v.m_twist = r.readBD();
  v.m_lensLength = r.readBD();
  v.m_frontClip = r.readBD();
  v.m_backClip = r.readBD();
  // Builds the DXF view mode: 1 perspective, 2 front clipping, 4 back clipping, 16 front clip not
  // at the eye. The file stores the last one the other way round, hence the negated test. Bit 8
  // isn't among these; decodeVport adds it.
  int mode = 0;
  if (r.readB()) mode |= 1;
  if (r.readB()) mode |= 2;
  if (r.readB()) mode |= 4;
  if (!r.readB()) mode |= 16;
  v.m_viewMode = int16_t(mode);
  if (d.atLeast(V::R2000)) v.m_renderMode = r.readRC();
  // These values have no place in the model, but they must be read so that the caller's next field
  // starts at the right bit.
  if (d.atLeast(V::R2007)) {
    r.readB();
    r.readRC();
    r.readBD();
    r.readBD();
    d.cmc();
  }
}

OdDbObjectPtr decodeView(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto v = OdDbViewTableRecord::createObject();
  readRecordCommon(d, *v);
  readViewCommon(d, *v, false);
  // Bit 1 marks a paper space view. It is added to the xref bit that readRecordCommon has already
  // stored.
  if (r.readB()) v->m_flags = int16_t(v->m_flags | 1);
  if (d.atLeast(V::R2000)) {
    // The UCS fields follow only if this bit is set; otherwise the record goes straight on and the
    // UCS members keep their initial values.
    bool ucs = r.readB();
    if (ucs) {
      v->m_ucsOrigin = toPoint(r.read3BD());
      v->m_ucsXAxis = toVector(r.read3BD());
      v->m_ucsYAxis = toVector(r.read3BD());
      r.readBD();
      r.readBS();
    }
  }
  if (d.atLeast(V::R2007)) r.readB();
  readXrefBlock(d);
  if (d.atLeast(V::R2007)) {
    d.nextHandle();
    v->m_visualStyleId = d.nextId();
    d.nextHandle();
  }
  // The handle that is skipped comes before the UCS id here. In decodeVport the two stand in the
  // opposite order, so the blocks can't be shared as they are.
  if (d.atLeast(V::R2000)) {
    d.nextHandle();
    v->m_ucsId = d.nextId();
  }
  return v;
}

OdDbObjectPtr decodeUcs(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto u = OdDbUCSTableRecord::createObject();
  readRecordCommon(d, *u);
  u->m_origin = toPoint(r.read3BD());
  u->m_xAxis = toVector(r.read3BD());
  u->m_yAxis = toVector(r.read3BD());
  if (d.atLeast(V::R2000)) {
    r.readBD();
    r.readBS();
    r.readBS();
  }
  readXrefBlock(d);
  return u;
}

OdDbObjectPtr decodeVport(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto v = OdDbViewportTableRecord::createObject();
  readRecordCommon(d, *v);
  readViewCommon(d, *v, true);
  v->m_lowerLeft = toPoint2(r.read2RD());
  v->m_upperRight = toPoint2(r.read2RD());
  // This is the UCS follow bit (8) of the view mode. It is stored apart from the others, after the
  // corners, so it is merged into the mode readViewCommon has set.
  if (r.readB()) v->m_viewMode = int16_t(v->m_viewMode | 8);
  v->m_circleSides = r.readBS();
  r.readB();        // fast zoom
  r.readBits(2);    // UCS icon
  r.readB();        // grid on
  v->m_gridSpacing = toPoint2(r.read2RD());
  r.readB();        // snap on
  r.readB();        // snap style
  r.readBS();       // snap isopair
  v->m_snapAngle = r.readBD();
  v->m_snapBase = toPoint2(r.read2RD());
  v->m_snapSpacing = toPoint2(r.read2RD());
  if (d.atLeast(V::R2000)) {
    r.readB();
    r.readB();
    v->m_ucsOrigin = toPoint(r.read3BD());
    v->m_ucsXAxis = toVector(r.read3BD());
    v->m_ucsYAxis = toVector(r.read3BD());
    r.readBD();
    r.readBS();
  }
  if (d.atLeast(V::R2007)) {
    r.readBS();
    r.readBS();
  }
  readXrefBlock(d);
  if (d.atLeast(V::R2007)) {
    d.nextHandle();
    v->m_visualStyleId = d.nextId();
    d.nextHandle();
  }
  if (d.atLeast(V::R2000)) {
    // The UCS id comes first and the skipped handle second, the reverse of decodeView.
    v->m_ucsId = d.nextId();
    d.nextHandle();
  }
  return v;
}

OdDbObjectPtr decodeAppid(DwgDecoder& d) {
  auto a = OdDbRegAppTableRecord::createObject();
  readRecordCommon(d, *a);
  d.r().readRC();
  readXrefBlock(d);
  return a;
}

// Dimension style variables, read into the groups DXF gives them.
OdDbObjectPtr decodeDimstyle(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto s = OdDbDimStyleTableRecord::createObject();
  readRecordCommon(d, *s);
  // Each of these helpers reads one value of its type and stores it under the given DXF code at
  // once. dwgDimstyleVariables calls them in file order for the version, so that order alone
  // decides which bits belong to which variable.
  auto B = [&](int code) { s->setVariable(group(code, r.readB() ? 1 : 0)); };
  auto RC = [&](int code) { s->setVariable(group(code, r.readRC())); };
  auto BS = [&](int code) { s->setVariable(group(code, r.readBS())); };
  auto BD = [&](int code) { s->setVariable(groupD(code, r.readBD())); };
  auto T = [&](int code) { s->setVariable(groupS(code, d.tv())); };
  // Only the colour index is kept; the other parts of the colour are dropped.
  auto CMC = [&](int code) { s->setVariable(group(code, d.cmc().index)); };
  // The last callback reads two number and string pairs and stores nothing, which keeps both the
  // numbers and the strings in step.
  dwgDimstyleVariables(d.version(), B, RC, BS, BD, T, CMC, [&] {
    r.readBD();
    d.tv();
    r.readBD();
    d.tv();
  });
  r.readB();
  readXrefBlock(d);
  // A null handle is consumed but sets no variable, so a style without, say, its own arrow block
  // has no such group instead of one that points at handle 0.
  auto H = [&](int code) {
    uint64_t h = d.nextHandle();
    if (h) s->setVariable(group(code, int64_t(h)));
  };
  H(340);
  if (d.atLeast(V::R2000)) {
    H(341); H(342); H(343); H(344);
  }
  if (d.atLeast(V::R2007)) {
    H(345); H(346); H(347);
  }
  return s;
}

// Reads a block record and hands back what links it to its entities. Up to R2000 that is the first
// and last entity, from R2004 the full list in owned. For external references none of these is
// filled.
OdDbObjectPtr decodeBlockHeader(DwgDecoder& d, uint64_t& firstEntity, uint64_t& lastEntity,
                                std::vector<uint64_t>& owned) {
  DwgBitReader& r = d.r();
  auto b = OdDbBlockTableRecord::createObject();
  readRecordCommon(d, *b);
  int flags = b->m_flags;
  if (r.readB()) flags |= 1;
  if (r.readB()) flags |= 2;
  // Both xref bits are kept in variables because they also decide which counts and handles are
  // present further down.
  bool isXref = r.readB();
  bool overlaid = r.readB();
  if (isXref) flags |= 4;
  if (overlaid) flags |= 8;
  b->m_flags = int16_t(flags);
  if (d.atLeast(V::R2000)) b->m_unloaded = r.readB();
  // External references own no entities here and store no count (R2000: no first/last).
  uint32_t ownedCount = d.atLeast(V::R2004) && !isXref && !overlaid ? uint32_t(r.readBL()) : 0;
  b->m_origin = toPoint(r.read3BD());
  b->m_pathName = d.tv();
  uint32_t inserts = 0;
  if (d.atLeast(V::R2000)) {
    // One nonzero byte stands for each insert of the block, and a zero byte ends the run: 1, 1, 0
    // gives two. The number is needed later, to step over as many handles. The guard and the ok()
    // test end the loop when the data has no terminator.
    for (int guard = 0; guard < 1 << 20; ++guard) {
      if (r.readRC() == 0 || !r.ok()) break;
      ++inserts;
    }
    b->m_description = d.tv();
    uint32_t preview = uint32_t(r.readBL());
    // The size is tested before the buffer is resized, so a damaged count can't cause a huge
    // allocation.
    if (d.fits(preview, 8)) {
      b->m_previewData.resize(preview);
      r.readBytes(reinterpret_cast<uint8_t*>(b->m_previewData.data()), preview);
    }
  }
  if (d.atLeast(V::R2007)) {
    b->m_insertUnits = r.readBS();
    b->m_explodable = r.readB();
    b->m_scaleUniformly = r.readRC() != 0;
  }
  d.nextHandle();  // null
  d.nextHandle();  // BLOCK entity
  // The handles between BLOCK and ENDBLK depend on the version and on the xref bits. The tests
  // here must agree with those that gave ownedCount, or the ENDBLK and layout handles are taken
  // from the wrong place.
  if (d.atMost(V::R2000)) {
    if (!isXref && !overlaid) {
      firstEntity = d.nextHandle();
      lastEntity = d.nextHandle();
    }
  } else if (d.handlesFit(ownedCount)) {
    for (uint32_t i = 0; i < ownedCount; ++i) owned.push_back(d.nextHandle());
  }
  d.nextHandle();  // ENDBLK entity
  if (d.atLeast(V::R2000)) {
    // The insert handles stand before the layout id and are passed over only to reach it.
    if (d.handlesFit(inserts))
      for (uint32_t i = 0; i < inserts; ++i) d.nextHandle();
    b->m_layoutId = d.nextId();
  }
  return b;
}

template <class T>
OdDbObjectPtr decodeDictionary(DwgDecoder& d, bool withDefault) {
  DwgBitReader& r = d.r();
  // T must have an m_defaultId member even where withDefault is false, since the test at the end
  // is an ordinary if and its branch is compiled for every T.
  auto dict = T::createObject();
  uint32_t n = uint32_t(r.readBL());
  // This byte exists in R14 alone, not in the versions before or after it.
  if (d.version() == V::R14) r.readRC();
  if (d.atLeast(V::R2000)) {
    dict->m_mergeStyle = r.readBS();
    dict->m_hardOwner = r.readRC() != 0;
  }
  // An impossible count gives back an empty dictionary with its header fields set. Neither the
  // entries nor the default id are read then.
  if (!d.stringsFit(n) || !d.handlesFit(n)) return dict;
  std::vector<std::string> names;
  names.reserve(n);
  // All names are read before the ids, and the two are paired by index.
  for (uint32_t i = 0; i < n; ++i) names.push_back(d.tv());
  for (uint32_t i = 0; i < n; ++i) {
    // The id is taken before the entry is judged. A dropped entry must still use up its handle, or
    // the names after it would get their neighbour's target.
    OdDbObjectId id = d.nextId();
    if (names[i].empty() || id.isNull()) {
      // Such an entry names nothing a reader could look up, and DXF readers refuse it.
      d.file.notice(d.head.fileOffset, "dictionary entry \"" + names[i] + "\" without a name or target in object " +
                                           OdDbHandle(d.head.handle).asciiA() + " dropped");
      continue;
    }
    dict->setAtId(std::move(names[i]), id);
  }
  // The default follows the handles of all the entries, so it can only be read after the loop.
  if (withDefault) dict->m_defaultId = d.nextId();
  return dict;
}

// XRECORD items: an RS group code, then a value whose form the code's range gives.
void readXrecordItems(DwgDecoder& d, const uint8_t* p, size_t n, OdDxfGroupList& out) {
  size_t i = 0;
  // Tells whether k more bytes are left from the current i. Each read below asks first; on a short
  // item the function returns, and out keeps the complete groups before it.
  auto need = [&](size_t k) { return i + k <= n; };
  while (need(2)) {
    // The cast restores the sign of the code: the bytes 46 00 give 70, and FF FF give -1.
    int code = int16_t(p[i] | (p[i + 1] << 8));
    i += 2;
    OdDxfGroup g;
    g.code = int16_t(code);
    switch (odDxfValueKind(code)) {
      case OdDxfValueKind::kString: {
        if (d.atLeast(V::R2007)) {
          if (!need(2)) return;
          // The stored length counts UTF-16 units, so it is doubled to get bytes.
          size_t len = size_t(p[i] | (p[i + 1] << 8)) * 2;
          i += 2;
          if (!need(len)) return;
          g.text = dwgUtf16ToUtf8(p + i, len);
          i += len;
        } else {
          if (!need(3)) return;
          size_t len = size_t(p[i] | (p[i + 1] << 8));
          i += 3;  // length, then the code page byte
          if (!need(len)) return;
          // The text is converted with the code page of the file; the code page byte of the item
          // is passed over.
          g.text = dwgBytesToUtf8(std::string_view(reinterpret_cast<const char*>(p + i), len), d.file.codePage);
          i += len;
        }
        break;
      }
      case OdDxfValueKind::kPoint:
        if (!need(24)) return;
        // The three doubles are copied as they stand, which relies on a host with the same
        // little-endian IEEE layout as the file.
        std::memcpy(g.xyz, p + i, 24);
        i += 24;
        break;
      case OdDxfValueKind::kDouble:
        if (!need(8)) return;
        std::memcpy(g.xyz, p + i, 8);
        i += 8;
        break;
      case OdDxfValueKind::kInt16:
        // 280-289 are 8-bit values in DXF, and one byte here.
        if (code >= 280 && code <= 289) {
          if (!need(1)) return;
          g.integer = p[i];
          i += 1;
          break;
        }
        if (!need(2)) return;
        g.integer = int16_t(p[i] | (p[i + 1] << 8));
        i += 2;
        break;
      case OdDxfValueKind::kInt32:
        if (!need(4)) return;
        g.integer = int32_t(uint32_t(p[i]) | (uint32_t(p[i + 1]) << 8) | (uint32_t(p[i + 2]) << 16) | (uint32_t(p[i + 3]) << 24));
        i += 4;
        break;
      case OdDxfValueKind::kInt64: {
        if (!need(8)) return;
        uint64_t v = 0;
        // Least significant byte first, so the loop starts from the last byte: 2F 01 followed by
        // six zeros gives 0x12F. Handles below use the opposite order, where six zeros followed by
        // 01 2F give the same number.
        for (int k = 7; k >= 0; --k) v = (v << 8) | p[i + size_t(k)];
        g.integer = int64_t(v);
        i += 8;
        break;
      }
      case OdDxfValueKind::kInt8:
      case OdDxfValueKind::kBool:
        if (!need(1)) return;
        g.integer = p[i];
        i += 1;
        break;
      case OdDxfValueKind::kHandle: {
        // Handles are 8 bytes, most significant first.
        if (!need(8)) return;
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v = (v << 8) | p[i + size_t(k)];
        g.integer = int64_t(v);
        i += 8;
        break;
      }
      case OdDxfValueKind::kBinary: {
        if (!need(1)) return;
        // The length is one byte, so a binary item holds at most 255 bytes.
        size_t len = p[i];
        i += 1;
        if (!need(len)) return;
        g.text.assign(reinterpret_cast<const char*>(p + i), len);
        i += len;
        break;
      }
    }
    out.push_back(std::move(g));
  }
}

OdDbObjectPtr decodeXrecord(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto x = OdDbXrecord::createObject();
  uint32_t n = uint32_t(r.readBL());
  if (!d.fits(n, 8)) return x;
  // The items are laid out in whole bytes, so the run is copied out of the bit stream and parsed
  // with plain indexing. The stream then stands behind all n bytes even if the parser stops early,
  // and the cloning flag is read from the right place.
  std::vector<uint8_t> bytes(n);
  r.readBytes(bytes.data(), n);
  readXrecordItems(d, bytes.data(), bytes.size(), x->m_data);
  if (d.atLeast(V::R2000)) x->m_cloning = r.readBS();
  return x;
}

// Reads the plot settings on their own or as the first part of a layout, which derives from them.
// decodeLayout goes on from where this ends, so a field added or left out here moves all the
// layout's fields.
void readPlotSettings(DwgDecoder& d, OdDbPlotSettings& p) {
  DwgBitReader& r = d.r();
  p.m_pageSetupName = d.tv();
  p.m_plotConfig = d.tv();
  p.m_plotFlags = r.readBS();
  p.m_marginLeft = r.readBD();
  p.m_marginBottom = r.readBD();
  p.m_marginRight = r.readBD();
  p.m_marginTop = r.readBD();
  p.m_paperWidth = r.readBD();
  p.m_paperHeight = r.readBD();
  p.m_paperName = d.tv();
  p.m_plotOrigin = toPoint2(r.read2BD());
  p.m_paperUnits = r.readBS();
  p.m_rotation = r.readBS();
  p.m_plotType = r.readBS();
  p.m_windowMin = toPoint2(r.read2BD());
  p.m_windowMax = toPoint2(r.read2BD());
  // The plot view is a name up to R2000. From R2004 a layout refers to it by a handle, which
  // decodeLayout passes over.
  if (d.atMost(V::R2000)) p.m_plotViewName = d.tv();
  p.m_scaleNumerator = r.readBD();
  p.m_scaleDenominator = r.readBD();
  p.m_styleSheet = d.tv();
  p.m_standardScaleType = r.readBS();
  p.m_scaleFactor = r.readBD();
  p.m_paperImageOrigin = toPoint2(r.read2BD());
  if (d.atLeast(V::R2004)) {
    p.m_shadePlotMode = r.readBS();
    p.m_shadePlotResolution = r.readBS();
    p.m_shadePlotDpi = r.readBS();
  }
}

OdDbObjectPtr decodeLayout(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto l = OdDbLayout::createObject();
  readPlotSettings(d, *l);
  l->m_layoutName = d.tv();
  l->m_tabOrder = int16_t(r.readBL());
  l->m_layoutFlags = r.readBS();
  l->m_ucsOrigin = toPoint(r.read3BD());
  l->m_limMin = toPoint2(r.read2RD());
  l->m_limMax = toPoint2(r.read2RD());
  l->m_insertionBase = toPoint(r.read3BD());
  l->m_ucsXAxis = toVector(r.read3BD());
  l->m_ucsYAxis = toVector(r.read3BD());
  l->m_elevation = r.readBD();
  l->m_ucsOrthoType = r.readBS();
  l->m_extMin = toPoint(r.read3BD());
  l->m_extMax = toPoint(r.read3BD());
  // A BL in the files (the format description says RL).
  uint32_t viewports = d.atLeast(V::R2004) ? uint32_t(r.readBL()) : 0;
  if (d.atLeast(V::R2004)) d.nextHandle();  // plot view
  if (d.atLeast(V::R2007)) d.nextHandle();  // visual style
  // These four ids come in fixed order after the version-dependent handles above, which is why
  // those are read though their values are dropped.
  l->m_blockRecordId = d.nextId();
  l->m_lastActiveViewportId = d.nextId();
  l->m_baseUcsId = d.nextId();
  l->m_ucsId = d.nextId();
  if (d.handlesFit(viewports))
    for (uint32_t i = 0; i < viewports; ++i) d.nextHandle();
  return l;
}

OdDbObjectPtr decodePlotSettings(DwgDecoder& d) {
  auto p = OdDbPlotSettings::createObject();
  readPlotSettings(d, *p);
  return p;
}

OdDbObjectPtr decodeGroup(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto g = OdDbGroup::createObject();
  g->m_description = d.tv();
  g->m_unnamed = r.readBS() != 0;
  g->m_selectable = r.readBS() != 0;
  uint32_t n = uint32_t(r.readBL());
  if (!d.handlesFit(n)) return g;
  // Null ids are stored as well, so the list keeps the length and order of the file.
  for (uint32_t i = 0; i < n; ++i) g->m_entityIds.push_back(d.nextId());
  return g;
}

OdDbObjectPtr decodeMlineStyle(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto s = OdDbMlineStyle::createObject();
  s->m_name = d.tv();
  s->m_description = d.tv();
  int f = uint16_t(r.readBS());
  // Pairs of file bit and DXF bit. Some neighbours trade places, so the word can't be copied: 35
  // (1 + 2 + 32) becomes 2 + 1 + 64 = 67. Bits that aren't listed are dropped.
  static const int kMap[][2] = {{1, 2}, {2, 1}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
  int dxfFlags = 0;
  for (const auto& m : kMap)
    if (f & m[0]) dxfFlags |= m[1];
  DwgColor fill = d.cmc();
  double a0 = r.readBD(), a1 = r.readBD();
  int lines = r.readRC();
  // The groups are added in DXF order, with the name and description repeated from the members.
  // Code 62 appears first for the fill and then once for each element, so readers must go by
  // position.
  s->m_groups.push_back(groupS(2, s->m_name));
  s->m_groups.push_back(group(70, dxfFlags));
  s->m_groups.push_back(groupS(3, s->m_description));
  s->m_groups.push_back(group(62, fill.index));
  s->m_groups.push_back(groupD(51, a0 * kDegrees));
  s->m_groups.push_back(groupD(52, a1 * kDegrees));
  s->m_groups.push_back(group(71, lines));
  // The loop also ends when the reader fails, so the number of elements can be smaller than the
  // count in group 71.
  for (int i = 0; i < lines && r.ok(); ++i) {
    s->m_groups.push_back(groupD(49, r.readBD()));
    s->m_groups.push_back(group(62, d.cmc().index));
    if (d.atLeast(V::R2018)) {
      // Group 6 carries the handle as an integer from R2018 and text before that; whoever reads
      // the groups has to tell the two apart.
      s->m_groups.push_back(group(6, int64_t(d.nextHandle())));
    } else {
      int lt = r.readBS();
      // An index into the line type table: 32767 by layer, 32766 by block.
      s->m_groups.push_back(groupS(6, lt == 32767 ? "BYLAYER" : lt == 32766 ? "BYBLOCK" : std::to_string(lt)));
    }
  }
  return s;
}

OdDbObjectPtr decodeImageDef(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto im = OdDbRasterImageDef::createObject();
  im->m_classVersion = r.readBL();
  DwgPoint2 sz = r.read2RD();
  im->m_size = OdGeVector2d(sz.x, sz.y);
  im->m_fileName = d.tv();
  im->m_loaded = r.readB();
  im->m_resolutionUnits = r.readRC();
  DwgPoint2 px = r.read2RD();
  im->m_pixelSize = OdGeVector2d(px.x, px.y);
  return im;
}

OdDbObjectPtr decodeImageDefReactor(DwgDecoder& d) {
  auto x = OdDbRasterImageDefReactor::createObject();
  x->m_classVersion = d.r().readBL();
  return x;
}

OdDbObjectPtr decodeRasterVariables(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto v = OdDbRasterVariables::createObject();
  v->m_classVersion = r.readBL();
  v->m_frame = r.readBS();
  v->m_quality = r.readBS();
  v->m_units = r.readBS();
  return v;
}

OdDbObjectPtr decodeDictionaryVar(DwgDecoder& d) {
  auto v = OdDbDictionaryVar::createObject();
  v->m_schema = d.r().readRC();
  v->m_value = d.tv();
  return v;
}

OdDbObjectPtr decodeSortents(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto s = OdDbSortentsTable::createObject();
  uint32_t n = uint32_t(r.readBL());
  if (!d.fits(n, 8) || !d.handlesFit(n)) return s;
  std::vector<uint64_t> sortHandles;
  sortHandles.reserve(n);
  // The sort handles lie together in the object data, while the block and entity ids come from
  // d.nextId(). They are therefore gathered first and matched by index below, after the block id
  // that precedes the entity ids.
  for (uint32_t i = 0; i < n; ++i) sortHandles.push_back(r.readH().value);
  s->m_blockId = d.nextId();
  for (uint32_t i = 0; i < n; ++i) s->m_entries.push_back({d.nextId(), OdDbHandle(sortHandles[i])});
  return s;
}

OdDbObjectPtr decodeIdBuffer(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto b = OdDbIdBuffer::createObject();
  r.readRC();
  uint32_t n = uint32_t(r.readBL());
  if (!d.handlesFit(n)) return b;
  for (uint32_t i = 0; i < n; ++i) b->m_ids.push_back(d.nextId());
  return b;
}

OdDbObjectPtr decodeScale(DwgDecoder& d) {
  auto s = OdDbScale::createObject();
  dwgobjects::DwgGroupReader io(d, s->m_groups);
  dwgobjects::scaleFields(io);
  return s;
}

OdDbObjectPtr decodeSpatialFilter(DwgDecoder& d) {
  auto f = OdDbSpatialFilter::createObject();
  dwgobjects::DwgGroupReader io(d, f->m_groups);
  dwgobjects::spatialFilterFields(io);
  // Each point (code 10) is copied to m_boundary in order; the groups keep theirs too, so a change
  // to one has to be made in both.
  for (const OdDxfGroup& g : f->m_groups)
    if (g.code == 10) f->m_boundary.push_back(OdGePoint2d(g.xyz[0], g.xyz[1]));
  return f;
}

OdDbObjectPtr decodeUnderlayDef(DwgDecoder& d, int kind) {
  OdSmartPtr<OdDbUnderlayDefinition> u;
  if (kind == kDwgPdfDefinition) u = OdDbPdfDefinition::createObject();
  else if (kind == kDwgDwfDefinition) u = OdDbDwfDefinition::createObject();
  else u = OdDbDgnDefinition::createObject();
  u->m_fileName = d.tv();
  u->m_itemName = d.tv();
  return u;
}

// A field's groups in the order DXF gives them: the child values (each after its key, 6)
// before the field's own value (after "ACFD_FIELD_VALUE", 7), each value closed by a 304.
OdDbObjectPtr decodeField(DwgDecoder& d) {
  auto f = OdDbField::createObject();
  OdDxfGroupList& g = f->m_groups;
  OdDxfGroupList value, tail, children;
  // The four readers share d and so move through the same data; only the list each one fills
  // differs. The order of the calls below is the file's order, and the lists are what allows
  // another order in the result.
  dwgobjects::DwgGroupReader head(d, g), own(d, value), after(d, tail), child(d, children);
  dwgobjects::fieldHeadFields(head);
  dwgobjects::fieldValueFields(own);
  own.text(304, "ACVALUE_END");
  dwgobjects::fieldTailFields(after);
  size_t n = head.BLcount(93, 6, 8);
  // The children come last in the file but go in front of the field's own value in the groups. A
  // failed read ends the loop, and what was gathered so far is still joined.
  for (size_t i = 0; i < n && d.st.ok(); ++i) {
    child.TV(6);
    dwgobjects::fieldValueFields(child);
    child.text(304, "ACVALUE_END");
  }
  g.insert(g.end(), children.begin(), children.end());
  g.push_back(groupS(7, "ACFD_FIELD_VALUE"));
  g.insert(g.end(), value.begin(), value.end());
  g.insert(g.end(), tail.begin(), tail.end());
  return f;
}

// A kind the model has no class for, as a proxy that holds its DXF groups.
OdDbObjectPtr decodeProxyKind(DwgDecoder& d, const dwgobjects::DwgProxyKind& k) {
  auto p = OdDbProxyObject::createObject();
  p->m_originalDxfName = k.dxfName;
  // The class name the file declares is preferred; the marker of the kind stands in when the
  // object has no class entry.
  p->m_originalClassName = d.head.cls ? d.head.cls->cppClassName : k.marker;
  p->m_groups.push_back(groupS(100, k.base ? k.base : k.marker));
  dwgobjects::DwgGroupReader io(d, p->m_groups);
  dwgobjects::proxyKindFields(io, k.kind);
  // (A kind whose description gives its own markers has its marker among them.)
  if (k.base && std::none_of(p->m_groups.begin(), p->m_groups.end(),
                             [&](const OdDxfGroup& g) { return g.code == 100 && g.text == k.marker; }))
    p->m_groups.push_back(groupS(100, k.marker));
  // For these kinds the description must account for the whole object. Up to 7 bits left over in
  // either stream pass as padding to a full byte; 8 or more mean that the fields didn't match, and
  // a null result is returned in place of a wrong reading.
  if (k.whole && (!d.st.ok() || d.st.data.remainingBits() >= 8 || d.st.handles.remainingBits() >= 8))
    return OdDbObjectPtr();
  return p;
}

// Whether an object carries extended data of the named application (known by then: the
// registered applications precede the objects that use them in the object map).
bool hasXDataOf(DwgDecoder& d, std::string_view app) {
  // Each application handle is resolved through the database, and the cast leaves out objects of
  // another class. False can therefore also mean that the record isn't available, so
  // decodeMLeaderStyle takes it as a first guess only.
  for (const DwgEed& e : d.head.eed) {
    OdSmartPtr<OdDbRegAppTableRecord> rec =
        OdDbRegAppTableRecord::cast(d.db.getOdDbObjectId(OdDbHandle(e.appHandle)).openObject().get());
    if (rec && rec->m_name == app) return true;
  }
  return false;
}

OdDbObjectPtr decodeMLeaderStyleAs(DwgDecoder& d, bool newFormat) {
  auto s = OdDbMLeaderStyle::createObject();
  dwgobjects::DwgGroupReader io(d, s->m_groups);
  dwgobjects::mleaderStyleFields(io, newFormat);
  return s;
}

// Styles of R2010 and later, and older ones marked with "ACAD_MLEADERVER" extended data, have
// two more fields. The application may not be read yet, so a style that does not end where its
// data ends is read again in the other form.
OdDbObjectPtr decodeMLeaderStyle(DwgDecoder& d) {
  bool newFormat = d.atLeast(V::R2010) || hasXDataOf(d, "ACAD_MLEADERVER");
  // The first try moves all three streams, so all three are saved; putting back just some of them
  // would pair data with the wrong strings or handles.
  DwgBitReader data = d.st.data, handles = d.st.handles, strings = d.st.strings;
  OdDbObjectPtr s = decodeMLeaderStyleAs(d, newFormat);
  // From R2010 the form is certain and the result stands. Before that, the guess counts as right
  // if the read succeeded with less than a byte left over.
  if (d.atLeast(V::R2010) || (d.st.data.ok() && d.st.data.remainingBits() < 8)) return s;
  d.st.data = data;
  d.st.handles = handles;
  d.st.strings = strings;
  // This fills a new object, so the first result stays whole and can still be returned if the
  // second try runs out of data.
  OdDbObjectPtr other = decodeMLeaderStyleAs(d, !newFormat);
  return d.st.data.ok() ? other : s;
}

OdDbObjectPtr decodeTableStyle(DwgDecoder& d) {
  auto s = OdDbTableStyle::createObject();
  dwgobjects::DwgGroupReader io(d, s->m_groups);
  dwgobjects::tableStyleFields(io, d.atLeast(V::R2010), d.atLeast(V::R2007));
  return s;
}

}  // namespace


// Picks the decoder for a kind and returns the new object. It expects d to stand at the object's
// own fields, with d.head already filled, since some decoders use its handle, class or extended
// data. A null result means a control object, a kind without a decoder, or a proxy kind that
// didn't read to its end.
OdDbObjectPtr dwgDecodeObject(DwgDecoder& d, int kind) {
  switch (kind) {
    case kDwgBlockControl: {
      // The result of a control object goes into d.table. The isControl mark is what tells its
      // null return from a kind that couldn't be decoded.
      DwgTableLinks& t = d.table;
      t.isControl = true;
      // Two handles follow the counted ones: the model space and paper space blocks, which the
      // count leaves out.
      return decodeControl(d, t.entries, 2);
    }
    case kDwgLtypeControl: {
      DwgTableLinks& t = d.table;
      t.isControl = true;
      // The two extra handles are the line types BYLAYER and BYBLOCK, which aren't counted either.
      return decodeControl(d, t.entries, 2);
    }
    case kDwgLayerControl:
    case kDwgStyleControl:
    case kDwgViewControl:
    case kDwgUcsControl:
    case kDwgVportControl:
    case kDwgAppidControl:
    case kDwgDimstyleControl:
    case kDwgVpEntHdrControl: {
      DwgTableLinks& t = d.table;
      t.isControl = true;
      return decodeControl(d, t.entries, 0);
    }
    case kDwgBlockHeader: {
      DwgTableLinks& t = d.table;
      // The entity links also go into d.table, but isControl isn't set, because here a real record
      // is returned.
      return decodeBlockHeader(d, t.firstEntity, t.lastEntity, t.ownedEntities);
    }
    case kDwgLayer: return decodeLayer(d);
    case kDwgStyle: return decodeStyle(d);
    case kDwgLtype: return decodeLtype(d);
    case kDwgView: return decodeView(d);
    case kDwgUcs: return decodeUcs(d);
    case kDwgVport: return decodeVport(d);
    case kDwgAppid: return decodeAppid(d);
    case kDwgDimstyle: return decodeDimstyle(d);
    case kDwgDictionary: return decodeDictionary<OdDbDictionary>(d, false);
    case kDwgDictionaryWdflt: return decodeDictionary<OdDbDictionaryWithDefault>(d, true);
    case kDwgXRecord: return decodeXrecord(d);
    case kDwgLayout: return decodeLayout(d);
    case kDwgPlotSettings: return decodePlotSettings(d);
    case kDwgGroup: return decodeGroup(d);
    case kDwgMLineStyle: return decodeMlineStyle(d);
    // A placeholder has no fields of its own, so nothing is read.
    case kDwgPlaceholder: return OdDbPlaceHolder::createObject();
    case kDwgImageDef: return decodeImageDef(d);
    case kDwgImageDefReactor: return decodeImageDefReactor(d);
    case kDwgRasterVariables: return decodeRasterVariables(d);
    case kDwgDictionaryVar: return decodeDictionaryVar(d);
    case kDwgSortentsTable: return decodeSortents(d);
    case kDwgIdBuffer: return decodeIdBuffer(d);
    case kDwgScale: return decodeScale(d);
    case kDwgField: return decodeField(d);
    case kDwgMLeaderStyle: return decodeMLeaderStyle(d);
    case kDwgTableStyle: return decodeTableStyle(d);
    case kDwgSpatialFilter: return decodeSpatialFilter(d);
    case kDwgVisualStyle:
    case kDwgMaterial: return dwgobjects::decodeRenderObject(d, kind);
    case kDwgPdfDefinition:
    case kDwgDwfDefinition:
    case kDwgDgnDefinition: return decodeUnderlayDef(d, kind);
  }
  // Kinds without a case above are looked up among the described proxy kinds. A kind that gets its
  // own case never comes here, even if its description remains.
  if (const dwgobjects::DwgProxyKind* k = dwgobjects::proxyKind(kind)) return decodeProxyKind(d, *k);
  return OdDbObjectPtr();
}
