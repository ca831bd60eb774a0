// Unit names and factors, the paper table, pages and space frames.
#include <cmath>

#include "FormatCodes.h"
#include "Log.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

namespace {
// Each name operation answers an unknown code with the name it gave last (process-wide).
std::string g_LastUnitFormatName;
std::string g_LastInsertionUnitsName;
// Until a known code is looked up, an unknown one answers with 1.0, which leaves lengths
// unchanged.
double g_LastInsertionUnitsFactor = 1.0;

const char* const kInsertionUnitNames[25] = {
    "Undefined",  "Inches",     "Feet",         "Miles",          "Millimeters",    "Centimeters",   "Meters",
    "Kilometers", "Microinches", "Mils",        "Yards",          "Angstroms",      "Nanometers",    "Microns",
    "Decimeters", "Dekameters", "Hectometers",  "Gigameters",     "Astronomical",   "LightYears",    "Parsecs",
    "US Survey Feet", "US Survey Inch", "US Survey Yard", "US Survey Mile"};

// Inches per unit. Codes 11-24 are valid units of the same table and get their real factors.
const double kInsertionUnitFactors[25] = {1,
                                          1,
                                          12,
                                          63360,
                                          0.0393701,
                                          0.393701,
                                          39.3701,
                                          39370.1,
                                          0.000001,
                                          0.001,
                                          36,
                                          3.937007874e-9,
                                          3.937007874e-8,
                                          3.937007874e-5,
                                          3.937007874,
                                          393.7007874,
                                          3937.007874,
                                          3.937007874e10,
                                          5.889679948e12,
                                          3.724697e17,
                                          1.214833693e18,
                                          12.0000240000480,
                                          1.000002000004,
                                          36.000072000144,
                                          63360.126720253};

// Slot 0 is never read: GetUnitFormatName looks up codes 1 to 5 only, and assigning a null pointer
// to a std::string would be undefined.
const char* const kUnitFormatNames[6] = {nullptr, "Scientific", "Decimal", "Engineering", "Architectural", "Fractional"};

// Short side and long side of each paper code; inches except codes 6-11 (millimetres).
const double kPaperSizes[19][2] = {{0, 0},     {8.5, 11},  {11, 17},  {17, 22},  {22, 34},  {34, 44},  {841, 1189},
                                   {594, 841}, {420, 594}, {297, 420}, {210, 297}, {148, 210}, {9, 12},   {12, 18},
                                   {18, 24},   {24, 36},   {36, 48},  {30, 36},  {8.5, 14}};
}  // namespace

// The code has to be stored first, because GetInsertionUnitsFactor reads it back from the member.
// An unknown code is stored as it is and paired with the factor of the last successful lookup.
void TRANS_BASE2::SetInsertionUnits(int32_t code) {
  m_insertionUnits = code;
  m_insertionUnitsFactor = GetInsertionUnitsFactor();
}

std::string TRANS_BASE2::GetMeasurementName() const { return m_measurement == 0 ? "English" : "Metric"; }

// Although const, this updates the process-wide last name, so the answer for an unknown code
// depends on earlier calls, including those on other objects. Before the first known code it is an
// empty string.
std::string TRANS_BASE2::GetUnitFormatName() const {
  if (m_unitFormat >= 1 && m_unitFormat <= 5) g_LastUnitFormatName = kUnitFormatNames[m_unitFormat];
  return g_LastUnitFormatName;
}

std::string TRANS_BASE2::GetInsertionUnitsName() const {
  if (m_insertionUnits >= 0 && m_insertionUnits <= 24) g_LastInsertionUnitsName = kInsertionUnitNames[m_insertionUnits];
  return g_LastInsertionUnitsName;
}

// Any caller can change the fallback: after a lookup of code 2, code 99 also yields 12 until
// another known code is asked for.
double TRANS_BASE2::InsertionUnitsFactorOf(int32_t code) {
  if (code >= 0 && code <= 24) g_LastInsertionUnitsFactor = kInsertionUnitFactors[code];
  return g_LastInsertionUnitsFactor;
}

double TRANS_BASE2::GetInsertionUnitsFactor() const { return InsertionUnitsFactorOf(m_insertionUnits); }

// Adding 0.99 before truncation rounds up to whole units, while a fraction below 0.01 is dropped
// as noise: 595.28 becomes 596, 612 stays 612 and 612.005 also gives 612.
void TRANS_BASE2::SetPaperDimensions(double width, double height) {
  m_paperWidth = int64_t(width + 0.99);
  m_paperHeight = int64_t(height + 0.99);
  m_paperSizeSet = 1;
}

// Returns 0 and leaves both outputs untouched until SetPaperDimensions has run; afterwards it
// hands back the rounded whole numbers, not the values passed in.
int TRANS_BASE2::GetPaperSize(double& width, double& height) const {
  if (!m_paperSizeSet) return 0;
  width = double(m_paperWidth);
  height = double(m_paperHeight);
  return 1;
}

// Returns 0 without touching the outputs for codes outside 1 to 18. The two unnamed parameters,
// one of them the paper mode passed by FixPaperSize, have no influence on the result.
int TRANS_BASE2::GetPaperSizeByType(int code, int formatCode, int, int orientation, double& width, double& height) {
  if (code <= 0 || code > 18) return 0;
  double s = kPaperSizes[code][0], l = kPaperSizes[code][1];
  if (formatCode == kFormatPdf) {
    // PDF sizes are in points, 72 to the inch, so the millimetre codes need 72 / 25.4. Code 1
    // gives 612 x 792 and code 10 about 595.28 x 841.89. Other formats get the table's own units,
    // which differ between the two ranges.
    double f = (code >= 6 && code <= 11) ? 2.834645669291339 : 72.0;
    s *= f;
    l *= f;
  }
  // Only orientation 1 lays the long side horizontally; every other value gives an upright page.
  if (orientation == 1) {
    width = l;
    height = s;
  } else {
    width = s;
    height = l;
  }
  return 1;
}

int TRANS_BASE2::FixPaperSize(double& width, double& height) {
  int orientation = m_paperOrientation;
  // -1 means that the orientation follows the running extents: a drawing 100 wide and 200 high
  // gets 0 (upright), while a square one gets 1, since the height must be strictly greater.
  if (orientation == -1) {
    double w = std::fabs(m_extentsBox.maxCorner.x - m_extentsBox.minCorner.x);
    double h = std::fabs(m_extentsBox.maxCorner.y - m_extentsBox.minCorner.y);
    orientation = h > w ? 0 : 1;
  }
  return GetPaperSizeByType(m_paperSizeCode, GetOutputFormat(), m_paperMode, orientation, width, height);
}

void TRANS_BASE2::SetPageFrame(double scale, double x1, double y1, double x2, double y2) {
  traceMessage("Write Page Size");
  m_pageFrameScale = scale;
  m_pageFrameX1 = x1;
  m_pageFrameY1 = y1;
  m_pageFrameX2 = x2;
  m_pageFrameY2 = y2;
  m_pageFrameSet = 1;
}

// Returns the new page count, which is a number from 1, whereas GetPageName, GetPageFile and the
// find methods work with an index from 0: the page answered with 3 has index 2.
int TRANS_BASE2::AddPage(const OdString& pageName, const OdString& fileName) {
  int slash = fileName.reverseFind(L'/');
  int back = fileName.reverseFind(L'\\');
  int sep = slash > back ? slash : back;
  PageRecord page;
  page.pageName = pageName;
  // The later of the two separators wins, so mixed paths work: "a\b/c.dwg" is stored as "c.dwg".
  // FindPageByFile relies on this, as it compares bare file names.
  page.fileName = (sep >= 0 && fileName.getLength() > 2) ? fileName.mid(sep + 1) : fileName;
  m_pages.push_back(page);
  return int(m_pages.size());
}

OdString TRANS_BASE2::GetPageName(int i) const {
  if (i < 0 || i >= GetPageCount()) return OdString();
  return m_pages[size_t(i)].pageName;
}

OdString TRANS_BASE2::GetPageFile(int i) const {
  if (i < 0 || i >= GetPageCount()) return OdString();
  return m_pages[size_t(i)].fileName;
}

// The stored name is escaped before the comparison, so the caller must pass the escaped form, in
// the same letter case. With duplicates the first page wins; -1 means not found.
int TRANS_BASE2::FindPageByName(const std::string& name) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (escapeUnicode(m_pages[i].pageName, L"\\u") == name) return int(i);
  return -1;
}

// Strips the directory from the caller's own string, and the change remains even when no page
// matches. Letter case is ignored here, unlike in FindPageByName.
int TRANS_BASE2::FindPageByFile(OdString& name) const {
  int sep = lastPathSeparator(name);
  if (sep >= 0) name = name.mid(sep + 1);
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].fileName.iCompare(name) == 0) return int(i);
  return -1;
}

// Frames are numbered from 1 without gaps, which lets GetSpaceFrame use n - 1 as the index. With
// two frames stored only n = 3 is accepted; any other number returns 1 and stores nothing. Here 0
// means success.
int TRANS_BASE2::AddSpaceFrame(int n, double scale, double x1, double y1, double x2, double y2) {
  if (n != int(m_spaceFrames.size()) + 1) return 1;
  m_spaceFrames.emplace_back(n, scale, x1, y1, x2, y2);
  return 0;
}

int TRANS_BASE2::GetSpaceFrame(int n, double& scale, PointXY& minCorner, PointXY& maxCorner) const {
  if (n < 1 || n > int(m_spaceFrames.size())) return 1;
  const FrameRecord& f = m_spaceFrames[size_t(n - 1)];
  scale = f.scale;
  minCorner = f.minCorner;
  maxCorner = f.maxCorner;
  return 0;
}

// Success is 1 here, the reverse of the two frame methods above. Zero is accepted even when no
// frame exists; a rejected number leaves the current space as it was.
int TRANS_BASE2::SetCurrentSpace(int n) {
  if (n < 0 || n > int(m_spaceFrames.size())) return 0;
  m_currentSpace = n;
  return 1;
}
