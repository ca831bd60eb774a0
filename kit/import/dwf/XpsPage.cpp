/*
 * Turns the XML of one XPS page into fills, polylines and texts of a DwfDrawing. readXpsPage
 * parses the document, builds the map from page units to millimetres and hands the root to
 * PageWalker, which descends through nested canvases and combines each element's transform with
 * the inherited one. Path geometry, given as compact text or as nested elements, first becomes
 * point lists in the path's own coordinates with curves and arcs flattened, and is mapped to the
 * drawing afterwards. Colour, and for paths the line weight, is set on the drawing before the
 * shape is added. Unreadable geometry is skipped or cut short without failing the page; only a
 * missing root or a root other than FixedPage does that.
 */
#include "XpsPage.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "DwfXml.h"
#include "W2dReader.h"

namespace {

using dwfxml::attribute;
using dwfxml::child;
using dwfxml::named;

// Bounds the recursion of PageWalker::walk, so that deeply nested canvases in the input cannot
// exhaust the stack.
constexpr int kMaxDepth = 64;
// A page unit is 1/96 inch, so 96 units make 25.4 mm.
constexpr double kMmPerUnit = 25.4 / 96.0;
// Straight pieces per Bezier segment, whatever its size.
constexpr int kCurveSteps = 16;

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// Numbers and command letters of the path mini-language (a copy of the text: attribute values
// are temporaries).
class PathTokens {
public:
  explicit PathTokens(std::string_view text) : m_text(text) {}
  void skip()
  {
    while (m_pos < m_text.size() && isSeparator(m_text[m_pos]))
      ++m_pos;
  }
  // Skips separators first, so trailing blanks or commas do not count as remaining input.
  bool atEnd()
  {
    skip();
    return m_pos >= m_text.size();
  }
  // The next command letter, or 0 when a number follows (the previous command repeats).
  char command()
  {
    skip();
    // An 'e' or 'E' belongs to a number's exponent and is never taken as a command. Any other
    // letter is consumed here, known or not; the caller rejects the unknown ones.
    if (m_pos < m_text.size() && std::isalpha((unsigned char)m_text[m_pos]) && m_text[m_pos] != 'e' &&
        m_text[m_pos] != 'E')
      return m_text[m_pos++];
    return 0;
  }
  bool number(double& v)
  {
    skip();
    const char* begin = m_text.data() + m_pos;
    const char* end = m_text.data() + m_text.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over.
    if (begin < end && *begin == '+')
      ++begin;
    // Conversion stops at the first character that cannot continue the number, so "10-5" yields 10
    // and then -5 without a separator. It is also independent of the locale's decimal point.
    const auto r = std::from_chars(begin, end, v);
    // from_chars also reads "inf" and "nan"; these are refused so that no such coordinate gets
    // into the geometry.
    if (r.ec != std::errc() || !std::isfinite(v))
      return false;
    m_pos = std::size_t(r.ptr - m_text.data());
    return true;
  }
  // When only the second number fails, p.x is already changed and its text consumed, so a caller
  // has to stop reading and not use p.
  bool point(OdGePoint2d& p) { return number(p.x) && number(p.y); }

private:
  std::string m_text;
  std::size_t m_pos = 0;
};

// Appends the points for t = 1/16 to 1 but not p0, which the caller must already have in the list.
// The points are passed by value because callers give out.back() as p0, and a reference to it
// would dangle once the vector grows. At t = 1 the result is exactly p3.
void cubic(std::vector<OdGePoint2d>& out, OdGePoint2d p0, OdGePoint2d p1, OdGePoint2d p2, OdGePoint2d p3)
{
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = double(i) / kCurveSteps, s = 1 - t;
    out.emplace_back(s * s * s * p0.x + 3 * s * s * t * p1.x + 3 * s * t * t * p2.x + t * t * t * p3.x,
                     s * s * s * p0.y + 3 * s * s * t * p1.y + 3 * s * t * t * p2.y + t * t * t * p3.y);
  }
}

// Follows the same contract as cubic: p0 must already be in the list, and the last point appended
// is exactly p2.
void quadratic(std::vector<OdGePoint2d>& out, OdGePoint2d p0, OdGePoint2d p1, OdGePoint2d p2)
{
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = double(i) / kCurveSteps, s = 1 - t;
    out.emplace_back(s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x, s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y);
  }
}

// An elliptical arc from p0 to p1 by its radii, the x axis rotation (degrees) and the two
// flags, flattened (the endpoint form of vector graphics).
void arc(std::vector<OdGePoint2d>& out, OdGePoint2d p0, double rx, double ry, double angle, bool large, bool sweep,
         OdGePoint2d p1)
{
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // Without a radius there is no ellipse, and with equal end points the centre is undetermined; a
  // straight segment to p1 replaces the arc and keeps the figure connected.
  if (rx == 0 || ry == 0 || (p0.x == p1.x && p0.y == p1.y)) {
    out.push_back(p1);
    return;
  }
  const double phi = angle * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
  const double dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
  // Half the chord, turned into the ellipse's own axes. The midpoint of the chord is the origin
  // there, so the end points are (x1, y1) and (-x1, -y1).
  const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // Above 1 the radii are too short to span the chord, and both grow by the same factor until they
  // just do. Radii of 1 for end points 10 apart give lambda = 25 and become 5.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After the radii were enlarged, num should be zero but may round to slightly below it; the
  // clamp keeps the square root from giving NaN.
  double k = den > 0 ? std::sqrt(std::fmax(0.0, num / den)) : 0.0;
  // Two centres fit, one on each side of the chord, and the flags choose. From (0,0) to (6,0) with
  // radii 5, num / den = 400 / 225 and k = 4/3: a small arc with sweep gets the centre (3,4), one
  // without sweep gets k = -4/3 and (3,-4).
  if (large == sweep)
    k = -k;
  const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
  const double cx = cs * cx1 - sn * cy1 + (p0.x + p1.x) / 2, cy = sn * cx1 + cs * cy1 + (p0.y + p1.y) / 2;
  const double t0 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  // The difference of two atan2 results may run the wrong way round, so a full turn is added or
  // removed until its sign agrees with the sweep flag.
  double dt = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - t0;
  if (sweep && dt < 0)
    dt += 2 * M_PI;
  else if (!sweep && dt > 0)
    dt -= 2 * M_PI;
  // Radii or points so large that the centre overflows give no arc: the segment stays straight.
  if (!std::isfinite(dt) || !std::isfinite(cx) || !std::isfinite(cy)) {
    out.push_back(p1);
    return;
  }
  // At most 11.25 degrees per piece. As dt is finite and within one turn, this gives 2 to 32
  // pieces.
  const int steps = std::max(2, int(std::ceil(std::fabs(dt) / (M_PI / 16))));
  for (int i = 1; i <= steps; ++i) {
    const double t = t0 + dt * i / steps;
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    out.emplace_back(cs * ex - sn * ey + cx, sn * ex + cs * ey + cy);
  }
  // Replaces the rounded last point by the exact one, since the next segment starts there and the
  // 'Z' command compares coordinates for equality.
  out.back() = p1;
}

// "m11,m12,m21,m22,dx,dy"
bool parseMatrix(const std::string& text, DwfAffine& m)
{
  // m is assigned only after all six numbers were read, so a malformed matrix leaves the caller's
  // value, the identity in elementTransform. "2,0,0,3,10,20" maps (1,1) to (12,23).
  PathTokens t(text);
  double v[6];
  for (double& x : v)
    if (!t.number(x))
      return false;
  m = DwfAffine{v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

// The result applies inner first and outer second, so the parent's transform must be the first
// argument. An outer scale of 2 with an inner shift of 5 in x takes x = 1 to 12; the other order
// would give 7.
DwfAffine compose(const DwfAffine& outer, const DwfAffine& inner)
{
  return DwfAffine{outer.a * inner.a + outer.c * inner.b, outer.b * inner.a + outer.d * inner.b,
                   outer.a * inner.c + outer.c * inner.d, outer.b * inner.c + outer.d * inner.d,
                   outer.a * inner.e + outer.c * inner.f + outer.e, outer.b * inner.e + outer.d * inner.f + outer.f};
}

// An element's own transform: the attribute or the property element's MatrixTransform.
DwfAffine elementTransform(xmlNode* node, const char* propertyName)
{
  DwfAffine m;
  const std::string attr = attribute(node, "RenderTransform");
  // A value starting with '{' is a markup reference rather than numbers, so the property element
  // is tried instead. Any other non-empty attribute is final, even if it does not parse.
  if (!attr.empty() && attr[0] != '{') {
    parseMatrix(attr, m);
    return m;
  }
  if (xmlNode* prop = child(node, propertyName))
    if (xmlNode* mt = child(prop, "MatrixTransform"))
      parseMatrix(attribute(mt, "Matrix"), m);
  return m;
}

// "#RRGGBB", "#AARRGGBB" or "sc#a,r,g,b" (0..1); false for a colour that paints nothing.
bool parseColor(const std::string& text, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b)
{
  if (text.size() >= 7 && text[0] == '#') {
    // With eight digits the alpha ends up in the top byte, and the narrowing casts below drop it:
    // "#80FF8040" gives 255, 128, 64 just as "#FF8040" does. Only an alpha of zero has an effect;
    // partial transparency is painted opaque.
    unsigned long v = std::strtoul(text.c_str() + 1, nullptr, 16);
    const bool alpha = text.size() >= 9;
    if (alpha && (v >> 24) == 0)
      return false;
    r = std::uint8_t(v >> 16);
    g = std::uint8_t(v >> 8);
    b = std::uint8_t(v);
    return true;
  }
  if (text.rfind("sc#", 0) == 0) {
    PathTokens t(std::string_view(text).substr(3));
    double v[4] = {1, 0, 0, 0};
    int n = 0;
    while (n < 4 && t.number(v[n]))
      ++n;
    if (n < 3)
      return false;
    // Three numbers are taken as r,g,b without alpha, four as alpha first. "sc#1,0.5,0,0"
    // therefore has its red in v[1] and yields 128, 0, 0.
    const double* rgb = n == 4 ? v + 1 : v;
    if (n == 4 && v[0] <= 0)
      return false;
    auto byte = [](double x) { return std::uint8_t(std::lround(std::fmin(1.0, std::fmax(0.0, x)) * 255)); };
    r = byte(rgb[0]);
    g = byte(rgb[1]);
    b = byte(rgb[2]);
    return true;
  }
  return false;
}

// A brush given as an attribute or as a SolidColorBrush property element.
bool brushColor(xmlNode* node, const char* attr, const char* property, std::uint8_t& r, std::uint8_t& g,
                std::uint8_t& b)
{
  // A non-empty attribute decides alone, and one that parseColor cannot read means no painting. Of
  // the property elements only SolidColorBrush gives a colour; other brushes return false.
  const std::string value = attribute(node, attr);
  if (!value.empty())
    return parseColor(value, r, g, b);
  if (xmlNode* prop = child(node, property))
    if (xmlNode* brush = child(prop, "SolidColorBrush"))
      return parseColor(attribute(brush, "Color"), r, g, b);
  return false;
}

// A path's geometry: the Data attribute or the PathGeometry of Path.Data.
std::vector<XpsFigure> pathFigures(xmlNode* path)
{
  const std::string data = attribute(path, "Data");
  if (!data.empty())
    return parseXpsPathData(data);
  std::vector<XpsFigure> figures;
  xmlNode* prop = child(path, "Path.Data");
  xmlNode* geometry = prop ? child(prop, "PathGeometry") : nullptr;
  if (!geometry)
    return figures;
  const std::string figuresText = attribute(geometry, "Figures");
  if (!figuresText.empty())
    figures = parseXpsPathData(figuresText);
  // PathFigure children are added to whatever the Figures attribute supplied.
  for (xmlNode* f = geometry->children; f; f = f->next) {
    if (!named(f, "PathFigure"))
      continue;
    XpsFigure figure;
    OdGePoint2d p;
    PathTokens start(attribute(f, "StartPoint"));
    if (!start.point(p))
      continue;
    // The start point goes in before any segment, so figure.points.back() below always exists and
    // is the current point.
    figure.points.push_back(p);
    figure.closed = attribute(f, "IsClosed") == "true";
    for (xmlNode* s = f->children; s; s = s->next) {
      if (s->type != XML_ELEMENT_NODE)
        continue;
      PathTokens pts(attribute(s, "Points"));
      if (named(s, "PolyLineSegment")) {
        while (pts.point(p))
          figure.points.push_back(p);
      } else if (named(s, "PolyBezierSegment")) {
        OdGePoint2d c1, c2, e;
        // Takes points in threes, each curve starting at the end of the one before. A trailing
        // incomplete group ends the loop and adds nothing.
        while (pts.point(c1) && pts.point(c2) && pts.point(e))
          cubic(figure.points, figure.points.back(), c1, c2, e);
      } else if (named(s, "PolyQuadraticBezierSegment")) {
        OdGePoint2d c1, e;
        while (pts.point(c1) && pts.point(e))
          quadratic(figure.points, figure.points.back(), c1, e);
      } else if (named(s, "ArcSegment")) {
        PathTokens size(attribute(s, "Size")), point(attribute(s, "Point"));
        OdGePoint2d radii, e;
        double angle = 0;
        PathTokens rot(attribute(s, "RotationAngle"));
        // A missing or unreadable angle leaves the 0 set above, an unrotated ellipse.
        rot.number(angle);
        if (size.point(radii) && point.point(e))
          arc(figure.points, figure.points.back(), radii.x, radii.y, angle, attribute(s, "IsLargeArc") == "true",
              attribute(s, "SweepDirection") == "Clockwise", e);
      }
    }
    figures.push_back(std::move(figure));
  }
  return figures;
}

// Carries the drawing through the recursion over the page's elements. The transform handed down
// maps the parent's coordinates directly to drawing millimetres, so path and glyphs need just one
// apply per point.
class PageWalker {
public:
  explicit PageWalker(DwfDrawing& drawing) : m_drawing(drawing) {}

  void walk(xmlNode* node, const DwfAffine& transform, int depth)
  {
    if (depth > kMaxDepth)
      return;
    // Children are visited in document order, which is also the order in which shapes reach the
    // drawing. Elements other than these three are passed over together with their contents.
    for (xmlNode* n = node->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE)
        continue;
      if (named(n, "Canvas")) {
        walk(n, compose(transform, elementTransform(n, "Canvas.RenderTransform")), depth + 1);
      } else if (named(n, "Path")) {
        path(n, compose(transform, elementTransform(n, "Path.RenderTransform")));
      } else if (named(n, "Glyphs")) {
        glyphs(n, compose(transform, elementTransform(n, "Glyphs.RenderTransform")));
      }
    }
  }

private:
  void path(xmlNode* n, const DwfAffine& m)
  {
    std::vector<XpsFigure> figures = pathFigures(n);
    if (figures.empty())
      return;
    std::uint8_t r = 0, g = 0, b = 0;
    // The fill is added before the stroke so that the outline comes after the area it borders. A
    // path with both brushes produces both entities.
    if (brushColor(n, "Fill", "Path.Fill", r, g, b)) {
      std::vector<std::vector<OdGePoint2d>> loops;
      for (const XpsFigure& f : figures) {
        std::vector<OdGePoint2d> loop;
        for (const OdGePoint2d& p : f.points)
          loop.push_back(m.apply(p.x, p.y));
        loops.push_back(std::move(loop));
      }
      // All figures go into a single addFill call as loops of one area, not as separate fills.
      m_drawing.setRgb(r, g, b);
      m_drawing.setLineWeightMm(-1);
      m_drawing.addFill(loops);
    }
    if (brushColor(n, "Stroke", "Path.Stroke", r, g, b)) {
      // Applies when StrokeThickness is absent or unreadable. m already includes the change to
      // millimetres, so thickness 1 without further scaling gives a weight of about 0.26 mm.
      double thickness = 1.0;
      PathTokens t(attribute(n, "StrokeThickness"));
      t.number(thickness);
      m_drawing.setRgb(r, g, b);
      m_drawing.setLineWeightMm(std::fabs(thickness) * m.scale());
      for (const XpsFigure& f : figures) {
        std::vector<OdGePoint2d> points;
        for (const OdGePoint2d& p : f.points)
          points.push_back(m.apply(p.x, p.y));
        m_drawing.addPolyline(points, f.closed);
      }
    }
  }

  void glyphs(xmlNode* n, const DwfAffine& m)
  {
    std::string text = attribute(n, "UnicodeString");
    // A leading "{}" is the markup's escape for text that itself begins with a brace and is not
    // part of the text.
    if (text.rfind("{}", 0) == 0)
      text.erase(0, 2);
    double x = 0, y = 0, em = 0;
    PathTokens ox(attribute(n, "OriginX")), oy(attribute(n, "OriginY")), size(attribute(n, "FontRenderingEmSize"));
    if (text.empty() || !ox.number(x) || !oy.number(y) || !size.number(em) || !(em > 0))
      return;
    std::uint8_t r = 0, g = 0, b = 0;
    // Text without a usable fill colour is not drawn at all.
    if (!brushColor(n, "Fill", "Glyphs.Fill", r, g, b))
      return;
    // Size and direction are measured by mapping the origin and its neighbours one unit along the
    // baseline and one unit up; up is y - 1 because page y runs downwards. With the page transform
    // alone, an em size of 16 gives 16 * 0.2646 = 4.23 mm and a text height of 2.96 mm.
    const OdGePoint2d at = m.apply(x, y), ahead = m.apply(x + 1, y), up = m.apply(x, y - 1);
    // Zero when the transform collapses the baseline to a point; the text then has no direction
    // and is left out.
    const double along = std::hypot(ahead.x - at.x, ahead.y - at.y);
    const double height = std::hypot(up.x - at.x, up.y - at.y) * em;
    m_drawing.setRgb(r, g, b);
    // A text's height is that of its capitals, about 0.7 of the em.
    if (along > 0)
      m_drawing.addText(at, height * 0.7, std::atan2(ahead.y - at.y, ahead.x - at.x), text);
  }

  DwfDrawing& m_drawing;
};

}  // namespace

// Reads the commands one by one, keeping the current point in absolute coordinates. "m5,5 3,0 0,3"
// gives (5,5), (8,5), (8,8): the first pair moves, and the later ones are relative lines.
std::vector<XpsFigure> parseXpsPathData(std::string_view data)
{
  std::vector<XpsFigure> figures;
  PathTokens t(data);
  OdGePoint2d current, start, lastControl;
  char command = 0, previous = 0;
  XpsFigure figure;
  auto finish = [&]() {
    // A figure of fewer than two points, such as a lone move, draws nothing and is dropped. The
    // reset afterwards is needed because figure was moved from.
    if (figure.points.size() >= 2)
      figures.push_back(std::move(figure));
    figure = XpsFigure();
  };
  while (!t.atEnd()) {
    const char c = t.command();
    // Without a new letter the last command repeats. After 'F' and 'Z', and at the very start,
    // there is none to repeat, so a number there ends the parsing.
    if (c)
      command = c;
    else if (!command)
      break;
    const bool rel = std::islower((unsigned char)command) != 0;
    // A copy taken before the segment changes current, so all the points of a relative curve count
    // from the segment's start, not from each other.
    const OdGePoint2d base = rel ? current : OdGePoint2d(0, 0);
    auto absolute = [&](OdGePoint2d p) { return OdGePoint2d(p.x + base.x, p.y + base.y); };
    OdGePoint2d p, c1, c2;
    double v = 0;
    bool ok = true;
    switch (std::toupper((unsigned char)command)) {
    case 'F':  // fill rule
      ok = t.number(v);
      command = 0;
      break;
    case 'M':
      if ((ok = t.point(p))) {
        finish();
        current = start = absolute(p);
        figure.points.push_back(current);
        command = rel ? 'l' : 'L';  // further pairs are lines
      }
      break;
    case 'L':
      if ((ok = t.point(p))) {
        // After 'Z' the figure is empty, and drawing may go on without a new move; the new figure
        // then begins at the point the closed one started from.
        if (figure.points.empty())
          figure.points.push_back(current);
        current = absolute(p);
        figure.points.push_back(current);
      }
      break;
    case 'H':
      if ((ok = t.number(v))) {
        if (figure.points.empty())
          figure.points.push_back(current);
        current = OdGePoint2d(rel ? current.x + v : v, current.y);
        figure.points.push_back(current);
      }
      break;
    case 'V':
      if ((ok = t.number(v))) {
        if (figure.points.empty())
          figure.points.push_back(current);
        current = OdGePoint2d(current.x, rel ? current.y + v : v);
        figure.points.push_back(current);
      }
      break;
    case 'C':
      if ((ok = t.point(c1) && t.point(c2) && t.point(p))) {
        if (figure.points.empty())
          figure.points.push_back(current);
        cubic(figure.points, current, absolute(c1), absolute(c2), absolute(p));
        lastControl = absolute(c2);
        current = absolute(p);
      }
      break;
    case 'S':
      if ((ok = t.point(c2) && t.point(p))) {
        // The first control point mirrors the previous curve's second one about the current point:
        // (8,3) about (10,0) gives (12,-3). After anything but a cubic it coincides with the
        // current point. c1 is absolute already and must not go through absolute() again.
        const bool smooth = std::toupper((unsigned char)previous) == 'C' || std::toupper((unsigned char)previous) == 'S';
        c1 = smooth ? OdGePoint2d(2 * current.x - lastControl.x, 2 * current.y - lastControl.y) : current;
        if (figure.points.empty())
          figure.points.push_back(current);
        cubic(figure.points, current, c1, absolute(c2), absolute(p));
        lastControl = absolute(c2);
        current = absolute(p);
      }
      break;
    case 'Q':
      if ((ok = t.point(c1) && t.point(p))) {
        if (figure.points.empty())
          figure.points.push_back(current);
        quadratic(figure.points, current, absolute(c1), absolute(p));
        current = absolute(p);
      }
      break;
    case 'A': {
      double large = 0, sweep = 0;
      // c1 holds the two radii here and v the rotation, so neither is offset by base, even for the
      // relative form.
      if ((ok = t.point(c1) && t.number(v) && t.number(large) && t.number(sweep) && t.point(p))) {
        if (figure.points.empty())
          figure.points.push_back(current);
        arc(figure.points, current, c1.x, c1.y, v, large != 0, sweep != 0, absolute(p));
        current = absolute(p);
      }
      break;
    }
    case 'Z':
      figure.closed = true;
      // When the text returns to the start before closing, the repeated point is removed, since
      // the closed flag already stands for that last edge: "M0,0 L4,0 4,4 0,0 Z" keeps three
      // points.
      if (figure.points.size() > 1 && figure.points.back().x == start.x && figure.points.back().y == start.y)
        figure.points.pop_back();
      finish();
      current = start;
      command = 0;
      break;
    default:
      ok = false;
    }
    // The first unreadable argument or unknown letter ends the parsing; everything gathered up to
    // there is kept.
    if (!ok)
      break;
    // Keeps the last letter actually written, so a repeated 'C' or 'S' without its letter still
    // counts as a preceding cubic.
    previous = c ? c : previous;
  }
  // Stores the last figure, which remains open when no 'Z' ended it.
  finish();
  return figures;
}

bool readXpsPage(std::string_view xml, DwfDrawing& drawing, std::string& message)
{
  // Clears libxml2's last error so that the message below cannot stem from an earlier document.
  xmlResetLastError();
  dwfxml::Document doc(xml);
  xmlNode* page = doc.root();
  if (!page) {
    const xmlError* e = xmlGetLastError();
    message = e && e->message ? e->message : "the page is not well-formed XML";
    // libxml2 ends its messages with a line break, which is trimmed for the caller.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    return false;
  }
  if (!named(page, "FixedPage")) {
    message = "the part is not a fixed page";
    return false;
  }
  // Needed to flip the y axis: with a height of 1056, y = 0 maps to 279.4 mm and y = 1056 to 0. If
  // the attribute is missing or unreadable it stays 0, and the content lies below the origin.
  double height = 0;
  PathTokens h(attribute(page, "Height"));
  h.number(height);
  // Page units to millimetres, y up, the page's lower-left corner at the origin.
  const DwfAffine toDrawing{kMmPerUnit, 0, 0, -kMmPerUnit, 0, height * kMmPerUnit};
  // Reports nothing back, so a page whose elements were all skipped still counts as read.
  PageWalker(drawing).walk(page, toDrawing, 0);
  return true;
}
