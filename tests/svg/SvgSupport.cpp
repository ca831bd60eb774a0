/*
 * Prepares the surroundings of an SVG writer test and supplies hand-built display lists and checks
 * on the output. SetUp makes a private directory, creates a drawing and resets the process-wide
 * tables; TearDown releases the drawing and deletes the directory. AddView, AddLayer and AddColor
 * nest: each stores a copy and returns a reference to the stored record, which the test then goes
 * on filling.
 */
#include "SvgSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CompareTables.h"
#include "FileUtils.h"
#include "JobTables.h"
#include "LineTypes.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDbSymbolTable.h"
#include "OutputTables.h"
#include "ParseCommandLine.h"
#include "SharedRecords.h"
#include "ViewTables.h"

namespace {
// Lives as long as the process, so it outlasts the drawings that SetUp creates from it.
OdDbHostAppServices g_Services;
}  // namespace

void SvgTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qx_svg_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable string, and dir is taken
  // from it afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  g_Database = g_Services.createDatabase(true);
  // These tables outlive a test. A line weight left over from one test would add a class to the
  // sheet that another compares in full.
  g_LineTypes.clear();
  g_ComplexLineTypes.clear();
  g_LayoutScales.clear();
  g_InModelSpace = 0;
  g_CompareResults.clear();
  g_BlockAttributes.Clear();
  g_AttributeKeys.clear();
  g_TextOnlyBlockNames.clear();
  g_LineWeights.clear();
  g_ViewportClipPaths.clear();
  g_AttributeIds.clear();
  g_RoomLabels.clear();
  g_DotLineTypes.clear();
  g_ImportedFromDgn = g_ImportedFromDwf = g_ImportedFromPdf = 0;
  g_VersionText = "V23.12";
  gColorAsClass = true;
  gUnicodeFileName = false;
  gWatermarkOnTop = true;
  // Undoes tests that shrink the scale, such as the one that sets 0.005 to drop line types.
  g_WorldToSvgScale = 1.0;
  g_IdPostfix.clear();
  g_FixedWidthScale = 1.0;
}

void SvgTest::TearDown() {
  g_Database = OdDbDatabasePtr();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::filesystem::remove_all(dir, ec);
}

void SvgTest::AddDrawingLayer(const char* name, bool off, bool frozen, bool plottable) {
  OdSmartPtr<OdDbLayerTable> table =
      OdDbLayerTable::cast(g_Database->getLayerTableId().safeOpenObject(OdDb::kForWrite).get());
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setName(OdString(name));
  layer->setIsOff(off);
  layer->setIsFrozen(frozen);
  layer->setIsPlottable(plottable);
  table->add(layer.get());
}

void PrepareWriter(TRANS_BASE2& w, const std::string& outputFile) { w.SetOutputFileName(OdString(outputFile.c_str())); }

ViewRecord& AddView(TRANS_BASE2& w, int32_t kind, const wchar_t* name, double width, double height) {
  ViewRecord v;
  v.name = OdString(name);
  v.kind = kind;
  v.extents.SetCorners(0, 0, width, height);
  v.viewBox.SetCorners(0, 0, width, height);
  w.m_views.push_back(v);
  return w.m_views.back();
}

LayerRecord& AddLayer(std::list<LayerRecord>& layers, const wchar_t* name) {
  LayerRecord l;
  l.name = OdString(name);
  layers.push_back(l);
  return layers.back();
}

ColorGroupRecord& AddColor(LayerRecord& layer, int32_t index) {
  ColorGroupRecord c;
  c.colorIndex = index;
  // The name is copied now, so renaming the layer later does not reach this group.
  c.layerName = layer.name;
  layer.colorGroups.push_back(c);
  return layer.colorGroups.back();
}

PathRecord MakePath(const std::vector<PointXY>& points) {
  PathRecord p;
  p.points = points;
  // The count is a separate field; a test that adds points afterwards has to raise it too.
  p.pointCount = int32_t(points.size());
  p.continuous = 1;
  return p;
}

LineRecord Line(double x1, double y1, double x2, double y2) {
  LineRecord r(x1, y1, x2, y2);
  r.continuous = 1;
  return r;
}

ArcRecord Arc(double cx, double cy, double r, double a0, double a1) {
  ArcRecord a(cx, cy, r, a0, a1);
  a.continuous = 1;
  return a;
}

EllipseRecord Circle(double cx, double cy, double r) {
  EllipseRecord e(cx, cy, r);
  e.continuous = 1;
  return e;
}

EllipseRecord Ellipse(double cx, double cy, double rx, double ry, double rotation) {
  EllipseRecord e(cx, cy, rx, ry, rotation);
  e.continuous = 1;
  return e;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line ends as written. A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final newline adds no empty last line, but blank lines in the middle are kept.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text))
    if (l == line) return true;
  // The whole line has to match, leading tabs included; a part of a line is not enough.
  return false;
}

std::string XmlProblems(const std::string& path) {
  CommandResult r = runProgram({"xmllint", "--noout", path}, 60);
  if (r.status == 0) return std::string();
  return "xmllint status " + std::to_string(r.status) + ": " + r.output;
}
