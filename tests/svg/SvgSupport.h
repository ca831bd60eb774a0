// Shared helpers of the viewer SVG writer tests: a writer with a drawing, display lists built by
// hand, and checks on the written files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRAWSVG.h"

// A fresh private directory per test, removed afterwards; the process-wide tables the writer
// reads are emptied, and the working drawing holds the layers the test names.
struct SvgTest : testing::Test {
  std::string dir;
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Adds a layer to the working drawing (on, thawed, plottable unless said).
  void AddDrawingLayer(const char* name, bool off = false, bool frozen = false, bool plottable = true);
};

// A writer whose output goes to <dir>/<name>.
void PrepareWriter(TRANS_BASE2& w, const std::string& outputFile);
ViewRecord& AddView(TRANS_BASE2& w, int32_t kind, const wchar_t* name, double width = 100, double height = 100);
LayerRecord& AddLayer(std::list<LayerRecord>& layers, const wchar_t* name);
ColorGroupRecord& AddColor(LayerRecord& layer, int32_t index);
// Records as the translator makes them for continuous line types.
PathRecord MakePath(const std::vector<PointXY>& points);
LineRecord Line(double x1, double y1, double x2, double y2);
ArcRecord Arc(double cx, double cy, double r, double a0, double a1);
EllipseRecord Circle(double cx, double cy, double r);
EllipseRecord Ellipse(double cx, double cy, double rx, double ry, double rotation);

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
std::vector<std::string> Lines(const std::string& text);
bool HasLine(const std::string& text, const std::string& line);
// xmllint --noout on the file; empty when well-formed, else its complaint.
std::string XmlProblems(const std::string& path);
// Runs a writer callback on a writer whose stream is a fresh memory file, returns what it wrote.
template <class F>
std::string Written(DRAWSVG& w, F f) {
  w.Open(std::string());
  w.BeginFile();
  f();
  return w.GetStream().good() ? static_cast<std::ostringstream&>(w.GetStream()).str() : std::string();
}
