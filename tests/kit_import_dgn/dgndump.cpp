// Prints what the DGN reader makes of a design file, one JSON object per entity, for the
// comparison with an independent reader. Cells are followed into their blocks.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <map>

#include "DgnImport.h"
#include "DgnV7Reader.h"
#include "DgnV8Reader.h"
#include "OdDbModel.h"

namespace {

// The colour number each entity's element gave (version 7 files).
std::map<OdDbObjectId, int> g_elementColours;

std::string num(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.12g", v);
  return buffer;
}
std::string pt(const OdGePoint3d& p) { return "[" + num(p.x) + "," + num(p.y) + "," + num(p.z) + "]"; }
std::string vec(const OdGeVector3d& v) { return "[" + num(v.x) + "," + num(v.y) + "," + num(v.z) + "]"; }
// Puts a backslash before quotes and backslashes and drops control bytes, so a text with a line
// break stays on one output line. The cast to unsigned char matters: where char is signed, the
// bytes of a UTF-8 sequence are negative and would be dropped as control characters.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

// Declared ahead because the two functions call each other: a block dumps its entities, and a
// block reference among them dumps its block.
void dumpBlock(OdDbObjectId blockId, int depth);

// The colour recorded while reading wins over the entity's own index. Main fills the map on both
// the looksLikeV7 and the looksLikeV8 branch; after odReadDgn it stays empty, and each entity then
// answers with colorIndex().
int colourOf(const OdDbEntity* e) {
  auto found = g_elementColours.find(e->objectId());
  return found == g_elementColours.end() ? e->colorIndex() : found->second;
}

// The object is put together from two halves: head opens the brace and holds the common
// properties, body begins with a comma, and the closing brace comes from the printf. The raw
// pointers of the cast chain stay usable because the caller's smart pointer holds the entity for
// the whole call.
void dumpEntity(const OdDbEntity* e, int depth) {
  std::string head = "{\"layer\":" + quoted(e->layer().toUtf8()) + ",\"colour\":" + std::to_string(colourOf(e)) +
                     ",\"weight\":" + std::to_string(int(e->lineWeight())) + ",\"linetype\":" + quoted(e->linetype().toUtf8());
  std::string body;
  if (const OdDbLine* line = OdDbLine::cast(e).get()) {
    body = ",\"kind\":\"line\",\"points\":[" + pt(line->startPoint()) + "," + pt(line->endPoint()) + "]";
  } else if (const OdDbPoint* point = OdDbPoint::cast(e).get()) {
    body = ",\"kind\":\"point\",\"points\":[" + pt(point->position()) + "]";
  } else if (const OdDbPolyline* poly = OdDbPolyline::cast(e).get()) {
    body = ",\"kind\":\"polyline\",\"closed\":" + std::string(poly->isClosed() ? "true" : "false") + ",\"points\":[";
    for (unsigned i = 0; i < poly->numVerts(); ++i) {
      const OdGePoint2d p = poly->pointAt2d(i);
      // The vertices are flat, so the elevation is added as z: (3, 4) at elevation 2 prints as
      // [3,4,2].
      body += (i ? "," : "") + pt(OdGePoint3d(p.x, p.y, poly->elevation()));
    }
    body += "]";
  } else if (const OdDb3dPolyline* poly3 = OdDb3dPolyline::cast(e).get()) {
    body = ",\"kind\":\"polyline\",\"closed\":" + std::string(poly3->isClosed() ? "true" : "false") + ",\"points\":[";
    // A flag and not an index decides on the comma, because skipped objects would otherwise leave
    // a comma at the head of the list.
    bool first = true;
    for (OdDbObjectIteratorPtr it = poly3->vertexIterator(); !it->done(); it->step()) {
      OdSmartPtr<OdDbVertex> v = OdDbVertex::cast(it->objectId().openObject().get());
      if (v.isNull()) continue;
      body += (first ? "" : ",") + pt(v->position());
      first = false;
    }
    body += "]";
  } else if (const OdDbCircle* circle = OdDbCircle::cast(e).get()) {
    // A circle is written as an ellipse of ratio 1 that runs a full turn from the x axis, so
    // circles, arcs and ellipses share one kind in the output.
    body = ",\"kind\":\"ellipse\",\"centre\":" + pt(circle->center()) + ",\"major\":" + vec(OdGeVector3d(circle->radius(), 0, 0)) +
           ",\"ratio\":1,\"normal\":[0,0,1],\"start\":0,\"end\":" + num(2 * M_PI);
  } else if (const OdDbArc* arc = OdDbArc::cast(e).get()) {
    double end = arc->endAngle();
    // Keeps the end above the start, so that the sweep is positive: an arc from 6 to 1 radians is
    // written as 6 to 7.283. Equal angles become a full turn.
    if (end <= arc->startAngle()) end += 2 * M_PI;
    body = ",\"kind\":\"ellipse\",\"centre\":" + pt(arc->center()) + ",\"major\":" + vec(OdGeVector3d(arc->radius(), 0, 0)) +
           ",\"ratio\":1,\"normal\":[0,0,1],\"start\":" + num(arc->startAngle()) + ",\"end\":" + num(end);
  } else if (const OdDbEllipse* ellipse = OdDbEllipse::cast(e).get()) {
    body = ",\"kind\":\"ellipse\",\"centre\":" + pt(ellipse->center()) + ",\"major\":" + vec(ellipse->majorAxis()) +
           ",\"ratio\":" + num(ellipse->radiusRatio()) + ",\"normal\":" + vec(ellipse->normal()) +
           ",\"start\":" + num(ellipse->startParam()) + ",\"end\":" + num(ellipse->endParam());
  } else if (const OdDbText* text = OdDbText::cast(e).get()) {
    body = ",\"kind\":\"text\",\"points\":[" + pt(text->position()) + "],\"text\":" + quoted(text->textStringA()) +
           ",\"height\":" + num(text->height()) + ",\"rotation\":" + num(text->rotation());
  } else if (const OdDbSpline* spline = OdDbSpline::cast(e).get()) {
    body = ",\"kind\":\"spline\",\"degree\":" + std::to_string(spline->degree()) + ",\"points\":[";
    for (std::size_t i = 0; i < spline->m_controlPoints.size(); ++i) body += (i ? "," : "") + pt(spline->m_controlPoints[i]);
    body += "]";
  } else if (const OdDbHatch* hatch = OdDbHatch::cast(e).get()) {
    body = ",\"kind\":\"fill\",\"points\":[";
    // Just the first loop is written; a hatch without loops gives an empty point list.
    if (hatch->numLoops() > 0) {
      const OdDbHatchLoop& loop = hatch->loopAt(0);
      for (std::size_t i = 0; i < loop.vertices.size(); ++i)
        body += (i ? "," : "") + pt(OdGePoint3d(loop.vertices[i].x, loop.vertices[i].y, hatch->elevation()));
    }
    body += "]";
  } else if (const OdDbBlockReference* ref = OdDbBlockReference::cast(e).get()) {
    body = ",\"kind\":\"cell\",\"points\":[" + pt(ref->position()) + "]";
    // The cell's own line is printed before its contents, so a reader of the output meets the
    // parent first. No transform is handed down: the entities that follow are in the coordinates
    // of their block. The return keeps the shared printf below from printing the cell twice.
    std::printf("%s%s}\n", head.c_str(), body.c_str());
    dumpBlock(ref->blockTableRecord(), depth + 1);
    return;
  } else {
    body = ",\"kind\":\"other\"";
  }
  std::printf("%s%s}\n", head.c_str(), body.c_str());
}

void dumpBlock(OdDbObjectId blockId, int depth) {
  // Model space is depth 0 and each nested cell adds one, so a block that refers to itself ends
  // after level 32 instead of exhausting the stack.
  if (depth > 32) return;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (block.isNull()) return;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (!entity.isNull()) dumpEntity(entity.get(), depth);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The exit code tells a wrong call (2) from a file that could not be read (1).
  if (argc != 2) {
    std::fprintf(stderr, "usage: dgndump file.dgn\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Declared before the database, and so destroyed after it.
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase(true);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (dgn::looksLikeV7(data, bytes.size())) {
    for (const auto& [id, colour] : dgn::readV7(data, bytes.size(), *db, true).elementColours) g_elementColours[id] = colour;
  } else if (dgn::looksLikeV8(data, bytes.size())) {
    std::vector<std::pair<OdDbObjectId, int>> colours;
    if (!dgn::readV8(data, bytes.size(), *db, &colours).opened) {
      std::fprintf(stderr, "not read\n");
      return 1;
    }
    for (const auto& [id, colour] : colours) g_elementColours[id] = colour;
  } else if (const auto result = odReadDgn(data, bytes.size(), *db); result != OdDgnImporter::success) {
    std::fprintf(stderr, "not read: %d\n", int(result));
    return 1;
  }
  // Must come after the reading above, since colourOf looks into the map that it fills.
  dumpBlock(db->getModelSpaceId(), 0);
  return 0;
}
