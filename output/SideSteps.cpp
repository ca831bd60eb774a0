// Side steps of the vector road: the layer-list CSV, the watermark and the GPS markers.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "JobSettings.h"
#include "DrawingHelpers.h"
#include "JobGlobals.h"
#include "Log.h"
#include "OdDbModel.h"
#include "SFILE.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "VectorDriver.h"

namespace {

// Area enclosed by a chain of vertices with bulges, closed back to the first vertex.
double bulgedArea(const std::vector<OdGePoint2d>& pts, const std::vector<double>& bulges) {
  // Shoelace sum over the straight chords plus one circular segment for each bulged edge. Two
  // points (0,0) and (2,0), both with bulge 1, have no chord area, but each half circle of radius
  // 1 adds 1.5708, giving 3.1416 in all.
  const size_t n = pts.size();
  if (n < 2) return 0.0;
  double twice = 0.0, arcs = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const OdGePoint2d& a = pts[i];
    const OdGePoint2d& b = pts[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
    // A vertex without a bulge of its own starts a straight edge, so bulges may be shorter than
    // pts.
    const double bulge = i < bulges.size() ? bulges[i] : 0.0;
    if (bulge != 0.0 && std::isfinite(bulge)) {
      const double chord = std::hypot(b.x - a.x, b.y - a.y);
      // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle. The
      // radius follows from the chord and half that angle.
      const double theta = 4.0 * std::atan(std::fabs(bulge));
      const double s = std::sin(theta / 2);
      if (s > 0) {
        const double r = chord / (2 * s);
        const double segment = 0.5 * r * r * (theta - std::sin(theta));
        // The sign of the bulge follows the same turning sense as the chord sum: an outward arc
        // adds to the size of the area in either direction of travel. The absolute value may
        // therefore be taken only once both sums are joined.
        arcs += bulge > 0 ? segment : -segment;
      }
    }
  }
  return std::fabs(twice / 2.0 + arcs);
}

// Gives 0 for an entity that is neither kind of polyline.
double polylineArea(const OdDbEntity* e) {
  if (const OdDbPolyline* p = OdDbPolyline::cast(e).get()) return bulgedArea(p->m_points, p->m_bulges);
  if (const OdDb2dPolyline* p = OdDb2dPolyline::cast(e).get()) {
    // Both lists grow together, so a vertex that cannot be opened drops out of each and the bulges
    // stay matched to their points.
    std::vector<OdGePoint2d> pts;
    std::vector<double> bulges;
    for (OdDbObjectId id : p->vertexIds())
      if (OdSmartPtr<OdDbVertex> v = odDbOpen<OdDbVertex>(id)) {
        pts.emplace_back(v->m_position.x, v->m_position.y);
        bulges.push_back(v->m_bulge);
      }
    return bulgedArea(pts, bulges);
  }
  return 0.0;
}

// An entity whose layer cannot be opened counts as visible.
bool layerHidden(const OdDbLayerTableRecord* layer) { return layer && (layer->isOff() || layer->isFrozen()); }

void writePolylineRows(std::ostream& out, OdDbBlockTableRecord* block, double factor, int depth) {
  // A block that contains itself would recurse for ever.
  if (!block || depth > 32) return;
  for (OdDbObjectId id : block->entityIds()) {
    OdSmartPtr<OdDbEntity> e = odDbOpen<OdDbEntity>(id);
    if (!e || e->isErased()) continue;
    // The class is compared exactly, which is what allows the static_cast; entities of derived
    // classes are passed over.
    if (e->isA() == OdDbBlockReference::desc()) {
      const OdDbBlockReference* ref = static_cast<const OdDbBlockReference*>(e.get());
      OdSmartPtr<OdDbBlockTableRecord> inner = odDbOpen<OdDbBlockTableRecord>(ref->m_blockRecordId);
      // An insert whose block cannot be opened passes null, and the check at the top ends that
      // branch.
      writePolylineRows(out, inner.get(), factor * ref->m_scaleX * ref->m_scaleY, depth + 1);
    } else if (e->isA() == OdDbPolyline::desc() || e->isA() == OdDb2dPolyline::desc()) {
      OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(e->layerId());
      out << "P," << e->getDbHandle().ascii().toUtf8() << ","
          << (layer ? layer->getDbHandle().ascii().toUtf8() : std::string("0")) << ",";
      out << std::fixed << std::showpoint << std::setprecision(2) << polylineArea(e.get()) * factor;
      out << ",1," << (layerHidden(layer.get()) ? "hidden" : "visible") << "\n";
    }
  }
}

}  // namespace

// Gathers the rows in memory and writes them in one call. The result is 0 in every case.
int WritePolylineAreaRows(SFILE& file, OdDbBlockTableRecord* block, double factor, int depth) {
  std::ostringstream out;
  writePolylineRows(out, block, factor, depth);
  const std::string text = out.str();
  file.Write(text.c_str(), int(text.size()));
  return 0;
}

// Layer rows come first, then the polyline rows of model space. The result is 0 even on failure,
// which shows only as a printed message.
int WriteLayerListCSV(CJobSettings& job, OdDbDatabase* db, const OdString& fileName) {
  if (!db) return 0;
  std::string name = escapeUnicode(fileName, OdString(L"\\u"));
  if (job.IsCSVFileNameEmpty()) replaceString(name, ".svg", ".csv");
  std::ostringstream out;
  if (OdSmartPtr<OdDbLayerTable> table = odDbOpen<OdDbLayerTable>(db->getLayerTableId()))
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(true, true); !it->done(); it->step()) {
      OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(it->getRecord().get());
      if (!layer) continue;
      out << "L," << layer->getDbHandle().ascii().toUtf8() << "," << OdAnsiString(layer->getName()).c_str()
          << ",0,1," << (layerHidden(layer.get()) ? "hidden" : "visible") << "\n";
    }
  OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  // Starts at scale 1 and depth 0. All rows are ready before the file is opened, since opening
  // truncates a list that is already there.
  writePolylineRows(out, model.get(), 1.0, 0);
  // Opened without following a symbolic link, so the list cannot be redirected onto another file.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    printValue("Unable to write the layer list", name);
    return 0;
  }
  const std::string text = out.str();
  size_t done = 0;
  // A write may take only part of the text, so the loop carries on from where the last one
  // stopped.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  // The close stands first in the condition so that the descriptor is released even after a short
  // write.
  if (::close(fd) != 0 || done != text.size()) printValue("Unable to write the layer list", name);
  return 0;
}

// Fills in the first field of the table that the text contains and then stops, so a text with both
// a date and a time field gets only one of them replaced. Table order decides which one, not the
// position in the text.
OdString ReplaceWatermarkFields(const OdString& content, const struct tm& when) {
  static const struct {
    const wchar_t* field;
    const char* format;
  } kFields[] = {{L"%%%sysdate%%%", "%d-%b-%Y"},
                 {L"%%%systime%%%", "%d-%b-%Y  %H:%M:%S"},
                 {L"$$$sysdate$$$", "%d-%b-%Y"},
                 {L"$$$systime$$$", "%d-%b-%Y  %H:%M:%S"}};
  OdString out = content;
  for (const auto& f : kFields) {
    if (out.find(f.field) < 0) continue;
    char buffer[80];
    const size_t n = std::strftime(buffer, sizeof buffer, f.format, &when);
    out.replace(OdString(f.field), OdString(std::string(buffer, n).c_str()));
    break;
  }
  return out;
}

// Adds the watermark text to the drawing when the page being written is the one it is meant for.
// The result is 0 whether or not a text was added.
int wm_rgb(CJobSettings& job, OdDbDatabase* db, const OdString& pageName) {
  OdString content = job.GetWatermarkContent();
  if (content.isEmpty() || !db) return 0;
  const std::string layoutName = job.GetWatermarkLayout();
  const bool modelPage =
      pageName.iCompare(OdString(L"ModelSpace")) == 0 || pageName.iCompare(OdString(L"Last Saved View")) == 0;
  // Without a layout name the watermark belongs to the model pages alone; with one, only to the
  // page of that name, ignoring case.
  if (layoutName.empty()) {
    if (!modelPage) return 0;
  } else if (pageName.iCompare(OdString(layoutName.c_str())) != 0) {
    return 0;
  }
  traceMessage("Processing Watermark");
  double height = job.GetWatermarkHeight();
  if (height <= 0) height = 10;

  const std::string xs = job.GetWatermarkXPos(), ys = job.GetWatermarkYPos();
  double x = 0, y = 0;
  // With an anchor entity the X and Y settings are offsets from it: from the point itself, or from
  // the lower left corner of a line's box. A line from (10,5) to (2,8) with offsets 1 and 1 puts
  // the text at (3,6). Other entities give no watermark.
  if (!job.GetWatermarkAnchor().empty()) {
    OdDbHandle handle;
    if (!OdDbHandle::parse(job.GetWatermarkAnchor(), handle)) return 0;
    OdDbObjectPtr anchor = db->getOdDbObjectId(handle, false).openObject();
    if (const OdDbPoint* p = OdDbPoint::cast(anchor.get()).get()) {
      x = p->m_position.x + std::atof(xs.c_str());
      y = p->m_position.y + std::atof(ys.c_str());
    } else if (const OdDbLine* l = OdDbLine::cast(anchor.get()).get()) {
      x = std::min(l->m_start.x, l->m_end.x) + std::atof(xs.c_str());
      y = std::min(l->m_start.y, l->m_end.y) + std::atof(ys.c_str());
    } else {
      return 0;
    }
  } else {
    // atof stops at the percent sign, so "50%" gives 50. One sign in either setting marks the
    // whole text with the percent prefix, which covers both coordinates.
    x = std::atof(xs.c_str());
    y = std::atof(ys.c_str());
    if (xs.find('%') != std::string::npos || ys.find('%') != std::string::npos)
      content = OdString(L"%% USE PERCENT %%") + content;
  }

  const std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  content = ReplaceWatermarkFields(content, local);

  const double rotation = job.GetWatermarkAngle();
  std::string styleName = job.GetWatermarkTextStyle();
  if (styleName.empty()) styleName = job.GetDefaultFont().c_str();

  // Colour 7 stays in use when an RGB setting cannot be read or the job has no palette. An RGB
  // setting, even an unusable one, keeps the colour number setting from being looked at.
  int32_t colorIndex = 7;
  std::string rgb = job.GetWatermarkRGB();
  if (!rgb.empty()) {
    std::string text = rgb;
    for (char& c : text)
      if (c == '(' || c == ')') c = ' ';
    std::vector<std::string> parts;
    split(text, parts, ',');
    // "(255,0,0)" arrives here as " 255", "0" and "0 "; atoi skips the leading blank.
    if (parts.size() == 3) {
      const int r = std::atoi(parts[0].c_str()), g = std::atoi(parts[1].c_str()), b = std::atoi(parts[2].c_str());
      if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
        printValue("Error in wm_rgb", rgb);
      } else if (job.m_palette && job.m_paletteSize > 0) {
        long best = -1;
        for (int i = 0; i < job.m_paletteSize; ++i) {
          const uint32_t c = job.m_palette[i];
          const long dr = long(c & 0xFF) - r, dg = long((c >> 8) & 0xFF) - g, db2 = long((c >> 16) & 0xFF) - b;
          // Nearest palette entry by squared distance, with red in the lowest byte. For 250,0,0 an
          // entry 255,0,0 scores 25 and 200,0,0 scores 2500. On a tie the lower index wins.
          const long d = dr * dr + dg * dg + db2 * db2;
          if (best < 0 || d < best) {
            best = d;
            colorIndex = i;
          }
        }
      }
    }
  } else if (job.GetWatermarkColor() >= 1 && job.GetWatermarkColor() <= 255) {
    colorIndex = job.GetWatermarkColor();
  }

  OdDbObjectId blockId;
  // For a named layout the block comes from the layout active at the time of the call, not from a
  // search by name, so the page's layout has to be the active one.
  if (layoutName.empty()) {
    blockId = db->getModelSpaceId();
  } else {
    OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(db->findLayoutNamed(db->findActiveLayout(false)));
    blockId = layout ? layout->getBlockTableRecordId() : db->getPaperSpaceId();
  }
  OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(blockId, OdDb::kForWrite);
  if (!block) return 0;

  // Must run before the search for a paragraph break below, so that "/P" in the setting also
  // starts a new line.
  content.replace(OdString(L"/P"), OdString(L"\\P"));
  const OdDbObjectId layerId = FindOrAddLayer(db, "brvWatermarks");
  const OdDbObjectId styleId = FindTextStyle(db, OdString(styleName.c_str()));
  // Only a break after at least one character makes a multi-line text; without one, or with one at
  // the very start, a single-line entity is added.
  const int paragraph = content.find(L"\\P");
  const OdGePoint3d at(x, y, 0);
  if (paragraph <= 0)
    AddTextEntity(block.get(), at, at, content, height, layerId, colorIndex, rotation, 0.0, 1.0, styleId, 0, 1);
  else
    AddMTextEntity(block.get(), at, content, layerId, colorIndex, styleId, height, rotation, 0, 1);
  // The same name as the layer made above; the two must be changed together.
  job.SetPartialOff(OdString(L"brvWatermarks"));
  return 0;
}

// Derives a geographic reference from the block inserts on layer GPS_MARKERS: their positions span
// a box in drawing units, and their attributes hold number pairs that span the matching ranges.
void ReadGpsMarkers(CJobSettings& job) {
  OdDbDatabase* db = g_Database.get();
  TRANS_BASE2* t = job.m_translator;
  if (!db) return;
  OdSmartPtr<OdDbLayerTable> layers = odDbOpen<OdDbLayerTable>(db->getLayerTableId());
  if (!layers || !layers->has(OdString(L"GPS_MARKERS"))) return;
  OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (!model) return;
  bool first = true, valueRead = false, boxSet = false;
  OdGeExtents3d box;
  double minA = 0, maxA = 0, minB = 0, maxB = 0;
  for (OdDbObjectId id : model->entityIds()) {
    try {
      OdSmartPtr<OdDbEntity> e = odDbOpen<OdDbEntity>(id);
      if (!e || e->isErased() || e->isA() != OdDbBlockReference::desc()) continue;
      if (e->layer().iCompare(OdString(L"GPS_MARKERS")) != 0) continue;
      const OdDbBlockReference* ref = static_cast<const OdDbBlockReference*>(e.get());
      // Until a first pair has been read the box starts again at each marker, so earlier markers
      // without a readable pair do not widen it.
      if (first || !boxSet) {
        box = OdGeExtents3d(ref->m_position, ref->m_position);
        boxSet = true;
      } else {
        box.addPoint(ref->m_position);
      }
      for (OdDbObjectId aid : ref->attributeIds()) {
        OdSmartPtr<OdDbAttribute> att = odDbOpen<OdDbAttribute>(aid);
        if (!att) continue;
        std::vector<std::string> parts;
        split(escapeUnicode(att->textString(), OdString(L"\\u")), parts, ',');
        if (parts.size() != 2) continue;
        // Both numbers are converted before any range changes, so a bad second number leaves the
        // ranges as they were.
        const double a = std::stod(parts[0]), b = std::stod(parts[1]);
        if (first) {
          minA = maxA = a;
          minB = maxB = b;
          first = false;
        } else {
          minA = std::min(minA, a);
          maxA = std::max(maxA, a);
          minB = std::min(minB, b);
          maxB = std::max(maxB, b);
        }
        valueRead = true;
      }
    } catch (...) {
      // A text that is not a number ends this marker only.
    }
  }
  if (!valueRead || !t) return;
  const double spanX = box.maxPoint().x - box.minPoint().x, spanY = box.maxPoint().y - box.minPoint().y;
  // Markers that all share one x or one y give no degrees per unit: no reference at all.
  if (!(spanX > 0) || !(spanY > 0)) return;
  // The second number of a pair is taken to run along x and the first along y. A second number
  // going from 4.0 to 4.2 over 1000 units gives 0.0002 a unit. The first four arguments are the
  // corner with the smallest x and greatest y, then the opposite one.
  t->SetGeoReference(maxA, minB, minA, maxB, (maxB - minB) / spanX, (maxA - minA) / spanY, box);
}
