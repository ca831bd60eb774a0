/*
 * Places one shape or text of a complex line type: it builds the curve's plane from the normal,
 * finds the baseline angle in it, then derives position, axes and size. Unusable scales, offsets
 * and rotations fall back to neutral values, while an unusable point or tangent returns early with
 * valid still false.
 */
#include "OdLinetypeElement.h"

#include <cmath>

#include "OdGeMatrix3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool finiteVector(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

OdLinetypeElementPlacement odPlaceLinetypeElement(const OdLinetypeElementInput& in) {
  OdLinetypeElementPlacement out;
  OdGeVector3d n = in.normal;
  if (!finiteVector(n) || n.length() < 1e-12) n = OdGeVector3d(0, 0, 1);
  n = n.normal();
  OdGeVector3d t = in.tangent;
  if (!finiteVector(t)) return out;
  t = t - n * (t.x * n.x + t.y * n.y + t.z * n.z);  // a tangent out of the plane counts by its shadow
  // Nothing is left of a tangent that runs along the normal, so there is no direction to follow.
  if (t.length() < 1e-12) return out;
  t = t.normal();
  double ltScale = std::isfinite(in.linetypeScale) && in.linetypeScale > 0 ? in.linetypeScale : 1.0;
  double scale = std::isfinite(in.scale) && in.scale != 0 ? std::fabs(in.scale) : 1.0;
  double rotation = std::isfinite(in.rotation) ? in.rotation : 0.0;
  double ox = std::isfinite(in.offsetX) ? in.offsetX : 0.0, oy = std::isfinite(in.offsetY) ? in.offsetY : 0.0;
  if (!std::isfinite(in.point.x) || !std::isfinite(in.point.y) || !std::isfinite(in.point.z)) return out;

  // The plane's own axes, against which absolute rotations and the reported angle count.
  OdGeVector3d px = odGeArbitraryXAxis(n), py = n.crossProduct(px);
  double tangentAngle = std::atan2(t.x * py.x + t.y * py.y + t.z * py.z, t.x * px.x + t.y * px.y + t.z * px.z);
  double angle;
  if (in.flags & kLinetypeElementAbsoluteRotation) {
    angle = rotation;
  } else {
    angle = tangentAngle + rotation;
    if (in.flags & kLinetypeElementUpright) {
      // A negative cosine means the baseline points left: 170 degrees becomes 350, which the
      // remainder below brings to -10.
      double c = std::cos(angle);
      // Reading right to left: turn it round (a hair's tolerance keeps vertical text stable).
      if (c < -1e-9) angle += kPi;
    }
  }
  angle = std::remainder(angle, 2 * kPi);

  OdGeVector3d normalInPlane = n.crossProduct(t);
  // Offsets follow the curve's tangent, not the element's own rotated axes.
  out.position = in.point + (t * ox + normalInPlane * oy) * ltScale;
  out.xAxis = px * std::cos(angle) + py * std::sin(angle);
  out.yAxis = n.crossProduct(out.xAxis);
  out.angle = angle;
  bool text = (in.flags & kLinetypeElementText) != 0;
  // With scale 0.5, style height 2 and line type scale 10 the size is 10; shapes ignore the style
  // height.
  double base = text && std::isfinite(in.styleHeight) && in.styleHeight > 0 ? in.styleHeight : 1.0;
  out.size = scale * base * ltScale;
  double wf = text && std::isfinite(in.styleWidthFactor) && in.styleWidthFactor > 0 ? in.styleWidthFactor : 1.0;
  out.direction = out.xAxis * (out.size * wf);
  out.upVector = out.yAxis * out.size;
  out.valid = true;
  return out;
}
