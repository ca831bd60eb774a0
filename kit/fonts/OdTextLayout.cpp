/*
 * Places a single line of text: it decodes the %% codes, measures the result, applies the
 * alignment in the text's own plane and then carries the points to world space. Aligned and fit
 * text change the height or width factor and the rotation, so this is settled before the direction
 * vectors are built. The width is measured on the decoded string, which is also the one checked
 * for substituted glyphs.
 */
#include "OdTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "OdGeMatrix3d.h"

namespace {

bool isFiniteValue(double v) { return std::isfinite(v); }
bool isFiniteValue(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Changes A-Z only, independent of the locale.
wchar_t lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }

}  // namespace

std::wstring odTextDisplayString(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == L'%' && i + 2 < text.size() && text[i + 1] == L'%') {
      wchar_t c = text[i + 2];
      switch (lower(c)) {
        case L'c': out += L'\u00D8'; i += 3; continue;
        case L'd': out += L'\u00B0'; i += 3; continue;
        case L'p': out += L'\u00B1'; i += 3; continue;
        // The line switches draw nothing themselves, so they are dropped and take no width.
        case L'u': case L'o': case L'k': i += 3; continue;
        case L'%': out += L'%'; i += 3; continue;
        default: break;
      }
      // Three digits give a character code: %%065 becomes A. %%000 is not taken as a code and is
      // copied as written.
      if (i + 4 < text.size() && std::iswdigit(text[i + 2]) && std::iswdigit(text[i + 3]) && std::iswdigit(text[i + 4])) {
        int code = (text[i + 2] - L'0') * 100 + (text[i + 3] - L'0') * 10 + (text[i + 4] - L'0');
        if (code != 0) {
          out += wchar_t(code);
          i += 5;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

// Sums the advances of the characters; for vertical text this is the length of the column.
double odTextWidth(const TextFonts& fonts, std::wstring_view text, double height, double widthFactor, bool vertical) {
  TextParams p;
  p.height = height;
  p.widthFactor = widthFactor;
  p.vertical = vertical;
  double w = 0.0;
  for (wchar_t c : text) w += charAdvance(fonts, char32_t(c), p);
  return w;
}

OdTextPlacement odLayoutText(const TextFonts& fonts, std::wstring_view text, const OdTextAlignInput& in) {
  OdTextPlacement out;
  double h = in.height;
  double wf = in.widthFactor;
  if (!isFiniteValue(wf) || wf <= 0.0) wf = 1.0;
  // Returns before valid is set, so the caller can tell that nothing was placed.
  if (!isFiniteValue(h) || h <= 0.0 || !isFiniteValue(in.rotation) || !isFiniteValue(in.position)) return out;

  int hm = in.horizontalMode >= 0 && in.horizontalMode <= 5 ? in.horizontalMode : 0;
  int vm = in.verticalMode >= 0 && in.verticalMode <= 3 ? in.verticalMode : 0;
  // Middle only exists on the baseline row; with a vertical mode it is that row's centre.
  if (hm == int(OdTextHorzMode::kMiddle) && vm != 0) hm = int(OdTextHorzMode::kCenter);
  bool backward = (in.generationFlags & 2) != 0;
  bool upsideDown = (in.generationFlags & 4) != 0;

  std::wstring shown = odTextDisplayString(text);
  double natural = odTextWidth(fonts, shown, h, wf, in.vertical);
  double rotation = in.rotation;
  OdGePoint3d anchor = in.position;
  double below = textBelow(fonts) * h;

  bool spread = hm == int(OdTextHorzMode::kAligned) || hm == int(OdTextHorzMode::kFit);
  bool usesAlignment = hm != 0 || vm != 0;
  // Without a usable second point the text falls back to the insertion point, as if left-aligned
  // on the baseline.
  if (usesAlignment && !isFiniteValue(in.alignmentPoint)) usesAlignment = spread = false, hm = vm = 0;

  OdGeVector3d span;
  if (spread) {
    span = OdGeVector3d(in.alignmentPoint.x - in.position.x, in.alignmentPoint.y - in.position.y, 0.0);
    double d = span.length();
    // With a natural width of 10 and points 20 apart, aligned text goes from height 2.5 to 5,
    // while fit text goes from width factor 1 to 2.
    if (d > 1e-12 * std::max(1.0, h) && natural > 0.0 && !in.vertical) {
      rotation = std::atan2(span.y, span.x);
      // Aligned text keeps its proportions and grows in height; fit text keeps its height and
      // stretches its characters.
      if (hm == int(OdTextHorzMode::kAligned)) {
        h *= d / natural;
        below *= d / natural;
      } else {
        wf *= d / natural;
      }
      natural = d;
    } else {
      spread = false;
      hm = vm = 0;  // no room to spread over: the first point is all there is
    }
  }

  OdGeVector3d u(std::cos(rotation), std::sin(rotation), 0.0);
  // Derived before u is reversed; otherwise backward text would be turned upside down too.
  OdGeVector3d v(-u.y, u.x, 0.0);
  if (backward) u = -u;
  if (upsideDown) v = -v;

  OdGePoint3d start = anchor;
  if (spread) {
    // The text covers the two points whichever way its glyphs are mirrored.
    if (backward) start = in.alignmentPoint;
  } else if (usesAlignment && !in.vertical) {
    anchor = in.alignmentPoint;
    // Offsets from the alignment point along u and v. As those may be mirrored, the text moves in
    // its own reading direction.
    double dx = 0.0, dy = 0.0;
    if (hm == int(OdTextHorzMode::kCenter) || hm == int(OdTextHorzMode::kMiddle)) dx = -natural / 2;
    else if (hm == int(OdTextHorzMode::kRight)) dx = -natural;
    // Centres the whole extent, descenders included: height 10 and below 3 give -3.5, so the text
    // reaches 6.5 to either side.
    if (hm == int(OdTextHorzMode::kMiddle)) dy = -(h - below) / 2;
    else if (vm == int(OdTextVertMode::kBottom)) dy = below;
    else if (vm == int(OdTextVertMode::kMiddle)) dy = -h / 2;
    else if (vm == int(OdTextVertMode::kTop)) dy = -h;
    start = anchor + u * dx + v * dy;
  }
  // The elevation comes from the first point even when the second one sets the place.
  start.z = in.position.z;

  out.valid = true;
  out.height = h;
  out.widthFactor = wf;
  out.rotation = rotation;
  out.width = natural;
  out.below = below;
  out.insertionPoint = spread ? in.position : start;

  OdGeVector3d n = in.normal;
  // A normal that is not finite or has no length is replaced by the z axis, since it could not
  // define a plane.
  if (!isFiniteValue(n.x) || !isFiniteValue(n.y) || !isFiniteValue(n.z) || n.length() < 1e-12) n = OdGeVector3d(0, 0, 1);
  OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(n);
  OdGeVector3d uw = toWorld * u, vw = toWorld * v;
  out.position = toWorld * start;
  // The vectors carry the size: direction has the length height times width factor, upVector the
  // height.
  out.direction = uw * (h * wf);
  out.upVector = vw * h;
  double along = in.vertical ? 0.0 : natural;
  // Corner order is top start, top end, bottom start, bottom end. Vertical text keeps the first
  // and replaces the other three.
  out.boundingPoints[0] = out.position + vw * h;
  out.boundingPoints[1] = out.position + uw * along + vw * h;
  out.boundingPoints[2] = out.position - vw * below;
  out.boundingPoints[3] = out.position + uw * along - vw * below;
  if (in.vertical) {
    // Vertical text runs down from its insertion point, one character width wide.
    out.boundingPoints[2] = out.position - vw * natural;
    out.boundingPoints[3] = out.position + uw * h - vw * natural;
    out.boundingPoints[1] = out.position + uw * h + vw * h;
  }
  for (wchar_t c : shown)
    if (resolveGlyph(fonts, char32_t(c), in.vertical).substituted) out.substituted = true;
  return out;
}
