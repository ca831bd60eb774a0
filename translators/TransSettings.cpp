// Settings with logic: palettes, background and colour mode, line-weight table, line-width scale,
// entity identity texts, the area look-up and the font-map look-up.
#include "Log.h"
#include "OdDbHandle.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

// Cleared by the first swap in SetWhiteBackground, so that a second call does not exchange the two
// entries back. It is global, not kept per translator.
bool g_WhiteBackgroundSwapPending = true;

namespace {
// The 256 colours of DWF input.
void fillDwfPalette(int32_t (&t)[256][3]) {
  // The four parts add up to 10 + 216 + 20 + 10 = 256 rows. put advances n unchecked, so one more
  // entry would write past the table.
  int n = 0;
  auto put = [&](int r, int g, int b) {
    t[n][0] = r;
    t[n][1] = g;
    t[n][2] = b;
    ++n;
  };
  const int head[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                           {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  for (const auto& c : head) put(c[0], c[1], c[2]);
  const int levels[6] = {0, 51, 102, 153, 204, 255};
  // Blue varies fastest: (255, 0, 51) has the level numbers 5, 0 and 1 and sits at 10 + 5 * 36 + 0
  // * 6 + 1 = 191.
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) put(r, g, b);
  const int greys[20] = {0, 13, 26, 40, 53, 67, 80, 93, 107, 120, 134, 147, 161, 174, 187, 201, 214, 228, 241, 255};
  for (int v : greys) put(v, v, v);
  const int tail[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                           {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  for (const auto& c : tail) put(c[0], c[1], c[2]);
}
}  // namespace

void TRANS_BASE2::SetDoTooltips() {
  printMessage("TRANS_BASE2::SetDoTooltips");
  m_tooltips = 1;
}

void TRANS_BASE2::SetBlankAttributes(const OdString& text) { m_blankAttributes = escapeUnicode(text, L"\\u"); }

void TRANS_BASE2::SetInputType(int32_t type) {
  m_inputType = type;
  // Loading the table replaces the palette and empties g_UsedColors, so the input type should be
  // set before primitives are recorded.
  if (type == 1000) {
    static int32_t table[256][3];
    fillDwfPalette(table);
    LoadPaletteTable(table, 256);
  }
}

void TRANS_BASE2::SetCurrentArea(uint64_t handle, double area) {
  // Without area listing the previous handle and area stay as they are. Only one pair is held, so
  // GetAreaForHandle answers just for the latest handle.
  if (!m_listArea) return;
  m_areaHandle = OdDbHandle(handle).asciiA();
  m_area = area;
}

int TRANS_BASE2::GetAreaForHandle(const std::string& handleText, double& area) const {
  if (equalsNoCase(handleText, m_areaHandle) && m_area > 0) {
    area = m_area;
    return 1;
  }
  return 0;
}

int TRANS_BASE2::SetGeoReference(double top, double left, double bottom, double right, double xScale, double yScale,
                                 const OdGeExtents3d& extents) {
  m_geoTop = top;
  m_geoLeft = left;
  m_geoBottom = bottom;
  m_geoRight = right;
  m_geoXScale = xScale;
  m_geoYScale = yScale;
  m_geoExtents = extents;
  m_geoReferenceSet = 1;
  return 0;
}

void TRANS_BASE2::SetObjectHandleValue(uint64_t handle) {
  m_objectHandle = escapeUnicode(OdDbHandle(handle).ascii(), L"\\u");
}

OdString TRANS_BASE2::GetCurrentLayerName() {
  // Not a plain getter: with no layer chosen yet, it makes "0" the current one first.
  if (m_currentLayerName.isEmpty()) SetCurrentLayerName(L"0");
  return m_currentLayerName;
}

// The two flags exclude each other; a mode other than 1 or 2 clears both.
void TRANS_BASE2::SetColorMode(int32_t mode) {
  m_monochrome = mode == 1 ? 1 : 0;
  m_greyscale = mode == 2 ? 1 : 0;
}

void TRANS_BASE2::SetLineWidthScale(double scale) {
  // Zero and negative scales end up here too; there is no upper limit.
  if (scale < 0.01) {
    printValue("LineWidthScale out of bounds. Limitted to 0.01. Was", scale);
    m_lineWidthScale = 0.01;
    return;
  }
  m_lineWidthScale = scale;
}

void TRANS_BASE2::SetPalette(const std::vector<uint32_t>& colors) {
  m_paletteReplaced = 1;
  m_palette.clear();
  // The searches below take a match only while the index is negative, and used colours recorded so
  // far refer to the old palette.
  m_backgroundIndex = -1;
  m_contrastIndex = -1;
  g_UsedColors.clear();
  for (size_t i = 0; i < colors.size(); ++i) {
    ColorRGB e;
    uint32_t c = colors[i];
    // Red is in the lowest byte and the top byte is ignored: 0x00336699 gives red 153, green 102,
    // blue 51.
    e.Set(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    // Done before the search below, so this black entry can itself become the contrast colour on a
    // white background.
    if (i == 9 && (m_stampTemplate == 3 || m_stampTemplate == 4)) e.Set(0, 0, 0);
    m_palette.push_back(e);
  }
  // A background level other than 0 or 255 gives -1, which skips the search and leaves both
  // indexes at -1.
  int contrast = m_background == 255 ? 0 : (m_background == 0 ? 255 : -1);
  int back = m_background == 255 ? 255 : (m_background == 0 ? 0 : -1);
  if (contrast >= 0) {
    for (size_t i = 0; i < m_palette.size(); ++i) {
      if (m_contrastIndex < 0 && m_palette[i].Equals(contrast, contrast, contrast)) m_contrastIndex = int(i);
      if (m_backgroundIndex < 0 && m_palette[i].Equals(back, back, back)) m_backgroundIndex = int(i);
    }
  }
  m_paletteSize = int32_t(m_palette.size());
  m_currentColor = m_groupColor = m_contrastIndex;
  SetColor(m_contrastIndex);
}

// Unlike SetPalette, this takes white as background and black as contrast whatever m_background
// holds. The first match wins: in the DWF table white is found at 225, the end of the colour cube,
// not at 255.
void TRANS_BASE2::LoadPaletteTable(const int32_t (*table)[3], int count) {
  m_paletteReplaced = 1;
  m_palette.clear();
  m_backgroundIndex = -1;
  m_contrastIndex = -1;
  g_UsedColors.clear();
  for (int i = 0; i < count; ++i) {
    ColorRGB e;
    e.Set(table[i][0], table[i][1], table[i][2]);
    if (m_backgroundIndex < 0 && e.Equals(255, 255, 255)) m_backgroundIndex = i;
    if (m_contrastIndex < 0 && e.Equals(0, 0, 0)) m_contrastIndex = i;
    m_palette.push_back(e);
  }
  m_paletteSize = int32_t(m_palette.size());
  m_currentColor = m_groupColor = m_contrastIndex;
  SetColor(m_contrastIndex);
}

void TRANS_BASE2::SetWhiteBackground(unsigned char flag) {
  m_whiteBackground = flag;
  // With fewer than nine entries nothing is swapped and the swap stays pending, so a call after
  // the palette is loaded can still do it.
  if (flag != 1 && m_palette.size() >= 9 && g_WhiteBackgroundSwapPending) {
    std::swap(m_palette[0], m_palette[7]);
    g_WhiteBackgroundSwapPending = false;
  }
}

int TRANS_BASE2::SetLineweightTable(const double* widths, int count) {
  static const int kWeights[16] = {0, 13, 30, 40, 53, 70, 80, 100, 106, 120, 140, 158, -1, -1, 200, 211};
  // Position i selects the weight: widths[3] is stored under 40. Positions 12 and 13 have no
  // weight and their widths are skipped, as are those past the sixteenth.
  for (int i = 0; i < 16 && i < count; ++i) {
    if (kWeights[i] < 0) continue;
    m_lineWeightWidths.emplace(kWeights[i], widths[i]);
  }
  return 1;
}
