// The kind branches of the view's drawable road: block references and attributes, texts,
// circles and ellipses, polyline widths and donuts, solids and hatches, raster images.
#include <cmath>
#include <ctime>
#include <iostream>
#include <map>
#include <string>

#include "CriticalLog.h"
#include "DRAWSVG.h"
#include "ExSimpleView.h"
#include "ViewDrawState.h"
#include "FileUtils.h"
#include "GeometrySink.h"
#include "HostServices.h"
#include "JobGlobals.h"
#include "JobTables.h"
#include "Log.h"
#include "OdRxFastCast.h"
#include "OdGiEntityDraw.h"
#include "OdGiRasterImageLoader.h"
#include "OdOleItemHandler.h"
#include "ParseCommandLine.h"
#include "PenSetters.h"
#include "RasterSink.h"
#include "RasterUtils.h"
#include "RunFiles.h"
#include "SharedRecords.h"
#include "SpaceExtents.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "ViewState.h"
#include "ViewTables.h"

namespace {

// Full turn in radians, used to test for a full ellipse and to wrap arc angles into one turn.
constexpr double kTwoPi = 6.28318530718;

std::string escaped(const OdString& s) { return escapeUnicode(s, OdString(L"\\u")); }
// A handle's text is upper-case hex digits, which escaping leaves as they are.
std::string handleText(const OdDbObject* obj) { return obj->handle().asciiA(); }

// Stands in for colour index 256, which means "by layer". An entity whose layer cannot be opened
// gets 7, so callers do not have to handle a missing layer.
int layerColorIndex(const OdDbEntity* ent) {
  OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(ent->layerId());
  return layer ? layer->colorIndex() : 7;
}

// Gathers attributes from both places a reference can hold them: first those reached by object id,
// then those it owns directly. Ids that do not open as an attribute and null entries are left out,
// so callers need no null test. The order matters, because blockReferenceBranch numbers the
// attributes by it.
std::vector<OdSmartPtr<OdDbAttribute>> attributesOf(const OdDbBlockReference* ref) {
  std::vector<OdSmartPtr<OdDbAttribute>> out;
  for (OdDbObjectId id : ref->attributeIds())
    if (OdSmartPtr<OdDbAttribute> a = odDbOpen<OdDbAttribute>(id)) out.push_back(a);
  for (const auto& a : ref->m_ownedAttributes)
    if (!a.isNull()) out.push_back(a);
  return out;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Block references and attributes

bool ExSimpleView::blockReferenceBranch(OdDbBlockReference* ref, DrawState& st) {
  // The result is true for a reference that is invisible, whose external file was not found or
  // whose name is on the ignored list. It is false in the other cases, including the viewport
  // blocks that leave early.
  TRANS_BASE2* t = g_CurrentTranslator;
  if (ref->visibility() == OdDb::kInvisible) {
    g_BlockRefVisible = 0;
    return true;
  }
  // attributeBranch reads this flag, so the attributes of an invisible reference get no tag in the
  // translator. It has to be set on both paths, or the state of the previous reference would carry
  // over.
  g_BlockRefVisible = 1;
  g_AttributeIds.clear();
  std::string prefix = "sm_Attrib_";
  if (t && t->GetPostfix()) prefix += g_IdPostfix;
  // The counter grows for each visible reference, which keeps the ids of two references apart.
  // With no postfix and the counter going from 4 to 5, the second tagged attribute gets the id
  // "sm_Attrib_5_2".
  prefix += std::to_string(++g_BlockRefCounter);

  const std::string key = handleText(ref);
  int n = 0;
  for (const auto& a : attributesOf(ref)) {
    const OdString tag = a->tag();
    // Attributes without a tag are passed over before n is raised, so the numbers in the ids have
    // no gaps.
    if (tag.isEmpty()) continue;
    ++n;
    const std::string id = prefix + "_" + std::to_string(n);
    // The attributes are recorded before the tests for a missing external file and for ignored
    // names, so the table also holds those of blocks that are then left out. The last argument is
    // 0 for an attribute whose visibility is off, else 1.
    g_BlockAttributes.Add(key, prefix, OdString(escaped(tag)), OdString(escaped(a->textString())), id,
                          a->visibility() == OdDb::kInvisible ? 0 : 1);
  }

  OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(ref->layerId());
  OdSmartPtr<OdDbBlockTableRecord> block = ref->blockTableRecord().safeOpenObject();
  if (block->isFromExternalReference() && block->xrefStatus() == OdDb::kXrfFileNotFound) return true;
  const OdString blockName = OdString(escaped(GetMappedBlockName(block.get())));
  for (const std::string& ignored : g_IgnoredBlockNames)
    if (equalsNoCase(ignored, blockName.toUtf8())) return true;

  // Comes after the exits above, so references that are left out do not reach this step.
  extentsStep(ref, true);

  const OdString refLayer = ref->layer();
  g_LastLayerName = refLayer;
  g_ColorDirty = 1;
  if (t) {
    t->SetCurrentLayerName(refLayer);
    t->SetLayerHandle(ref->handle().value());
  }
  const OdString layerName = layer ? layer->getName() : refLayer;
  // The two flags are always opposites: one is set for layer "0", the other for any other layer.
  // The layer record's name decides, or the reference's own layer text when the record cannot be
  // opened.
  g_BlockRefOnLayerZero = layerName.compare(L"0") == 0 ? 1 : 0;
  g_BlockRefColorOverride = layerName.compare(L"0") != 0 ? 1 : 0;
  g_BlockRefLineWeight = int32_t(ref->lineWeight());
  // A weight of -1 means "by layer" and is replaced by the layer's weight. The value is kept
  // globally because textLineWeight uses it for texts whose weight is "by block".
  if (g_BlockRefLineWeight == -1 && layer) g_BlockRefLineWeight = int32_t(layer->lineWeight());
  blockLinetypeName = ref->linetype();
  g_BlockRefColorIndex = ref->colorIndex();
  // Index 256 is "by layer". It is resolved here, so that what is stored is the layer's index, or
  // 7 without a layer record.
  if (g_BlockRefColorIndex == 256) g_BlockRefColorIndex = layer ? layer->colorIndex() : 7;

  // On an OdString, empty() clears the text, unlike the method of the same name in the standard
  // containers, which only asks. The label of an earlier block must not stay for this one.
  g_RoomLabelText.empty();
  if (blockName.iCompare(L"QELM_Mark_RoomLabel") == 0 && t && t->IsTextLayer(refLayer)) {
    OdString first, second, third;
    for (const auto& a : attributesOf(ref)) {
      const OdString tag = a->tag();
      if (tag.iCompare(L"1FL") == 0) first = a->textString();
      else if (tag.iCompare(L"2SR") == 0) second = a->textString();
      else if (tag.iCompare(L"3NO") == 0) third = a->textString();
    }
    // The parts are joined in a fixed order whatever the order of the attributes. A tag that is
    // not there leaves its part empty: "2" for 1FL and "14" for 3NO without a 2SR give "2__14".
    g_RoomLabelText = first + L"_" + second + L"_" + third;
  }

  // find gives a negative value when nothing matches, so this accepts "Viewport" anywhere in the
  // name. Such a block returns before the level below is opened: it either uses up the pending
  // hyperlink or, without one, asks for the next frame to be dropped and adds its own extents.
  if (blockName.find(L"Viewport") >= 0) {
    if (!hyperlink.isEmpty()) {
      if (t) t->ClearHyperlink();
      hyperlink.empty();
      hyperlinkDescription.empty();
    } else {
      g_DropNextFrame = 1;
      OdGeExtents3d box;
      if (GetEntityExtents(ref, box, 1)) AddEntityExtents(box);
    }
    return false;
  }
  // Only a reference met while no block name is on the list opens a level; a reference nested in
  // it leaves the lists as they are. The handle, layer, name and transform lists each get one
  // entry here and have to stay in step.
  if (blockNames.empty()) {
    blockHandles.push_back(key);
    // A group needs createBlocks, a translator and a name without "AnonymusCell", spelled just so.
    // The handle is given to the translator before BeginGroup. st.groupBegun records that a group
    // was begun, apart from st.levelOpened, since a level can be opened without a group.
    if (createBlocks == 1 && blockName.find(L"AnonymusCell") < 0 && t) {
      t->SetObjectHandleValue(ref->handle().value());
      t->BeginGroup(blockName);
      st.groupBegun = true;
    }
    st.levelOpened = true;
    st.levelName = blockName;
    blockLayerName = refLayer;
    blockLayers.push_back(refLayer);
    blockNames.push_back(blockName);
    blockTransform = odGiBlockTransform(*ref);
    if (!blockTransforms.empty()) blockTransform = blockTransform * blockTransforms.back();
    blockTransforms.push_back(blockTransform);
  }
  return false;
}

void ExSimpleView::attributeBranch(const OdRxObject* drawable) {
  TRANS_BASE2* t = g_CurrentTranslator;
  // Asked of every drawable: the answer is kept per class.
  OdDbAttribute* attribute = const_cast<OdDbAttribute*>(odRxFastCast<OdDbAttribute>(drawable));
  // An attribute counts only while its reference is visible. For any other drawable the
  // translator's tag is cleared, so a tag does not stick to the geometry that follows the
  // attribute.
  if (attribute && g_BlockRefVisible == 1) {
    g_FloorAttribute = attribute->tag().iCompare(L"1FL") == 0 ? 1 : 0;
    // When the last layer is not "0" and a block layer is known, the attribute is moved to the
    // block's layer. This changes the attribute object itself and not just the translator's
    // current layer.
    if (g_LastLayerName.iCompare(L"0") != 0 && !blockLayerName.isEmpty()) {
      g_LastLayerName = blockLayerName;
      attribute->setLayer(blockLayerName);
      if (t) t->SetCurrentLayerName(blockLayerName);
    }
    // An attribute can be hidden by its own invisible flag or by the entity's visibility; either
    // one is enough.
    const bool hidden = attribute->isInvisible() || attribute->visibility() == OdDb::kInvisible;
    if (t) t->SetAttributeTag(attribute->tag(), hidden ? 1 : 0);
  } else if (t) {
    t->ClearAttributeTag();
  }
}

// ---------------------------------------------------------------------------------------------
// Texts and fields

double ExSimpleView::textLineWeight(const OdDbEntity* entity) const {
  // Resolves the special weights step by step: -1 takes the layer's weight, -2 that of the block
  // reference, and -3, the default, becomes 15. A layer that is itself -3, or cannot be opened,
  // also ends at 15. The unit is hundredths of a millimetre, so callers divide by 100: 30 becomes
  // 0.3. A block weight that is still negative comes back as it is, and callers then keep their
  // current line width.
  int w = int(entity->lineWeight());
  if (w == -1) {
    OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(entity->layerId());
    w = layer ? int(layer->lineWeight()) : -3;
  } else if (w == -2) {
    w = g_BlockRefLineWeight;
  }
  if (w == -3) w = 15;
  return w;
}

// Replaces a text that is nothing but one field, a name between "$$$" or "%%%" marks. The opening
// and closing marks need not be the same kind. False means that the text is no known field, and
// result is then left untouched.
bool ReplaceFieldText(const OdString& text, bool multiline, OdString& result) {
  const std::string s = escapeUnicode(text, OdString(L"\\u"));
  // Three characters on each side and at least one for the name make seven the shortest field.
  if (s.size() < 7) return false;
  const std::string head = s.substr(0, 3), tail = s.substr(s.size() - 3);
  if ((head != "$$$" && head != "%%%") || (tail != "$$$" && tail != "%%%")) return false;
  // Cuts off both marks: "$$$sysdate$$$" has 13 characters, so 7 are taken from position 3, which
  // gives "sysdate".
  const std::string name = s.substr(3, s.size() - 6);
  VariableEntry var;
  const bool hasVar = findVariable(name, var) != 0;
  std::string out;
  // A variable named like the field supplies the time format in place of the fallback. strftime
  // returns 0 when the result does not fit the buffer, so a format that is too long yields an
  // empty text.
  auto timeText = [&](const char* fallback) {
    std::string format = hasVar ? var.value : std::string(fallback);
    char buffer[80];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    return std::string(buffer, n);
  };
  if (equalsNoCase(name, "systime") || equalsNoCase(name, "sytime")) {
    out = timeText("%d-%b-%Y  %H:%M:%S");
  } else if (equalsNoCase(name, "sysdate")) {
    out = timeText("%d-%b-%Y");
  } else if (equalsNoCase(name, "username")) {
    out = hasVar ? var.value : std::string("Sylmora");
  } else if (equalsNoCase(name, "dgnspec") || equalsNoCase(name, "dwgspec")) {
    const std::string input = g_CurrentTranslator ? g_CurrentTranslator->GetInputFileName().toUtf8() : std::string();
    std::string dir, base, ext;
    splitPath(input, dir, base, ext);
    // Single-line text gets the dot as "%2E": base "plan" and extension "dgn" give "plan%2Edgn",
    // while multiline text gets "plan.dgn". A name without an extension is used whole, as the
    // translator gave it.
    std::string file = ext.empty() ? input : base + (multiline ? "." : "%2E") + ext;
    // The variable's prefix replaces the leading sentence; its value is not used for this field.
    // Without a variable only single-line text gets the sentence.
    out = (hasVar ? var.prefix : std::string(multiline ? "" : "This drawing is originated from drawing ")) + file;
  } else if (hasVar) {
    // Any other name is a field only if a variable of that name exists.
    out = var.prefix + var.value;
  } else {
    return false;
  }
  result = OdString(out);
  return true;
}

void ExSimpleView::mtextBranch(OdDbMText* text, DrawState&) {
  g_DrawingText = 1;
  // Applies to drawings imported from DGN: a factor of 0.7 is raised to 0.85, while 0.8 stays. The
  // text object itself is changed.
  if (g_ImportedFromDgn && text->lineSpacingFactor() < 0.75) text->setLineSpacingFactor(0.85);
  const OdString contents = text->contents();
  const double lw = textLineWeight(text);
  // A negative weight is one that could not be resolved; the width set earlier then stays in
  // force.
  if (lw >= 0) {
    g_LineWidth = lw / 100.0;
    g_LineWidthFixed = 0;
  }
  if (OdSmartPtr<OdDbTextStyleTableRecord> style = odDbOpen<OdDbTextStyleTableRecord>(text->textStyle())) {
    const OdString fontFile = style->fileName(), bigFont = style->bigFontFileName();
    if (isDebugMode()) {
      printValue("*** Text String: ", contents);
      printValue("*** MText TextStyle: ", style->getName());
      printValue("*** MText FileName: ", fontFile);
      printValue("*** MText BigFileName: ", bigFont);
    }
    // Decides whether the style's big font is really needed. It is when the style names no other
    // font, or when the contents hold a character beyond the first 256. Without a big font the
    // question does not arise.
    bool needsBig = false;
    if (!bigFont.isEmpty()) {
      if (fontFile.isEmpty()) {
        needsBig = true;
      } else {
        const std::string bytes = OdAnsiString(contents).c_str();
        size_t at = bytes.find("\\U+");
        while (at != std::string::npos) {
          // The two digits after "\U+" are the high byte of the character. "\U+00B0" does not call
          // for the big font, "\U+4E2D" does.
          if (at + 4 < bytes.size() && !(bytes[at + 3] == '0' && bytes[at + 4] == '0')) {
            needsBig = true;
            break;
          }
          // An escape is seven characters long, three for "\U+" and four digits, so the search
          // goes on just behind it.
          at = bytes.find("\\U+", at + 7);
        }
      }
    }
    if (needsBig) {
      g_StrokeTextWithFont = 1;
      // This is the style's main font file and not the big font; it is empty when the style names
      // only a big font.
      g_StrokeFontFile = fontFile;
    } else if (g_CurrentTranslator && g_CurrentTranslator->IsStrokeFont(fontFile)) {
      g_StrokeTextWithFont = 1;
      g_StrokeFontFile = fontFile;
    }
  }
  if (isDebugMode()) printValue("*** MText String: ", contents);
  OdString replaced;
  // The length test matches the shortest field ReplaceFieldText accepts. The whole contents must
  // be the field, so a field inside longer text is left alone.
  if (contents.getLength() > 6 && ReplaceFieldText(contents, true, replaced)) text->setContents(replaced);
}

bool ExSimpleView::textBranch(OdDbText* text, DrawState&) {
  g_DrawingText = 1;
  OdString s = text->textString();
  if (isDebugMode()) printValue("Text String", s);
  const double lw = textLineWeight(text);
  if (lw >= 0) {
    g_LineWidth = lw / 100.0;
    g_LineWidthFixed = 0;
  }
  if (OdSmartPtr<OdDbTextStyleTableRecord> style = odDbOpen<OdDbTextStyleTableRecord>(text->textStyle())) {
    const OdString storedFont = style->fileName();
    OdString fontFile = storedFont, bigFont = style->bigFontFileName();
    // Adds ".shx" to names that end in neither ".shx" nor ".ttf": "romans" becomes "romans.shx".
    // Names of up to four characters stay as they are, which also keeps an empty big font name
    // empty.
    auto withExtension = [](OdString& f) {
      if (f.getLength() > 4) {
        OdString tail = f.right(4);
        if (tail.iCompare(L".shx") != 0 && tail.iCompare(L".ttf") != 0) f += L".shx";
      }
    };
    withExtension(fontFile);
    withExtension(bigFont);
    bool wide = false;
    for (int i = 0; i < s.getLength(); ++i)
      if (unsigned(s.getAt(i)) > 255) wide = true;
    if (isDebugMode()) {
      printValue("*** Text String: ", s);
      printValue("*** Text TextStyle: ", style->getName());
      printValue("*** Text FileName: ", fontFile);
      printValue("*** Text BigFileName: ", bigFont);
      printValue("*** Use BigFont: ", wide ? "true" : "false");
    }
    // A wide character counts only when the style has a big font to draw it with. The debug output
    // above shows the value before this test.
    if (style->bigFontFileName().isEmpty()) wide = false;
    // The translator is asked about the name as stored in the style, while the name kept for
    // drawing is the one with its extension.
    if ((g_CurrentTranslator && g_CurrentTranslator->IsStrokeFont(storedFont)) || wide) {
      g_StrokeTextWithFont = 1;
      g_StrokeFontFile = fontFile;
    }
  }
  // Draws the text as an MText in its place, and callers then return true. It reads the string
  // from the text object, so a replaced string has to be stored there first. Without full, the
  // style and attachment keep the new object's defaults.
  auto convert = [&](bool full) {
    OdSmartPtr<OdDbMText> m = OdDbMText::createObject();
    if (OdDbDatabase* db = text->database()) m->setDatabaseDefaults(db);
    // Has to follow setDatabaseDefaults, which would otherwise overwrite the properties taken from
    // the text.
    m->setPropertiesFrom(text);
    m->setLayer(text->layer());
    m->setContents(text->textString());
    m->setLocation(text->position());
    m->setTextHeight(text->height());
    if (full) {
      m->setTextStyle(text->textStyle());
      const int v = text->verticalMode(), h = text->horizontalMode();
      // Attachment points run from 1 at the top left to 9 at the bottom right, three to a row.
      // Vertical mode 2 (middle) with horizontal mode 1 (centre) gives 4 + 1 = 5, the middle
      // point. Horizontal modes above 2 have no such point and fall back to 7, bottom left.
      int row = (v == 0 || v == 1) ? 7 : v == 2 ? 4 : v == 3 ? 1 : 7;
      int attach = (h >= 0 && h <= 2) ? row + h : 7;
      m->setAttachment(OdDbMText::AttachmentPoint(attach));
    }
    baseDraw(m.get());
  };
  if (gT2M) {
    convert(true);
    return true;
  }
  // Anything shorter can be neither a field nor the longer percent marker below.
  if (s.getLength() < 7) return false;
  OdString replaced;
  if (ReplaceFieldText(s, false, replaced)) {
    text->setTextString(replaced);
    s = text->textString();
    // "\P" is the paragraph break of MText, which single-line text cannot show. A replacement that
    // holds one is therefore drawn as MText.
    if (s.find(L"\\P") >= 0) {
      convert(false);
      return true;
    }
    return false;
  }
  const OdString marker(L"%% USE PERCENT %%");
  if (s.left(marker.getLength()) == marker) {
    text->setTextString(s.mid(marker.getLength()));
    // Only a space that has extents can place the text; otherwise it keeps its position.
    if (g_CurrentSpace >= 0 && size_t(g_CurrentSpace) < g_EntityExtents.size() &&
        g_SpaceHasEntityExtents[size_t(g_CurrentSpace)]) {
      // The position is read as percentages of the space's extents. With x from 100 to 500, a text
      // at x = 25 moves to 100 + 0.25 * 400 = 200. Only x and y are changed.
      const OdGeExtents3d& e = g_EntityExtents[size_t(g_CurrentSpace)];
      OdGePoint3d p = text->position();
      p.x = e.minPoint().x + (p.x / 100.0) * (e.maxPoint().x - e.minPoint().x);
      p.y = e.minPoint().y + (p.y / 100.0) * (e.maxPoint().y - e.minPoint().y);
      text->setPosition(p);
    } else if (isDebugMode()) {
      printMessage("No extents for a percent text; position kept");
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Circles and ellipses

void ExSimpleView::circleBranch(OdDbCircle* circle) {
  // Announces a true circle and its radius through globals before it is drawn. The fill is turned
  // off unless g_ForceFill is set, as hatchBranch does for its own polygons.
  g_CircleEntity = 1;
  g_CircleEntityRadius = circle->radius();
  if (!g_ForceFill) {
    g_FillOn = 0;
    g_SkipNextFill = 1;
  }
}

bool ExSimpleView::ellipseBranch(OdDbEllipse* e) {
  if (!g_ForceFill) {
    g_FillOn = 0;
    g_SkipNextFill = 1;
  }
  // An ellipse becomes a circle when its axes differ by less than 0.01 drawing units and it covers
  // a full turn. Major 10 with ratio 0.9995 gives minor 9.995 and passes; ratio 0.99 gives 9.9 and
  // stays an ellipse. True means the circle was drawn in its place.
  const double major = e->majorAxis().length(), minor = major * e->radiusRatio();
  const bool full = std::fabs(major - minor) < 0.01 && std::fabs((e->endParam() - e->startParam()) - kTwoPi) < 0.01;
  if (!full) {
    g_CircleEntity = 0;
    return false;
  }
  g_CircleEntity = 1;
  g_CircleEntityRadius = major;
  OdSmartPtr<OdDbCircle> c = OdDbCircle::createObject();
  if (OdDbDatabase* db = e->database()) c->setDatabaseDefaults(db);
  c->setPropertiesFrom(e);
  c->setColorIndex(e->colorIndex());
  // Set after the index so that a true colour wins; the index alone would reduce it to a palette
  // entry.
  c->setColor(e->color());
  c->setLayer(e->layer());
  c->setNormal(e->normal());
  c->setCenter(e->center());
  c->setRadius(major);
  c->setLinetype(e->linetypeId());
  c->setLinetypeScale(e->linetypeScale());
  int color = e->colorIndex();
  if (color == 256) color = layerColorIndex(e);
  // The pen takes an unsigned index, so a negative one must not reach the cast.
  if (color >= 0) SetPenColorIndex(uint16_t(color));
  baseDraw(c.get());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Polyline widths and donuts

// A polyline's widths are drawing geometry: the kit draws each segment as a filled band of its
// widths and the joins between them, so a wide, tapered or solid polyline shows as in the drawing.
// (A width taken into the pen became a stroke scaled for line weights: a 250-unit band came out as
// a line of 3 SVG units, a tapered arrow as a line of its widest width.)

void ExSimpleView::polyline2dBranch(OdDb2dPolyline* pl, DrawState&) {
  // Only reports the area of a closed polyline to the translator; drawing is left to the caller.
  // Arcs between vertices count as straight lines.
  if (!pl->isClosed() || !g_CurrentTranslator) return;
  std::vector<OdSmartPtr<OdDbVertex>> vertices;
  for (OdDbObjectId id : pl->vertexIds())
    if (OdSmartPtr<OdDbVertex> v = odDbOpen<OdDbVertex>(id)) vertices.push_back(v);
  for (const auto& v : pl->m_ownedVertices)
    if (!v.isNull()) vertices.push_back(v);
  // The area is extra information, so an error while computing it must not stop the polyline from
  // being drawn.
  try {
    double area = 0;
    size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
      const OdGePoint3d& a = vertices[i]->m_position;
      const OdGePoint3d& b = vertices[(i + 1) % n]->m_position;
      // Shoelace sum, twice the signed area. The corners (0,0), (4,0), (4,3), (0,3) add up to 24,
      // so the area is 12. The sign depends on the direction of the outline, hence the fabs below.
      area += a.x * b.y - b.x * a.y;
    }
    if (n > 2) g_CurrentTranslator->SetCurrentArea(pl->handle().value(), std::fabs(area) / 2);
  } catch (...) {
  }
}

// The room report reads a room from its outline's centre line: a wide polyline on a room layer
// gives it as well as its bands (drawn over them in the same colour), its widths set aside
// while it is drawn.
void ExSimpleView::drawCentreLine(OdDbEntity* ent) {
  if (OdDbPolyline* pl = OdDbPolyline::cast(ent).get()) {
    if (!pl->hasWidth()) return;
    const double constant = pl->m_constantWidth;
    std::vector<double> starts, ends;
    // Swapping moves the width lists out and leaves the polyline's own lists empty, so together
    // with a constant width of 0 it draws as a plain line.
    starts.swap(pl->m_startWidths);
    ends.swap(pl->m_endWidths);
    pl->m_constantWidth = 0;
    // Errors are swallowed so that the widths are put back whatever happens; otherwise the
    // polyline would stay thin for later drawing.
    try {
      baseDraw(pl);
    } catch (...) {
    }
    pl->m_constantWidth = constant;
    pl->m_startWidths.swap(starts);
    pl->m_endWidths.swap(ends);
  } else if (OdDb2dPolyline* p2 = OdDb2dPolyline::cast(ent).get()) {
    // The smart pointers keep the same vertex objects open until their widths are restored.
    // Vertices without a width are not listed, and an empty list means there is nothing to draw
    // here.
    std::vector<std::pair<OdSmartPtr<OdDbVertex>, std::pair<double, double>>> widths;
    auto keep = [&widths](const OdSmartPtr<OdDbVertex>& v) {
      if (!v.isNull() && (v->m_startWidth != 0 || v->m_endWidth != 0)) widths.push_back({v, {v->m_startWidth, v->m_endWidth}});
    };
    for (OdDbObjectId id : p2->vertexIds()) keep(odDbOpen<OdDbVertex>(id));
    for (const auto& v : p2->m_ownedVertices) keep(v);
    if (widths.empty()) return;
    for (auto& [v, w] : widths) v->m_startWidth = v->m_endWidth = 0;
    try {
      baseDraw(p2);
    } catch (...) {
    }
    for (auto& [v, w] : widths) {
      v->m_startWidth = w.first;
      v->m_endWidth = w.second;
    }
  }
}

bool ExSimpleView::lwPolylineBranch(OdDbPolyline* pl, DrawState& st) {
  TRANS_BASE2* t = g_CurrentTranslator;
  const unsigned n = pl->numVerts();
  if (t && n > 2) {
    double area = 0;
    for (unsigned i = 0; i < n; ++i) {
      const OdGePoint2d a = pl->pointAt2d(i), b = pl->pointAt2d((i + 1) % n);
      // The index wraps round, so the last point is joined to the first. An open polyline is thus
      // measured as if it were closed by a straight line.
      area += a.x * b.y - b.x * a.y;
    }
    t->SetCurrentArea(pl->handle().value(), std::fabs(area) / 2);
  }
  // A bulge is the tangent of a quarter of the arc's angle, so 1 or -1 is a half circle. Two of
  // them with the same sign turn the same way and make a full circle.
  if (n == 2 && !pl->hasWidth() &&
      ((pl->getBulgeAt(0) == 1 && pl->getBulgeAt(1) == 1) || (pl->getBulgeAt(0) == -1 && pl->getBulgeAt(1) == -1))) {
    // A donut without width: one circle in place of the two half arcs. A donut with a width is a
    // ring (or, without a hole, a disc) that the kit draws as the bands of its two halves.
    const OdGePoint2d p0 = pl->pointAt2d(0), p1 = pl->pointAt2d(1);
    // The two vertices lie opposite each other, so their midpoint is the centre: (0,0) and (10,0)
    // give the centre (5,0) and radius 5.
    const OdGePoint2d c((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
    const double d = std::hypot(p0.x - c.x, p0.y - c.y);
    OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
    if (OdDbDatabase* db = pl->database()) circle->setDatabaseDefaults(db);
    circle->setPropertiesFrom(pl);
    circle->setLayer(pl->layer());
    circle->setNormal(pl->normal());
    circle->setCenter(OdGePoint3d(c.x, c.y, pl->elevation()));
    int color = pl->colorIndex();
    if (color == 256) color = layerColorIndex(pl);
    circle->setRadius(d);
    g_CircleEntityRadius = d;
    if (color >= 0) SetPenColorIndex(uint16_t(color));
    g_CircleEntity = 1;
    baseDraw(circle.get());
    return true;
  }
  // The copies are taken before the loop below edits the polyline's own arrays. With them in st,
  // the original geometry can be put back after drawing.
  st.lw = OdSmartPtr<OdDbPolyline>(pl);
  st.lwConstant = pl->m_constantWidth;
  st.lwStart = pl->m_startWidths;
  st.lwEnd = pl->m_endWidths;
  st.lwPoints = pl->m_points;
  st.lwBulges = pl->m_bulges;
  st.lwIds = pl->m_vertexIdentifiers;
  if (pl->numVerts() > 3) {
    OdGePoint2d prev = pl->pointAt2d(0);
    for (unsigned k = 1; k < pl->numVerts() - 1; ++k) {
      const OdGePoint2d p = pl->pointAt2d(k);
      if (std::hypot(p.x - prev.x, p.y - prev.y) < 0.0001) {
        pl->m_points.erase(pl->m_points.begin() + k);
        // The arrays run parallel to the points, so each loses the same index, or widths and
        // bulges would slip to other vertices. Any of them may be shorter than the point list,
        // hence the size tests.
        if (k < pl->m_bulges.size()) pl->m_bulges.erase(pl->m_bulges.begin() + k);
        if (k < pl->m_startWidths.size()) pl->m_startWidths.erase(pl->m_startWidths.begin() + k);
        if (k < pl->m_endWidths.size()) pl->m_endWidths.erase(pl->m_endWidths.begin() + k);
        if (k < pl->m_vertexIdentifiers.size()) pl->m_vertexIdentifiers.erase(pl->m_vertexIdentifiers.begin() + k);
      } else {
        prev = p;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Solids and hatches

void ExSimpleView::solidBranch(OdDbSolid* solid, const OdString& layerName) {
  // Solids are drawn filled. On the "PDF_Solid Fills" layer, pure white or colour index 0 also
  // asks for the contrast fill; this branch sets that flag but does not clear it.
  g_FillOn = 1;
  if (layerName.iCompare(L"PDF_Solid Fills") == 0) {
    const OdCmColor& c = solid->color();
    if (c.isByColor()) {
      if (c.red() == 255 && c.green() == 255 && c.blue() == 255) g_ContrastFill = 1;
    } else if (solid->colorIndex() == 0) {
      g_ContrastFill = 1;
    }
  }
}

namespace {

// Appends the arc from Q to P as short straight steps. Q must already be in the list; P is always
// added last, so consecutive segments join without double points. The radius of the last real arc
// stays in g_CircleEntityRadius.
void appendBulgeArc(std::vector<OdGePoint2d>& list, const OdGePoint2d& Q, const OdGePoint2d& P, double b) {
  const double dx = P.x - Q.x, dy = P.y - Q.y;
  const double c = std::sqrt(dx * dx + dy * dy) / 2;
  const double s = std::fabs(b * c);
  // Written as a negated test so that a value that is not a number also ends here, along with
  // coinciding points.
  if (!(s > 0)) {
    list.push_back(P);
    return;
  }
  // s is the height of the arc over its chord and c half the chord. Q (0,0), P (2,0) and bulge 1
  // give c = 1, s = 1 and r = 1.
  const double r = (s * s + c * c) / (2 * s);
  const double a = std::atan2(dy, dx);
  const double dir = b > 0 ? a + 1.570796 : a - 1.570796;
  // Distance from the chord's midpoint to the centre. It turns negative when the bulge is beyond 1
  // or -1, which puts the centre on the other side, as an arc of more than a half circle needs.
  const double d = r - s;
  const double cx = (Q.x + P.x) / 2 + d * std::cos(dir), cy = (Q.y + P.y) / 2 + d * std::sin(dir);
  // Points so far apart that the arc's circle overflows: the segment stays straight.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) {
    list.push_back(P);
    return;
  }
  double start = std::atan2(Q.y - cy, Q.x - cx), end = std::atan2(P.y - cy, P.x - cx);
  double sweep;
  if (b > 0) {
    // atan2 jumps at half a turn, so one angle is raised by a full turn to make the sweep run in
    // the bulge's direction. In the example above start is pi and end is 0; end becomes two pi and
    // the sweep pi.
    if (start > end) end += kTwoPi;
    sweep = end - start;
  } else {
    if (end > start) start += kTwoPi;
    sweep = start - end;
  }
  if (sweep > kTwoPi) sweep -= kTwoPi;
  // Steps of about five degrees, with the count rounded up: a half circle gives 36 steps, that is
  // 35 points between and then P.
  const int n = int(std::fabs(sweep) / 0.087265 + 0.99);
  if (n > 1) {
    const double step = std::fabs(sweep) / n;
    for (int j = 1; j <= n - 1; ++j) {
      const double tt = b > 0 ? start + j * step : start - j * step;
      list.push_back(OdGePoint2d(cx + r * std::cos(tt), cy + r * std::sin(tt)));
    }
  }
  list.push_back(P);
  g_CircleEntityRadius = r;
}

// Turns one arc or spline edge into points and appends them. Line edges are not handled here;
// hatchBranch takes their end points directly.
void sampleEdge(const OdDbHatchEdge& e, std::vector<OdGePoint2d>& out) {
  if (e.type == OdDbHatchEdge::kCirArc || e.type == OdDbHatchEdge::kEllArc) {
    double s = e.startAngle, en = e.endAngle;
    const bool circ = e.type == OdDbHatchEdge::kCirArc;
    // For an elliptic arc p2 is the major axis as a vector from the centre p1, and the radius
    // field holds the ratio of the axes. A circle is treated as the case with ratio 1 and its
    // major axis along x.
    const OdGeVector2d major = circ ? OdGeVector2d(e.radius, 0) : OdGeVector2d(e.p2.x, e.p2.y);
    const double ratio = circ ? 1.0 : e.radius;
    const OdGeVector2d minor(-major.y * ratio, major.x * ratio);
    if (!e.ccw) {
      // Clockwise edges store their angles mirrored.
      s = -e.startAngle;
      en = -e.endAngle;
    }
    double sweep = en - s;
    if (!std::isfinite(s) || !std::isfinite(sweep)) return;  // no arc to sample
    // The sweep is brought into one turn in the edge's direction by a remainder, not by steps
    // of a turn: a huge angle from a damaged file would take forever.
    if (e.ccw) {
      // An arc from 270 to 90 degrees has a sweep of -180, which becomes 180. Equal angles give a
      // sweep of zero and so a full turn.
      if (sweep <= 0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
    } else {
      if (sweep >= 0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
    }
    if (std::fabs(sweep) > kTwoPi) sweep = sweep > 0 ? kTwoPi : -kTwoPi;
    for (int i = 0; i < 48; ++i) {
      // Dividing by 47 makes the 48 points include both ends of the arc, so the next edge joins
      // on.
      const double t = s + sweep * i / 47.0;
      out.push_back(OdGePoint2d(e.p1.x + major.x * std::cos(t) + minor.x * std::sin(t),
                                e.p1.y + major.y * std::cos(t) + minor.y * std::sin(t)));
    }
  } else if (e.type == OdDbHatchEdge::kSpline) {
    OdGeNurbCurve3d curve;
    OdGePoint3dArray ctrl;
    for (const OdGePoint2d& p : e.controlPoints) ctrl.push_back(OdGePoint3d(p.x, p.y, 0));
    OdGeDoubleArray knots, weights;
    for (double k : e.knots) knots.push_back(k);
    for (double w : e.weights) weights.push_back(w);
    if (!ctrl.isEmpty()) curve.set(e.degree, knots, ctrl, weights, e.periodic);
    if (curve.isValid() && !ctrl.isEmpty()) {
      const double a = curve.startParam(), b = curve.endParam();
      // Eight steps for each control point: four control points give 32 steps and 33 points.
      const int n = std::max(8, int(ctrl.size()) * 8);
      for (int i = 0; i <= n; ++i) {
        OdGePoint3d p = curve.evalPoint(a + (b - a) * i / n);
        out.push_back(OdGePoint2d(p.x, p.y));
      }
    } else {
      // Without a usable curve the fit points stand in, joined by straight lines.
      for (const OdGePoint2d& p : e.fitPoints) out.push_back(p);
    }
  }
}

}  // namespace

// Solid and gradient hatches are turned into filled polylines, drawn here loop by loop, and the
// result is true. Pattern hatches only announce themselves to the translator and return false. The
// colour is settled first, because every polygon takes it from the variables captured by
// drawPolygon.
bool ExSimpleView::hatchBranch(OdDbHatch* hatch, const OdString& layerName) {
  TRANS_BASE2* t = g_CurrentTranslator;
  if (isDebugMode()) printMessage("   Hatch");
  g_HatchHandle = handleText(hatch);
  g_HatchPieces.clear();
  g_FillOn = 0;
  int colorIndex = hatch->colorIndex();
  OdCmColor color = hatch->color();
  bool byTrueColor = color.isByColor();
  // A gradient is drawn flat in its first colour.
  if (hatch->isGradient() && !hatch->m_gradientColors.empty()) {
    color = hatch->m_gradientColors.front();
    byTrueColor = true;
    if (!hatch->m_gradientOneColor && hatch->m_gradientColors.size() > 1)
      printMessage("Multi-color Gradients are not supported");
  } else if (color.isByColor()) {
    // Pure black becomes index 7, the colour that is shown black or white depending on the
    // background. Pure white becomes index 255 with the contrast fill. Other true colours are
    // kept.
    if (color.red() == 0 && color.green() == 0 && color.blue() == 0) {
      colorIndex = 7;
      byTrueColor = false;
    } else if (color.red() == 255 && color.green() == 255 && color.blue() == 255) {
      colorIndex = 255;
      byTrueColor = false;
      g_ContrastFill = 1;
    } else {
      byTrueColor = true;
    }
  } else if (color.isByACI()) {
    colorIndex = hatch->colorIndex();
  }
  if (isDebugMode()) {
    printMessage("--------------------------");
    printValue("", hatch->patternName());
    printValue("", hatch->layer());
    printMessage(hatch->isSolidFill() ? "Solid" : "Not Solid");
    printValue("Number of Loops: ", hatch->numLoops());
    printValue("Handle: ", g_HatchHandle);
  }
  if (!hatch->isSolidFill() && !hatch->isGradient()) {
    if (isDebugMode()) printMessage("   *** Skipping Hatch ***");
    if (t) t->BeginHatch();
    return false;
  }

  // With the normal pointing down, the hatch's own x axis runs against the drawing's, so a point
  // (5,2) belongs at (-5,2). The polygons are built without that normal, hence the sign change on
  // each point.
  const bool mirrored = hatch->normal().z < 0;
  std::vector<OdGePoint2d> list;
  bool closed = true;
  // Draws the collected points as one filled polyline and empties the list for the next loop. It
  // relies on g_PolylineContourType and closed, which the loop below sets before each call.
  auto drawPolygon = [&](int kind) {  // 0 polyline loop, 1 edge loop, 2 leftover
    if (list.empty()) return;
    OdSmartPtr<OdDbPolyline> poly = OdDbPolyline::createObject();
    if (OdDbDatabase* db = hatch->database()) poly->setDatabaseDefaults(db);
    poly->setPropertiesFrom(hatch);
    if (byTrueColor) poly->setColor(color);
    else poly->setColorIndex(int16_t(colorIndex));
    if (kind == 0) poly->setLineWeight(OdDb::LineWeight(0));
    if (kind == 2) poly->setLineWeight(OdDb::LineWeight(15));
    std::vector<OdGePoint2d> pts = list;
    if (kind == 1) pts.push_back(pts.front());
    else if (!pts.back().isEqualTo(pts.front())) pts.push_back(pts.front());
    const bool inner = g_PolylineContourType == 2;
    if (inner) {
      // An inner loop stands for a hole, painted over the outer fill. Polyline loops always get
      // the contrast treatment, edge loops only with colour index 0 or 255.
      bool contrast = kind != 1 || colorIndex == 0 || colorIndex == 255;
      if (kind == 0) {
        OdCmColor white;
        white.setRGB(255, 255, 255);
        poly->setColor(white);
      }
      g_InnerLoopFill = contrast ? 1 : 0;
      g_ContrastFill = contrast ? 1 : 0;
      if (contrast && t) t->SetColor(7);
    } else {
      g_InnerLoopFill = 0;
      g_ContrastFill = (kind == 0 && layerName.iCompare(L"PDF_Solid Fills") == 0) ? 1 : 0;
    }
    if (kind == 0) poly->setLinetypeScale(1.0);
    // The bulges are 0 because arcs were already broken into points.
    for (unsigned i = 0; i < pts.size(); ++i) poly->addVertexAt(i, pts[i], 0.0, -1.0, -1.0);
    poly->setClosed(kind == 1 ? true : closed);
    poly->setLayer(hatch->layerId());
    g_FillOn = 1;
    // Keeps the fill on: circleBranch and ellipseBranch turn it off only while this flag is 0.
    g_ForceFill = 1;
    g_HatchPieces.push_back(escaped(poly->handle().ascii()));
    if (isDebugMode() && kind == 1) printValue("*** Draw Polygon: ", int(pts.size()));
    baseDraw(poly.get());
    list.clear();
  };

  for (int i = 0; i < hatch->numLoops(); ++i) {
    const OdDbHatchLoop& loop = hatch->loopAt(i);
    // Bit 1 marks an outer loop and bit 0x20 one that is not closed. Flags of 7 mean outer and
    // closed, 0x22 inner and open.
    g_PolylineContourType = (loop.flags & 1) ? 1 : 2;
    closed = (loop.flags & 0x20) == 0;
    if (isDebugMode()) printValue("PolylineContourType", g_PolylineContourType);
    if (loop.isPolyline()) {
      const size_t n = loop.vertices.size(), m = loop.bulges.size();
      const size_t first = list.size();
      if (n >= 1) {
        list.push_back(loop.vertices[0]);
        OdGePoint2d Q = loop.vertices[0];
        for (size_t k = 1; k < n; ++k) {
          // Bulge k - 1 belongs to the segment that ends at vertex k. Segments beyond the end of
          // the bulge list are straight.
          const double bulge = k - 1 < m ? loop.bulges[k - 1] : 0.0;
          const OdGePoint2d P = loop.vertices[k];
          if (bulge == 0) list.push_back(P);
          else appendBulgeArc(list, Q, P, bulge);
          Q = P;
        }
        if (closed && loop.closed) {
          const double bulge = m > 0 ? loop.bulges[m - 1] : 0.0;
          if (bulge == 0) list.push_back(loop.vertices[0]);
          else appendBulgeArc(list, Q, loop.vertices[0], bulge);
        }
      }
      // Starts at first because points already in the list were mirrored when they were added.
      if (mirrored)
        for (size_t k = first; k < list.size(); ++k) list[k].x = -list[k].x;
      if (!list.empty()) drawPolygon(0);
    } else {
      for (const OdDbHatchEdge& e : loop.edges) {
        std::vector<OdGePoint2d> pts;
        if (e.type == OdDbHatchEdge::kLine) {
          // A line's start is the end of the edge before it, so it is added only when the list is
          // empty. A square of four lines gives 2 + 1 + 1 + 1 = 5 points.
          if (list.empty()) pts.push_back(e.p1);
          pts.push_back(e.p2);
        } else {
          sampleEdge(e, pts);
        }
        for (OdGePoint2d p : pts) {
          if (mirrored) p.x = -p.x;
          list.push_back(p);
        }
      }
      if (list.size() >= 2) drawPolygon(1);
    }
  }
  if (list.size() >= 2) drawPolygon(2);
  if (isDebugMode()) printMessage("Done with Hatch");
  // The hatch's handle and contrast state end with the hatch: its polygons were drawn here.
  g_HatchHandle.clear();
  g_HatchPieces.clear();
  g_InnerLoopFill = 0;
  g_ContrastFill = 0;
  if (t) t->EndHatch();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Raster images

namespace {

// The PNG files this run made of raster images (by base name), with the base name of the user's
// file each was made from. An image definition points at its PNG once converted: the next page
// names its own copy after the user's file again, not after the copy (names grew by a page's
// prefix on every page until they were too long to write).
std::map<std::string, std::string>& generatedImageStems() {
  // Lives until the program ends, so later pages still find the entries made by earlier ones.
  static std::map<std::string, std::string> stems;
  return stems;
}

}  // namespace

bool ExSimpleView::rasterImageBranch(OdDbRasterImage* image) {
  TRANS_BASE2* t = g_CurrentTranslator;
  OdSmartPtr<OdDbRasterImageDef> def = odDbOpen<OdDbRasterImageDef>(image->imageDefId());
  if (!def) return false;
  const OdString source = def->sourceFileName();
  const bool loaded = def->isLoaded();
  int brightness = int(image->m_brightness + g_RasterBrightness);
  // The image's own brightness and the run's setting are added and held within -100 to 100: 80 and
  // 50 give 100.
  brightness = std::max(-100, std::min(100, brightness));
  if (source.isEmpty()) return false;
  OdString found = g_Services.findFile(source, nullptr, OdDbHostAppServices::kDefault);
  if (found.isEmpty()) found = g_Services.findFile(OdString(escaped(source)), nullptr, OdDbHostAppServices::kDefault);
  if (found.isEmpty()) {
    logCriticalError("Raster File Not found", source);
    return true;
  }
  // The user's file is only read: converted into a new PNG of this run beside the output.
  const std::string foundPath = found.toUtf8();
  const std::string output = t ? t->GetOutputFileName().toUtf8() : std::string();
  std::string outDir, outBase, outExt, rDir, rBase, rExt;
  splitPath(output, outDir, outBase, outExt);
  splitPath(foundPath, rDir, rBase, rExt);
  // On a second page the definition's source may be "page1_photo", a PNG made by the first page.
  // The table gives back "photo", so with the output "page2" the new prefix ends in "page2_photo"
  // and not in "page2_page1_photo".
  const auto made = generatedImageStems().find(rBase);
  const std::string stem = made != generatedImageStems().end() ? made->second : rBase;
  const std::string prefix = outDir + outBase + "_" + SafeNamePart(stem);
  std::string png = ReserveGeneratedFile(prefix, g_RasterEntityCounter);
  if (png.empty()) return false;
  std::string pngDir, pngBase, pngExt;
  splitPath(png, pngDir, pngBase, pngExt);
  // The PNG has to lie beside the output. One reserved elsewhere is removed and the image
  // definition is left unchanged.
  if (pngDir != outDir) {
    std::remove(png.c_str());
    return false;
  }
  std::string located;
  const bool repository = t && t->GetRepositoryMode();
  const std::string input = findRasterFile(foundPath, located, repository, t ? t->GetInputFileName() : OdString())
                                ? located
                                : foundPath;
  // Any result but 0 is a failure. The reserved file is deleted, so no partial PNG remains, and
  // the definition still points at the user's file.
  if (ConvertToPNG(input, png, brightness) != 0) {
    std::remove(png.c_str());
    return false;
  }
  // Recorded only after a successful conversion, so that the table names no PNG that was deleted.
  generatedImageStems()[pngBase] = stem;
  if (!t || !t->GetRepositoryMode()) printValue("Source File Name", png);
  // The definition is unloaded before its file changes and loaded again after, so it does not keep
  // the old picture under the new name. Other images that share this definition see the PNG too.
  if (loaded) def->setLoaded(false);
  def->setSourceFileName(OdString::fromUtf8(png));
  def->setActiveFileName(OdString::fromUtf8(png));
  def->setLoaded(true);
  return false;
}

// An OLE frame: the picture of its item written as a PNG named after the output and the
// frame's handle and placed in the frame (its outline, drawn through the view, becomes the
// image record); an item without a picture leaves its data bytes as a ".wmf" file of the same
// name. True when the frame is not drawn at all.
bool ExSimpleView::oleFrameBranch(OdDbOle2Frame* frame) {
  TRANS_BASE2* t = g_CurrentTranslator;
  const bool debug = isDebugMode();
  if (debug) printMessage("Processing OLE Frame");
  OdOleItemHandlerPtr item = odGiOleItemHandler(*frame);
  if (!item) {
    if (debug) printMessage("Done with OLE Frame");
    return false;
  }
  const OdDbOle2Frame::Rectangle at = frame->position();
  const double width = std::fabs(at.upperRight.x - at.lowerLeft.x);
  const double height = std::fabs(at.upperRight.y - at.lowerLeft.y);
  // A frame without an area cannot hold a picture; this is the only path that returns true.
  if (width == 0.0 || height == 0.0) {
    printMessage("OLE Bitmap has Height and/or Width of zero");
    return true;
  }
  const std::string name = (t ? t->GetOutputFileName().toUtf8() : std::string()) + "." + frame->handle().asciiA();
  // A file that cannot be created yields a null stream in place of an exception, so the picture is
  // skipped and the frame's processing goes on.
  auto create = [](const std::string& path) -> OdStreamBufPtr {
    try {
      return odSystemServices()->createFile(OdString::fromUtf8(path), Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateAlways);
    } catch (const OdError&) {
      return OdStreamBufPtr();
    }
  };
  if (OdGiRasterImagePtr picture = item->getRasterImage()) {
    odRegisterRasterServices();
    OdRxRasterServicesPtr services = OdRxRasterServices::cast(odrxDynamicLinker()->loadModule(L"RxRasterServices", true).get());
    if (!services) throw OdError(OdString(L"OdRxRasterServices module is missing"));
    if (services->isRasterImageTypeSupported(OdRxRasterServices::kPNG)) {
      const std::string png = name + ".png";
      // A file this run makes is the run's to delete once the page embeds it; one that was
      // there before is replaced and left.
      createRunFile(png);
      OdStreamBufPtr out = create(png);
      if (out) {
        const bool written = services->convertRasterImage(picture.get(), OdRxRasterServices::kPNG, out.get());
        // The stream must be released before the outline is drawn or the file is removed, since
        // until then the PNG may not be fully written.
        out = OdStreamBufPtr();  // closes the file
        if (written) {
          if (debug) printMessage("PNG File Created from OLE Object");
          // These globals hand the picture to the drawing of the outline. The file name is cleared
          // on both ways out, or a later polyline could be taken for an image.
          g_OleImageFile = png;
          g_OleImageWidth = picture->pixelWidth();
          g_OleImageHeight = picture->pixelHeight();
          OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
          outline->setColor(frame->color());
          const OdGePoint3d corners[5] = {at.upperLeft, at.upperRight, at.lowerRight, at.lowerLeft, at.upperLeft};
          for (unsigned k = 0; k < 5; ++k) outline->addVertexAt(k, OdGePoint2d(corners[k].x, corners[k].y), 0.0, -1.0, -1.0);
          outline->setClosed(true);
          outline->setLayer(frame->layerId());
          g_ForceFill = 0;
          // Marks this polyline as the OLE outline while it passes through the view. It is a plain
          // pointer, so it has to be reset before the smart pointer lets the object go.
          m_oleOutline = outline.get();
          try {
            // Calls draw and not baseDraw, as the outline is meant to take the view's normal road.
            // An exception resets the state first and is then passed on.
            draw(outline.get());
          } catch (...) {
            m_oleOutline = nullptr;
            g_OleImageFile.clear();
            throw;
          }
          m_oleOutline = nullptr;
          g_OleImageFile.clear();
        } else {
          std::remove(png.c_str());
        }
      }
    }
  } else {
    const std::string& bytes = item->dataBytes();
    if (OdStreamBufPtr out = create(name + ".wmf")) out->putBytes(bytes.data(), bytes.size());
  }
  if (debug) printMessage("Done with OLE Frame");
  return false;
}
