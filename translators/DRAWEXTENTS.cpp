// The ".extents" writer: the views of every page and, for views other than model space, the
// model-space entities with their extents in drawing units and in raster pixels.
#include "DRAWEXTENTS.h"

#include <FreeImage.h>

#include <cmath>
#include <exception>
#include <iostream>
#include <sstream>
#include <vector>

#include "FileUtils.h"
#include "JobTables.h"
#include "Log.h"
#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbModel.h"
#include "OdDbSymbolTable.h"
#include "ParseCommandLine.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "Unicode.h"

namespace {
// Writes a JSON document of views and marks entity boxes on a matching PNG. OpenOutput starts the
// document, each OutputDrawing call appends one object per stored view, and CloseOutput ends it,
// so they must run in that order; m_open guards the last two. For a view not named ModelSpace,
// WriteViewEntities walks model space and hands each listed entity, with a Placement holding
// window corner, scale, height and image, to a Process method. That method writes the JSON fields
// and draws dotted marks into the shared image, which OutputDrawing saves as a copy after its last
// view.
const uint8_t kTextColour[4] = {200, 50, 50, 255};
const uint8_t kCircleColour[4] = {50, 200, 50, 255};
const uint8_t kInsertColour[4] = {50, 50, 200, 255};
const uint8_t kPolylineColour[4] = {255, 0, 0, 255};

// A double in the stream's default notation; a value without a finite form is written as 0, so
// that the document stays JSON (a view or entity without width gives such values).
std::string num(double v) {
  // A fresh stream keeps the target's flags and precision out of the number: six significant
  // digits, so 1234567.0 is written as 1.23457e+06.
  std::ostringstream out;
  out << (std::isfinite(v) ? v : 0.0);
  return out.str();
}

// The integer part of the value plus 0.99, for the raster texts; 0 for a value out of range.
long long rasterText(double v) {
  // The cast cuts toward zero: 12.3 becomes 13.29 and gives 13, 12.0 gives 12, and -3.5 gives -2.
  // The limit of 9e15 keeps the cast inside the range of long long, beyond which it would be
  // undefined.
  const double t = v + 0.99;
  return std::isfinite(t) && std::fabs(t) < 9e15 ? (long long)t : 0;
}

// Cuts toward zero, so -2.7 gives -2. NaN, infinities and magnitudes from 9e15 up give 0 instead
// of an undefined cast.
long long truncated(double v) { return std::isfinite(v) && std::fabs(v) < 9e15 ? (long long)v : 0; }

void setPixel(FIBITMAP* image, const uint8_t colour[4], int x, int y) {
  // Pixels outside the image are dropped here, so the box and line functions can walk across an
  // edge without clipping their coordinates first.
  if (x < 0 || y < 0 || unsigned(x) >= FreeImage_GetWidth(image) || unsigned(y) >= FreeImage_GetHeight(image)) return;
  RGBQUAD c;
  c.rgbRed = colour[0];
  c.rgbGreen = colour[1];
  c.rgbBlue = colour[2];
  c.rgbReserved = colour[3];
  FreeImage_SetPixelColor(image, unsigned(x), unsigned(y), &c);
}

// Marks larger than this many pixels along one side are left out (a broken box would walk for
// ever over pixels that lie outside the image anyway).
constexpr long long kLongestMark = 1 << 20;

// The ending is compared with its case, and a name that ends otherwise comes back unchanged.
// OutputDrawing chains two calls: "plan.extents" gives "plan.png", and that gives "plan_new.png".
std::string withExtension(std::string name, const std::string& from, const std::string& to) {
  if (name.size() >= from.size() && name.compare(name.size() - from.size(), from.size(), from) == 0)
    name.replace(name.size() - from.size(), from.size(), to);
  return name;
}
}  // namespace

std::string CleanTextContents(const OdString& text) {
  std::string t = escapeUnicode(text, OdString(L"\\u"), OdString());
  if (!t.empty()) {
    // The order matters. Line break codes are changed while backslashes are still single, then
    // every backslash is doubled, then a run of four is cut back to two, so that a pair already in
    // the text stays a pair. "{a\Pb}" ends as "a\\Pb".
    replaceAll(t, "\\n", "\\P");
    replaceAll(t, "\\", "\\\\");
    replaceAll(t, "\\\\\\\\", "\\\\");
  }
  // Each end is tested by itself, so a text with a brace on one side loses just that one.
  // Emptiness is tested again for the front because a text of "}" is empty by then.
  if (!t.empty() && t.back() == '}') t.pop_back();
  if (!t.empty() && t.front() == '{') t.erase(0, 1);
  return t;
}

void DrawDottedBox(FIBITMAP* image, const uint8_t colour[4], int x1, int y1, int x2, int y2) {
  if (!image) return;
  // The subtraction is done in long long because the difference of two int corners can overflow
  // int.
  if (std::llabs((long long)x2 - x1) > kLongestMark || std::llabs((long long)y2 - y1) > kLongestMark) return;
  // One on/off state runs through all four sides, so the dots carry on from side to side instead
  // of starting anew. Sides of 4 pixels set the first and third of each side.
  bool on = true;
  auto plot = [&](int x, int y) {
    if (on) setPixel(image, colour, x, y);
    on = !on;
  };
  const int ys = y1 <= y2 ? 1 : -1, xs = x1 <= x2 ? 1 : -1;
  // The test sits after the plot so that both end pixels are visited, and a side of one pixel is
  // still plotted once. The step's sign lets the corners come in either order.
  for (int y = y1;; y += ys) {
    plot(x1, y);
    if (y == y2) break;
  }
  for (int y = y1;; y += ys) {
    plot(x2, y);
    if (y == y2) break;
  }
  for (int x = x1;; x += xs) {
    plot(x, y1);
    if (x == x2) break;
  }
  for (int x = x1;; x += xs) {
    plot(x, y2);
    if (x == x2) break;
  }
}

void DrawDottedLine(FIBITMAP* image, const uint8_t colour[4], int x0, int y0, int x1, int y1) {
  // Equal end points must leave here: the second branch divides by dx, which is nonzero there just
  // because the points differ and dx is the larger side.
  if (!image || (x0 == x1 && y0 == y1)) return;
  const int dx = x1 - x0, dy = y1 - y0;
  if (std::abs(dx) > kLongestMark || std::abs(dy) > kLongestMark) return;
  bool on = true;
  // The walk follows the longer side, one pixel a step, so the line has no gaps but the dots' own.
  // From (0,0) to (4,2) the slope is 0.5, y runs 0.5, 1, 1.5, 2, 2.5, and every second pixel is
  // set: (0,0), (2,1), (4,2).
  if (std::abs(dx) < std::abs(dy)) {
    // The slope is per row walked, not per unit of y, hence the sign: dx 2 and dy -4 give -0.5 *
    // -1 = 0.5, so x grows while y falls.
    const float step = float(dx) / float(dy) * (dy > 0 ? 1.0f : -1.0f);
    // The half added here makes the floor below round to the nearest pixel.
    float x = float(x0) + 0.5f;
    for (int y = y0;; y += dy > 0 ? 1 : -1) {
      if (on) setPixel(image, colour, int(std::floor(x)), y);
      on = !on;
      if (y == y1) break;
      x += step;
    }
  } else {
    const float step = float(dy) / float(dx) * (dx > 0 ? 1.0f : -1.0f);
    float y = float(y0) + 0.5f;
    for (int x = x0;; x += dx > 0 ? 1 : -1) {
      if (on) setPixel(image, colour, x, int(std::floor(y)));
      on = !on;
      if (x == x1) break;
      y += step;
    }
  }
}

DRAWEXTENTS::DRAWEXTENTS() {
  SetCreateBlocks(0);
  m_outputBaseName = OdString();
  SetPaperWidth(2500);
  SetPaperHeight(2500);
  m_drawingScale = 1.0;
  SetMinLineWidth(0);
  ResetFile();
  m_pageCounter = 0;
  m_pageFrameSet = 0;
}

DRAWEXTENTS::~DRAWEXTENTS() {
  // Completes a document that was left open; after a CloseOutput call m_open is false and nothing
  // is written twice.
  if (m_open) CloseOutput();
}

int DRAWEXTENTS::ResetFile() {
  try {
    traceMessage("In ResetFile EXTENTS");
    // A coordinate precision of 3 gives a tolerance of 0.001.
    m_tolerance = 1.0 / std::pow(10.0, double(GetCoordinatePrecision()));
    m_coordinateCounters[0] = m_coordinateCounters[1] = m_coordinateCounters[2] = 0;
    SetCurrentLayerName(OdString(L"0"));
    SetColor(7);
    SetBackground(255);
    m_lastMatchedColor = -1;
    m_previousColor = -1;
    m_currentHyperlink = nullptr;
    m_currentFont = nullptr;
    m_currentColorGroup = nullptr;
    m_hyperlinks.clear();
    m_extentsReset = 1;
    traceMessage("Exit ResetFile Extents");
  } catch (const std::exception&) {
    printMessage("Error in Extents ResetFile");
  }
  return 0;
}

int DRAWEXTENTS::FixOutputName(OdString& name) {
  // The base name is stored before the extension is added. OutputDrawing looks for exactly this
  // ending when it derives the PNG's name.
  SetOutputBaseName(name);
  name += OdString(L".extents");
  return 0;
}

int DRAWEXTENTS::ClearHyperlink() {
  m_currentHyperlink = nullptr;
  return 0;
}

int DRAWEXTENTS::OpenOutput() {
  const std::string path = escapeUnicode(GetOutputFileName(), OdString(L"\\u"));
  // On failure m_open stays false, so OutputDrawing then returns 1 and CloseOutput does nothing.
  if (Open(path.c_str(), 0, 1) != 0) {
    std::cout << "Output File Open Error" << std::endl;
    std::cout << "File May Be In Use By Another Program" << std::endl;
    return 1;
  }
  traceMessage("Create File Header");
  // S() dereferences m_out, which is null until this point, so this must come before the first
  // write.
  m_out = &GetStream();
  m_open = true;
  m_anyView = false;
  // One "Views" array holds the views of every page of the run, so the file is one document.
  S() << "{\n";
  S() << "\"Views\":\n";
  S() << "  [ ";
  return 0;
}

int DRAWEXTENTS::CloseOutput() {
  if (!m_open) return 0;
  // Cleared before anything is written, so a second call, such as the destructor's, adds no second
  // ending.
  m_open = false;
  S() << "\n  ] \n} \n";
  std::fstream& stream = GetStream();
  // The flush comes before the test because an error may show up only when buffered text reaches
  // the disk; the state is read before Close.
  stream.flush();
  const bool written = !stream.fail();
  Close();
  const std::string path = escapeUnicode(GetOutputFileName(), OdString(L"\\u"));
  if (!written) {
    printValue("Output File Open Error", path);
    return 1;
  }
  noteOutputWritten(path);
  return 0;
}

int DRAWEXTENTS::OutputDrawing(unsigned char) {
  if (!m_open) return 1;
  const std::string extentsName = escapeUnicode(GetOutputFileName(), OdString(L"\\u"));
  const std::string imageName = withExtension(extentsName, ".extents", ".png");
  // One image serves all views of this call, so their marks add up in a single copy.
  FIBITMAP* image = nullptr;
  bool imageTried = false;
  for (ViewRecord& view : m_views) {
    printMessage("Set View");
    m_currentView = &view;
    // m_anyView lasts across calls, so the first view of a later page gets its comma too.
    S() << (m_anyView ? ",\n    { \n" : "\n    { \n");
    m_anyView = true;
    printMessage("Output View");
    const bool model = view.name == OdString(L"ModelSpace");
    S() << "    \"View_Name\": \"" << jsonString(toUtf8String(view.name)) << "\",\n";
    OdGePoint3d shift;
    // Only the ModelSpace view is shifted, by the negated UCS origin: with an origin at x 100, a
    // window edge at 120 is written as 20.
    if (model && !g_Database.isNull()) {
      const OdGePoint3d origin = g_Database->getUCSORG();
      shift = OdGePoint3d(-origin.x, -origin.y, -origin.z);
    }
    // A view without a window keeps zeros here, which makes both scales below 0.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (view.windowSet == 1) {
      x1 = view.window.minX, y1 = view.window.minY, x2 = view.window.maxX, y2 = view.window.maxY;
    }
    S() << "    \"DWG_Min_Point\": {\n";
    S() << "       \"x\": \"" << num(shift.x + x1) << "\",\n";
    S() << "       \"y\": \"" << num(shift.y + y1) << "\"\n";
    S() << "        },\n";
    S() << "    \"DWG_Max_Point\": {\n";
    S() << "       \"x\": \"" << num(shift.x + x2) << "\",\n";
    S() << "       \"y\": \"" << num(shift.y + y2) << "\"\n";
    S() << "        },\n";
    double W = 0, H = 0;
    // The negated comparisons also catch NaN. Without a usable paper size the extents' size stands
    // in for both sides.
    if (GetPaperSize(W, H) == 0 || !(W > 0) || !(H > 0)) {
      W = GetExtentsWidth();
      H = GetExtentsHeight();
    }
    // Rounds a fraction up to a whole pixel: 800.2 gives 801 and 800 stays 800.
    S() << "    \"Raster_Width\": \"" << truncated(std::floor(W + 0.99)) << "\",\n";
    S() << "    \"Raster_Height\": \"" << truncated(std::floor(H + 0.99)) << "\",\n";
    // A window without width or height has no scale on that side: 0.
    const double sx = x2 - x1 != 0 ? W / (x2 - x1) : 0, sy = y2 - y1 != 0 ? H / (y2 - y1) : 0;
    S() << "    \"Scale_X\": \"" << num(sx) << "\",\n";
    S() << "    \"Scale_Y\": \"" << num(sy) << "\"";
    // The model view's object ends after "Scale_Y", which is why that line has no comma; the other
    // views write theirs before the entity lists.
    if (model) {
      S() << "\n    } ";
      continue;
    }
    if (!imageTried && fileExists(imageName, false)) {
      // Set before loading, so a PNG that cannot be read is reported once and not again for each
      // view.
      imageTried = true;
      image = FreeImage_Load(FIF_PNG, imageName.c_str(), 0);
      if (!image) printValue("Could not load Image File", imageName);
    }
    Placement p;
    p.x1 = x1;
    p.y1 = y1;
    // The smaller scale lets the whole window fit: a window of 100 by 100 on a raster of 800 by
    // 600 gives 8 and 6, so 6 is used on both axes. p.shift is left alone, as a shift belongs to
    // model views, which do not get here.
    p.scale = std::isfinite(std::min(sx, sy)) ? std::min(sx, sy) : 0;
    p.height = H;
    p.image = image;
    S() << ",\n";
    WriteViewEntities(p);
    S() << "    } ";
  }
  m_currentView = nullptr;
  if (image) {
    const std::string marked = withExtension(imageName, ".png", "_new.png");
    // The PNG itself is not written to. The image is unloaded whether or not the copy could be
    // saved.
    if (FreeImage_Save(FIF_PNG, image, marked.c_str(), 0)) noteOutputWritten(marked);
    FreeImage_Unload(image);
  }
  ClearDisplayLists();
  return 0;
}

void DRAWEXTENTS::WriteViewEntities(const Placement& p) {
  // The entities are gathered once because the four lists below each walk them all; the smart
  // pointers hold them meanwhile. With a null database the vector stays empty and the four arrays
  // are still written.
  std::vector<OdSmartPtr<OdDbEntity>> entities;
  if (!g_Database.isNull())
    if (OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(g_Database->getModelSpaceId()))
      for (OdDbObjectIteratorPtr it = model->newIterator(true, true); !it->done(); it->step())
        if (OdSmartPtr<OdDbEntity> e = it->entity()) entities.push_back(e);
  struct List {
    const char* key;
    std::vector<const OdRxClass*> classes;
    void (DRAWEXTENTS::*writer)(const Placement&, const OdDbEntity*);
  };
  const List lists[] = {
      {"Texts", {OdDbMText::desc()}, &DRAWEXTENTS::ProcessMText},
      {"Circles", {OdDbCircle::desc()}, &DRAWEXTENTS::ProcessCircle},
      {"BlockInserts", {OdDbBlockReference::desc()}, &DRAWEXTENTS::ProcessInsert},
      {"Polylines", {OdDbPolyline::desc(), OdDb2dPolyline::desc(), OdDb3dPolyline::desc()}, &DRAWEXTENTS::ProcessPolyline},
  };
  // The 4 here and the one at the closing bracket both stand for the rows of lists; they must
  // change together with the table, or the commas go wrong.
  for (size_t l = 0; l < 4; ++l) {
    const List& list = lists[l];
    S() << "\"" << list.key << "\":\n  [ ";
    bool first = true;
    for (const OdSmartPtr<OdDbEntity>& e : entities) {
      bool kind = false;
      // isA() is compared for the exact class, so an object of a derived class is not listed. It
      // also makes the static_casts in the writers valid.
      for (const OdRxClass* c : list.classes) kind = kind || e->isA() == c;
      if (!kind) continue;
      S() << (first ? "\n    { \n" : ",\n    { \n");
      first = false;
      // Without an image the texts are listed without their details.
      if (list.writer != &DRAWEXTENTS::ProcessMText || p.image) {
        try {
          (this->*list.writer)(p, e.get());
        } catch (const std::exception& ex) {
          printValue("Error in Extents", ex.what());
        }
      }
      S() << "    }";
    }
    S() << (l + 1 < 4 ? "\n  ],\n" : "\n  ] \n");
  }
}

bool DRAWEXTENTS::Measure(const OdDbEntity* entity, OdGeExtents3d& box) const {
  // The box is emptied first, and the callers look at isValidExtents() of the box rather than at
  // this result. An unset m_measure is tested because calling an empty std::function throws.
  box = OdGeExtents3d();
  return m_measure && m_measure(entity, box) && box.isValidExtents();
}

// Writes e in drawing units and r in pixels, with zero points in place of an invalid box. With
// lineEnd false the last line stays open, so that the caller can add a comma.
void DRAWEXTENTS::WriteExtentsBlock(const Placement& p, const OdGeExtents3d& e, const OdGeExtents3d& r, bool lineEnd) {
  const bool valid = e.isValidExtents();
  const OdGePoint3d lo = valid ? e.minPoint() : OdGePoint3d(), hi = valid ? e.maxPoint() : OdGePoint3d();
  const OdGePoint3d& o = p.shift;
  S() << "    \"Entity_Extents\": {\n";
  S() << "        \"Minimum_Point\": {\n";
  S() << "            \"x\": " << num(o.x + lo.x) << ",\n";
  S() << "            \"y\": " << num(o.y + lo.y) << ",\n";
  S() << "            \"z\": " << num(o.z + lo.z) << "\n";
  S() << "            },\n";
  S() << "        \"Maximum_Point\": {\n";
  S() << "            \"x\": " << num(o.x + hi.x) << ",\n";
  S() << "            \"y\": " << num(o.y + hi.y) << ",\n";
  S() << "            \"z\": " << num(o.z + hi.z) << "\n";
  S() << "            },\n";
  const bool rv = r.isValidExtents();
  const OdGePoint3d rlo = rv ? r.minPoint() : OdGePoint3d(), rhi = rv ? r.maxPoint() : OdGePoint3d();
  // Raster rows are counted from the top here, so y is flipped: with height 600, y1 0 and scale 2,
  // a lower edge at 10 gives 580 and an upper edge at 50 gives 500. "Min_Raster_Y" is thus the
  // larger number for an upright box.
  const double top = std::floor(p.height + 0.99);
  const double minX = (rlo.x - p.x1) * p.scale, maxX = (rhi.x - p.x1) * p.scale;
  const double minY = top - double(truncated((rlo.y - p.y1) * p.scale));
  const double maxY = top - double(truncated((rhi.y - p.y1) * p.scale));
  S() << "        \"Min_Raster_X\": \"" << rasterText(minX) << "\",\n";
  S() << "        \"Min_Raster_Y\": \"" << rasterText(minY) << "\",\n";
  S() << "        \"Max_Raster_X\": \"" << rasterText(maxX) << "\",\n";
  S() << "        \"Max_Raster_Y\": \"" << rasterText(maxY) << "\"\n";
  S() << "        }";
  if (lineEnd) S() << "\n";
}

namespace {
// The pixel row counted from the bottom, as the image library counts rows.
int upward(double height, double rasterY) { return int(truncated(height - rasterY + 0.99)); }
}  // namespace

void DRAWEXTENTS::ProcessMText(const Placement& p, const OdDbEntity* entity) {
  if (isDebugMode()) std::cout << "ProcessMText" << std::endl;
  const OdDbMText* text = static_cast<const OdDbMText*>(entity);
  std::string contents = CleanTextContents(text->contents());
  // The clean-up doubled every backslash; a quote is the one character left to escape.
  replaceAll(contents, "\"", "\\\"");
  S() << "    \"Contents\": \"" << contents << "\",\n";
  OdGeExtents3d e;
  Measure(entity, e);
  WriteExtentsBlock(p, e, e, true);
  // Without valid extents the record still has its block of zeros, but no mark is drawn.
  if (!e.isValidExtents()) return;
  const double top = std::floor(p.height + 0.99);
  const int x1 = int(rasterText((e.minPoint().x - p.x1) * p.scale)), x2 = int(rasterText((e.maxPoint().x - p.x1) * p.scale));
  // upward turns the flipped row back into one counted from the bottom: height 600 and row 580
  // give 20.
  const int y1 = upward(p.height, top - double(truncated((e.minPoint().y - p.y1) * p.scale)));
  const int y2 = upward(p.height, top - double(truncated((e.maxPoint().y - p.y1) * p.scale)));
  DrawDottedBox(p.image, kTextColour, x1, y1, x2, y2);
}

void DRAWEXTENTS::ProcessCircle(const Placement& p, const OdDbEntity* entity) {
  if (isDebugMode()) std::cout << "ProcessCircle" << std::endl;
  const OdDbCircle* circle = static_cast<const OdDbCircle*>(entity);
  const OdGePoint3d c = circle->center();
  S() << "    \"Center\": {\n";
  S() << "            \"x\": " << num(p.shift.x + c.x) << ",\n";
  S() << "            \"y\": " << num(p.shift.y + c.y) << ",\n";
  S() << "            \"z\": " << num(p.shift.z + c.z) << "\n";
  S() << "            },\n";
  // The radius stays in drawing units and is written as a quoted string, while the centre's
  // coordinates are bare numbers.
  S() << "    \"Radius\": \"" << num(circle->radius()) << "\",\n";
  OdGeExtents3d e;
  Measure(entity, e);
  WriteExtentsBlock(p, e, e, true);
  if (!e.isValidExtents()) return;
  const double top = std::floor(p.height + 0.99);
  // The mark is the box around the circle, not the circle itself.
  DrawDottedBox(p.image, kCircleColour, int(rasterText((e.minPoint().x - p.x1) * p.scale)),
                upward(p.height, top - double(truncated((e.minPoint().y - p.y1) * p.scale))),
                int(rasterText((e.maxPoint().x - p.x1) * p.scale)),
                upward(p.height, top - double(truncated((e.maxPoint().y - p.y1) * p.scale))));
}

void DRAWEXTENTS::ProcessInsert(const Placement& p, const OdDbEntity* entity) {
  if (isDebugMode()) std::cout << "ProcessInsert" << std::endl;
  OdGeExtents3d e;
  Measure(entity, e);
  WriteExtentsBlock(p, e, e, true);
  if (!e.isValidExtents()) return;
  const double top = std::floor(p.height + 0.99);
  DrawDottedBox(p.image, kInsertColour, int(rasterText((e.minPoint().x - p.x1) * p.scale)),
                upward(p.height, top - double(truncated((e.minPoint().y - p.y1) * p.scale))),
                int(rasterText((e.maxPoint().x - p.x1) * p.scale)),
                upward(p.height, top - double(truncated((e.maxPoint().y - p.y1) * p.scale))));
}

void DRAWEXTENTS::ProcessPolyline(const Placement& p, const OdDbEntity* entity) {
  if (isDebugMode()) std::cout << "ProcessPolyline" << std::endl;
  std::vector<OdGePoint3d> vertices;
  // The raw pointer outlasts the smart pointer it is taken from; the caller's entity list keeps
  // the object alive.
  if (const OdDbPolyline* pl = OdDbPolyline::cast(entity).get(); pl && entity->isA() == OdDbPolyline::desc()) {
    std::cout << "Polyline" << std::endl;
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      OdGePoint3d q;
      pl->getPointAt(i, q);
      vertices.push_back(q);
    }
    // Repeating the first vertex makes the loop below draw the closing segment, and it is listed
    // as well: a closed square has five entries.
    if (pl->isClosed() && !vertices.empty()) vertices.push_back(vertices.front());
  } else if (entity->isA() == OdDb2dPolyline::desc()) {
    std::cout << "2d Polyline" << std::endl;
    const OdDb2dPolyline* pl = static_cast<const OdDb2dPolyline*>(entity);
    for (OdDbObjectIteratorPtr it = pl->vertexIterator(); it && !it->done(); it->step())
      if (OdSmartPtr<OdDbEntity> v = it->entity())
        if (const OdDbVertex* vertex = OdDbVertex::cast(v.get()).get()) vertices.push_back(vertex->position());
    if (pl->isClosed() && !vertices.empty()) vertices.push_back(vertices.front());
  } else {
    std::cout << "3d Polyline" << std::endl;
  }
  OdGeExtents3d e;
  Measure(entity, e);
  WriteExtentsBlock(p, e, e, false);
  // A line needs two vertices. The record ends without the array, and the line that
  // WriteExtentsBlock left open is ended here.
  if (vertices.size() < 2) {
    S() << "\n";
    return;
  }
  S() << ",\n    \"Raster_Vertices\": [\n";
  int px = 0, py = 0;
  for (size_t k = 0; k < vertices.size(); ++k) {
    // Adding 0.49 rounds to the nearest pixel, with 12.6 giving 13 and 12.5 giving 12. Unlike the
    // extents' raster values, y is not flipped: these rows count from the bottom, as the drawing
    // functions expect.
    const int vx = int(truncated((vertices[k].x - p.x1) * p.scale + 0.49));
    const int vy = int(truncated((vertices[k].y - p.y1) * p.scale + 0.49));
    if (k > 0) DrawDottedLine(p.image, kPolylineColour, px, py, vx, vy);
    S() << "        {\n";
    S() << "        \"x\": \"" << vx << "\",\n";
    S() << "        \"y\": \"" << vy << "\"\n";
    S() << (k + 1 < vertices.size() ? "        },\n" : "        }\n");
    // The rounded end of this segment starts the next one, so neighbouring segments meet in the
    // same pixel.
    px = vx;
    py = vy;
  }
  S() << "    ]\n";
}
