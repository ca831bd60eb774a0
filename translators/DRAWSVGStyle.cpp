// The style sheet of the viewer document and the class names the element writers put on elements:
// line-width classes, dash arrays of line types, colour and change classes.
#include <algorithm>
#include <cmath>

#include "DRAWSVG.h"
#include "JobTables.h"
#include "LineTypes.h"
#include "OdDbDatabase.h"
#include "OutputTables.h"
#include "ParseCommandLine.h"
#include "StringUtils.h"
#include "Unicode.h"


namespace {
const char* const T1 = "\t";
const char* const T2 = "\t\t";
const char* const T3 = "\t\t\t";
const char* const T24 = "\t\t    ";
const char* const T14 = "\t    ";
const char* const T13 = "\t   ";
const char* const S9 = "         ";

// std::to_string with its trailing zeros (and then a trailing point) removed.
std::string trimmedNumber(double value) {
  std::string s = std::to_string(value);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string DRAWSVG::EscapeDashes(const std::string& text, bool escape) {
  if (!escape) return text;
  std::string out = text;
  replaceAll(out, "-", "&#x002D;");
  return out;
}

std::string DRAWSVG::WidthClassName(double width) {
  std::string s = std::to_string(width);
  while (!s.empty() && s.back() == '0') s.pop_back();
  s = "sLW_" + s;
  std::replace(s.begin(), s.end(), '.', '_');
  if (!s.empty() && s.back() == '_') s += '0';
  return s;
}

const std::string& DRAWSVG::GetLineWeightClass(double width) {
  auto hit = m_widthClasses.find(width);
  if (hit != m_widthClasses.end()) return hit->second;
  return m_widthClasses.emplace(width, WidthClassName(width)).first->second;
}

void DRAWSVG::BuildLineWeightClasses() {
  std::vector<double> widths{0.2};
  for (const LineWeightRecord& r : g_LineWeights) {
    double w = LineweightToWidth(r.width, r.space, r.fixedWidth);
    if (std::find(widths.begin(), widths.end(), w) == widths.end()) widths.push_back(w);
  }
  std::sort(widths.begin(), widths.end());
  for (double w : widths) m_widthClasses.emplace(w, WidthClassName(w));
}

double DRAWSVG::LineweightToWidth(double lineWeight, int32_t space, unsigned char fixedWidth) {
  if (fixedWidth) return std::max(g_FixedWidthScale * lineWeight / 2.0, GetMinLineWidth());
  const size_t layouts = g_LayoutScales.size();
  const size_t s = (space >= 0 && size_t(space) < layouts) ? size_t(space) : 0;
  if (s == 0) {
    auto cached = m_strokeWidthCache.find(lineWeight);
    if (cached != m_strokeWidthCache.end()) return cached->second;
  }
  double w;
  auto table = m_lineWeightWidths.find(int(std::trunc(lineWeight * 100)));
  if (!m_lineWeightWidths.empty() && table != m_lineWeightWidths.end()) {
    const double t = table->second;
    if (layouts == 0) {
      w = 2 * t;
    } else {
      w = std::max(2.0, g_LayoutScales[s]) * t;
      if (w < GetMinLineWidth()) w = GetMinLineWidth();
    }
  } else {
    w = layouts == 0 ? 2 * lineWeight : std::max(2.0, g_LayoutScales[s]) * lineWeight;
  }
  m_strokeWidthCache.emplace(lineWeight, w);
  return w;
}

int DRAWSVG::GetDashArray(const OdString& lineTypeName, std::string& dashArray, double scale) {
  dashArray.clear();
  if (g_Database.isNull()) return 0;
  const LineTypeRecord* found = nullptr;
  for (const LineTypeRecord& r : g_LineTypes)
    if (r.name.iCompare(lineTypeName) == 0) {
      found = &r;
      break;
    }
  if (!found) return 0;
  for (size_t i = 0; i < found->dashes.size(); ++i) {
    const double d = found->dashes[i];
    double v = d != 0 ? std::fabs(d * scale * GetLineTypeScale() * g_WorldToSvgScale) * 0.625
                      : std::max(4 * GetMinLineWidth(), 2.0);
    if (i > 0) dashArray += ' ';
    dashArray += std::to_string(v);
  }
  return 1;
}

std::string DRAWSVG::GetCompareClasses(CompareFlags flags) const {
  const unsigned char set[10] = {flags.layer, flags.color, flags.lineWeight, flags.lineType, flags.coordinates,
                                 flags.size,  flags.style, flags.text,       flags.angle,    flags.parameter};
  static const char* const kNames[10] = {"cmpLayer ", "cmpColor ", "cmpLW ",   "cmpLS ",    "cmpCoord ",
                                         "cmpSize ",  "cmpStyle ", "cmpText ", "cmpAngle ", "cmpParam "};
  std::string out;
  for (int i = 0; i < 10; ++i)
    if (set[i]) out += kNames[i];
  return trim(out);
}

void DRAWSVG::OutputStyleSheet(const ViewRecord& view, bool esc) {
  auto E = [esc](const char* text) { return EscapeDashes(text, esc); };
  S() << T1 << "<style id=\"sm_styles\" type = \"text/css\">\n";
  S() << T14 << "<![CDATA[\n";
  S() << T13 << "#" << g_DocumentId << " { background-color: " << GetColorName(GetBackground(), true)
      << "; opacity: 1.}\n";
  S() << T2 << ":root {\n";
  g_FixedWidthScale = g_WorldToSvgScale / 40;
  BuildLineWeightClasses();
  double minFixed = GetMinLineWidth();
  if (!m_widthClasses.empty()) minFixed = std::max(m_widthClasses.begin()->first, GetMinLineWidth());
  S() << T24 << E("--brvLineWeightScale: ") << GetLineWidthScale() << ";\n";
  S() << T24 << E("--brvMinLineWidth: ") << GetMinLineWidth() << ";\n";
  S() << T24 << E("--brvCalcMinLineWeight: calc(var(--brvMinLineWidth)*var(--brvLineWeightScale))") << ";\n";
  S() << T24 << E("--brvMinDashLength: ") << GetMinLineWidth() << ";\n";
  S() << T24 << E("--brvHLWidth: ") << GetMinLineWidth() << ";\n";
  S() << T24 << E("--brvNumberOfLayouts: ") << g_LayoutScales.size() << ";\n";
  S() << T24 << E("--brvNumberOfSVGViewports: ") << m_viewportFrames.size() << ";\n";
  S() << S9 << E("--brvMinFixedLineWidth: ") << minFixed << ";\n";
  S() << S9 << E("--brvCalcFixedLineWidth:  calc(var(--brvMinFixedLineWidth)*var(--brvLineWeightScale))") << ";\n";
  if (GetPostfix()) {
    S() << T24 << E("--brvbPostFix: 1;") << "\n";
    S() << T24 << E("--brvPostFix: \"") << g_IdPostfix << "\";\n";
    g_IdPostfix += "_";
  } else {
    S() << T24 << E("--brvbPostFix: 0;") << "\n";
  }
  S() << T2 << "}\n";

  auto rule = [this, &E](const char* head, std::initializer_list<const char*> body) {
    S() << T2 << head << "\n";
    for (const char* b : body) S() << T24 << E(b) << "\n";
    S() << T2 << "}\n";
  };
  rule(".brvPoints {", {"fill: none;", "stroke-width: var(--brvCalcFixedLineWidth);",
                        "r: calc(var(--brvCalcFixedLineWidth)/2.0);"});
  rule(".ZWhl {", {"stroke-width: var(--brvHLWidth);"});
  rule(".ZW {", {(g_ImportedFromDgn || g_ImportedFromDwf) ? "stroke-width: calc(var(--brvCalcMinLineWeight)*2);"
                                                          : "stroke-width: var(--brvCalcMinLineWeight);"});
  rule(".ZW6 {", {"stroke-width: calc(var(--brvCalcMinLineWeight)*6);"});
  rule(".ZW10 {", {"stroke-width: calc(var(--brvCalcMinLineWeight)*10);"});
  rule(".ZW20 {", {"stroke-width: calc(var(--brvCalcMinLineWeight)*20);"});
  rule(".ZW100 {", {"stroke-width: calc(var(--brvCalcMinLineWeight)*100);"});
  rule(".nZW {", {});

  for (const auto& [width, name] : m_widthClasses) {
    S() << T2 << "." << name << "{\n";
    if (width == minFixed) {
      S() << T24 << E("stroke-width: var(--brvCalcFixedLineWidth);") << "\n";
    } else {
      double factor = minFixed != 0 ? width / minFixed : 0.25;
      if (factor < 0.25) factor = 0.25;
      S() << T24 << E("stroke-width: calc(var(--brvCalcFixedLineWidth)*") << factor << ");\n";
    }
    S() << T2 << "}\n";
  }

  for (size_t i = 0; i < g_LayoutScales.size(); ++i) {
    double scale;
    PointXY lo, hi;
    if (GetSpaceFrame(int(i) + 1, scale, lo, hi) != 0) continue;
    S() << T2 << ".sLO_" << i << " {\n";
    S() << T24 << "x: " << lo.x << ";\n";
    S() << T24 << "y: " << lo.y << ";\n";
    S() << T24 << "width: " << std::fixed << std::fabs(hi.x - lo.x) << ";\n";
    S() << T24 << "height: " << std::fixed << std::fabs(hi.y - lo.y) << ";\n";
    S() << T2 << "}\n";
  }

  if (gColorAsClass) {
    g_UsedColorIndices.clear();
    auto collect = [](const std::list<LayerRecord>& layers) {
      for (const LayerRecord& l : layers)
        for (const ColorGroupRecord& c : l.colorGroups)
          if (std::find(g_UsedColorIndices.begin(), g_UsedColorIndices.end(), c.colorIndex) == g_UsedColorIndices.end())
            g_UsedColorIndices.push_back(c.colorIndex);
    };
    collect(view.layers);
    for (const GroupRecord& g : view.groups) collect(g.layers);
    for (size_t j = 0; j < m_palette.size(); ++j) {
      if (std::find(g_UsedColorIndices.begin(), g_UsedColorIndices.end(), int32_t(j)) == g_UsedColorIndices.end())
        continue;
      const std::string c = GetShortHexColor(int(j));
      S() << T2 << ".sRGB_" << j << " {\n" << T24 << "stroke: " << c << ";\n" << T24 << "fill: none;\n" << T2 << "}\n";
      S() << T2 << ".fRGB_" << j << " {\n" << T24 << "stroke: none;\n" << T24 << "fill: " << c << ";\n" << T2 << "}\n";
    }
  }

  for (size_t k = 0; k < m_viewportFrames.size(); ++k) {
    const RectXY& f = m_viewportFrames[k];
    S() << T2 << ".sSVGViewport_" << k << " {\n";
    S() << T24 << "x: " << std::fixed << f.minCorner.x << ";\n";
    S() << T24 << "y: " << std::fixed << f.minCorner.y << ";\n";
    S() << T24 << "width: " << std::fixed << std::fabs(f.maxCorner.x - f.minCorner.x) << ";\n";
    S() << T24 << "height: " << std::fixed << std::fabs(f.maxCorner.y - f.minCorner.y) << ";\n";
    S() << T2 << "}\n";
  }

  S() << T2 << ".hyperlinks:hover {\n" << T24 << "stroke-width: 3;\n" << T2 << "}\n";
  S() << T2 << ".hyperimage image{\n" << T3 << "opacity: 0;\n" << T2 << "}\n";
  S() << T2 << ".hyperimage:hover image{\n" << T3 << "opacity: 1;\n" << T2 << "}\n";
  S() << T2 << ".hyperimage:hover path{\n" << T3 << "stroke-width: 3;\n" << T2 << "}\n";
  S() << T2 << ".hyperimage:visited{\n" << T3 << "color: red;\n" << T2 << "}\n";

  if (g_WorldToSvgScale < 0.01 && g_InModelSpace) {
    m_lineTypesSuppressed = 1;
  } else {
    m_lineTypesSuppressed = 0;
    const double minWidth = GetMinLineWidth();
    for (const LineTypeRecord& r : g_LineTypes) {
      if (r.dashes.empty()) continue;
      OdString name = r.name;
      std::string part = escapeUnicode(OdString(SanitizeClassName(name).c_str()), OdString(L"_u"));
      // In a selector a backslash starts a CSS escape; written doubled it matches the class text.
      replaceAll(part, "\\", "\\\\");
      std::string entries;
      for (size_t i = 0; i < r.dashes.size(); ++i) {
        const double d = r.dashes[i];
        double L = d != 0 ? std::fabs(d * GetLineTypeScale() * g_WorldToSvgScale) * 0.625 : std::max(4 * minWidth, 2.0);
        double R = minWidth != 0 ? L / minWidth : 0;
        const std::string text = trimmedNumber(R);
        double compared = R;
        double multiplier = 1;
        while (compared < 0.01 && compared > 0) {
          multiplier *= 10;
          compared *= multiplier;
        }
        if (i > 0) entries += ' ';
        entries += EscapeDashes(compared == 1 ? "var(--brvMinDashLength)" : "calc(var(--brvMinDashLength)*" + text + ")", esc);
      }
      S() << T2 << ".sLt_" << part << " {\n" << T24 << "stroke-dasharray: " << entries << ";\n" << T2 << "}\n";
    }
  }
  S() << T1 << "]]></style>\n";
}
