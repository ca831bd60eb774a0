// Palette entries, the current colour by index or by RGB value, and CSS colour texts.
#include <cstdio>
#include <exception>

#include "Log.h"
#include "PenState.h"
#include "TRANS_BASE2.h"

namespace {
// Greys that replace the indexes 250-255; the dark-background row ends lower than it rises
// (179 after 183) because that is the grey the viewer has always shown there.
const int kGreyWhite[6] = {51, 91, 132, 173, 214, 255};
const int kGreyDark[6] = {0, 45, 91, 137, 183, 179};

// Callers ask this before appending, which keeps g_UsedColors free of duplicates.
bool usedColor(int i) {
  for (int c : g_UsedColors)
    if (c == i) return true;
  return false;
}
}  // namespace

// Returns 0 only when an existing entry was overwritten. An index past the end appends at the next
// free position, not at the index asked for: with 16 entries, index 40 is stored as entry 16 and
// the result is 1.
int TRANS_BASE2::SetPaletteEntry(int index, int red, int green, int blue) {
  if (index < 0) return 1;
  if (index < int(m_palette.size())) {
    m_palette[size_t(index)].Set(red, green, blue);
    if (index >= m_paletteSize) m_paletteSize = index + 1;
    return 0;
  }
  ColorRGB e;
  e.Set(red, green, blue);
  m_palette.push_back(e);
  m_paletteSize = int32_t(m_palette.size());
  return 1;
}

// Turns the requested index into the one to draw with and stores it in both m_currentColor and
// m_groupColor. The stored index can differ from the argument, through the black and white
// exchange, a replaced palette or the grey range. The result is 0 on every path, even after a
// caught exception.
int TRANS_BASE2::SetColor(int index) {
  try {
    int i = index;
    m_backgroundFlag = 0;
    // The exchange looks the colour up with MatchColor, which selects its result through SetColor
    // again; that inner call must not exchange once more (without an exact black or white entry
    // it would never end).
    auto exchangeBlackWhite = [this](int current) {
      if (m_inMaskExchange) return current;
      // The destructor lowers the flag on every way out, including an exception from MatchColor; a
      // flag left at 1 would switch off later exchanges.
      struct Guard {
        unsigned char& flag;
        explicit Guard(unsigned char& f) : flag(f) { flag = 1; }
        ~Guard() { flag = 0; }
      } guard(m_inMaskExchange);
      // Entry 7 must exist before it is read. If it is white, black is looked up, which the
      // default palette holds at index 0.
      if (m_palette.size() > 7) {
        if (m_palette[7].Equals(0, 0, 0)) return MatchColor(255, 255, 255);
        if (m_palette[7].Equals(255, 255, 255)) return MatchColor(0, 0, 0);
      }
      return current;
    };
    if (g_BackgroundMask && !m_inMaskExchange) {
      i = exchangeBlackWhite(i);
    } else if (m_paletteReplaced) {
      // With a replaced palette, drawing in the background colour would be invisible, so the
      // contrast index is used. Index 255 asks for the background itself and is marked by
      // m_backgroundFlag.
      if (i == m_backgroundIndex) {
        i = m_contrastIndex;
      } else if (i == 255) {
        i = m_backgroundIndex;
        m_backgroundFlag = 1;
      } else if (!usedColor(i)) {
        g_UsedColors.push_back(i);
      }
      m_currentColor = m_groupColor = i;
      return 0;
    }
    // Indexes 0 to 7 are not recorded on this path.
    if (i > 7 && !usedColor(i)) g_UsedColors.push_back(i);
    if (i == 7 && g_BackgroundMask && !m_inMaskExchange) {
      i = exchangeBlackWhite(i);
      g_BackgroundMask = 0;
    } else if (i >= 250 && i <= 255 && !g_BackgroundMask) {
      // Index 252 picks the third grey: 132 on a white background, 91 on a dark one.
      int v = (m_whiteBackground ? kGreyWhite : kGreyDark)[i - 250];
      SetTrueColor(v, v, v);
      // MatchColor has already stored the selected index; going on would overwrite it with the
      // original one.
      return 0;
    }
    m_currentColor = m_groupColor = i;
  } catch (const std::exception&) {
    printMessage("Error in SetColor");
  }
  return 0;
}

int TRANS_BASE2::SetTrueColor(int red, int green, int blue) { return MatchColor(int(int16_t(red)), green, blue); }

// Selects a colour as well as finding it, in three stages: exact match, new entry if the
// translator allows it, nearest entry. An exact match is stored directly, without the
// substitutions of SetColor, while the other two stages go through SetColor.
int TRANS_BASE2::MatchColor(int red, int green, int blue) {
  for (size_t i = 0; i < m_palette.size(); ++i) {
    if (m_palette[i].red == int16_t(red) && m_palette[i].green == int16_t(green) && m_palette[i].blue == int16_t(blue)) {
      m_currentColor = m_groupColor = int(i);
      return int(i);
    }
  }
  if (CanAddColors()) {
    ColorRGB e;
    e.Set(red, green, blue);
    m_palette.push_back(e);
    m_paletteSize = int32_t(m_palette.size());
    int last = m_paletteSize - 1;
    SetColor(last);
    return last;
  }
  // Nearest means the smallest sum of squared differences, and a tie keeps the lower index. In the
  // default palette (200,0,0) gives 3025 against red (255,0,0) and 5184 against (128,0,0), so
  // index 1 wins. The -1 marks that nothing has been compared yet.
  int best = 0;
  long bestDistance = -1;
  int count = std::min<int>(m_paletteSize, int(m_palette.size()));
  for (int i = 0; i < count; ++i) {
    long dr = m_palette[size_t(i)].red - red, dg = m_palette[size_t(i)].green - green,
         db = m_palette[size_t(i)].blue - blue;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  SetColor(best);
  return best;
}

// The special names are tested first and so override both the palette and monochrome mode. Other
// indexes outside the palette give black, except 255, which is white while the palette has no such
// entry. Default entry 12 has no name and gives "rgb(128,0,0)".
std::string TRANS_BASE2::GetColorName(int index, bool specialNames) const {
  if (specialNames) {
    if (index == 255) return "white";
    if (index == 254) return "grey";
    if (index == 0) return "black";
  }
  if (index == 255 && int(m_palette.size()) <= 255) return "white";
  if (m_monochrome || index < 0 || index >= int(m_palette.size())) return "black";
  const ColorRGB& c = m_palette[size_t(index)];
  if (c.Equals(0, 0, 0)) return "black";
  if (c.Equals(255, 255, 255)) return "white";
  if (c.Equals(255, 0, 0)) return "red";
  if (c.Equals(255, 255, 0)) return "yellow";
  if (c.Equals(0, 255, 0)) return "green";
  if (c.Equals(0, 255, 255)) return "cyan";
  if (c.Equals(0, 0, 255)) return "blue";
  if (c.Equals(255, 0, 255)) return "magenta";
  return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

std::string TRANS_BASE2::GetShortHexColor(int index) const {
  // Monochrome output knows two texts: index 0 gets one and every other index the opposite, with
  // m_background deciding which is which.
  if (m_monochrome) {
    if (m_background != 0) return index == 0 ? "#FFF" : "#000";
    return index == 0 ? "#000" : "#FFF";
  }
  // A missing entry 255 gets the opposite of what other indexes outside the palette get on the
  // next line.
  if (index == 255 && int(m_palette.size()) <= 255) return m_background != 0 ? "#000" : "#FFF";
  if (index < 0 || index >= int(m_palette.size())) return m_background != 0 ? "#FFF" : "#000";
  const ColorRGB& c = m_palette[size_t(index)];
  if (c.Equals(0, 0, 0)) return "#000";
  if (c.Equals(255, 255, 255)) return "#FFF";
  if (c.Equals(255, 0, 0)) return "#F00";
  if (c.Equals(255, 255, 0)) return "#FF0";
  if (c.Equals(0, 255, 0)) return "#0F0";
  if (c.Equals(0, 255, 255)) return "#0FF";
  if (c.Equals(0, 0, 255)) return "#00F";
  if (c.Equals(255, 0, 255)) return "#F0F";
  char text[16];
  // Packs the components into one number, eight bits each. (0,128,0) gives 32768, which is padded
  // to "#008000"; the mask limits the text to six digits.
  long value = long(c.red) * 65536 + long(c.green) * 256 + long(c.blue);
  std::snprintf(text, sizeof text, "#%06lX", value & 0xFFFFFF);
  return text;
}
