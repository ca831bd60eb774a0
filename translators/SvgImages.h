// The <image> element of an embedded picture, which both SVG writers write the same way: a clip
// path first when the picture is clipped and not rotated, then the element with the picture as a
// base64 PNG. The writer gives its stream, point formatting and base64 encoder (S, X, Y, p2x,
// p2y, m_out, AddTemporaryFile); the two writers differ only in what
// ImageStyle holds.
#pragma once

#include <cmath>

#include "Base64.h"
#include "Log.h"
#include "TransRecords.h"

extern int32_t g_ClipPathCount;

struct ImageStyle {
  // The rectangle of a two-point clip goes right by |x2 - x1| (else by x2 - x1).
  bool unsignedClipWidth = false;
  // What follows a clipped element.
  const char* clippedEnd = "";
};

// `degrees` is the rotation as the writer rounds it (a whole number or not).
template <class Writer, class Angle>
void writeImageElement(Writer& w, const ImageRecord& r, Angle degrees, double minX, double maxY,
                       const ImageStyle& style) {
  traceMessage("Check Boundary Size");
  const int n = Writer::GetImageClipCount(r);
  const bool clip = n > 1 && degrees == 0;
  if (clip) {
    ++g_ClipPathCount;
    w.S() << "<clipPath id=\"Clip_" << g_ClipPathCount << "\">\n";
    double x1, y1, x2, y2;
    Writer::GetImageClipPoint(r, 1, x1, y1);
    w.S() << "   <path d=\"M" << w.X(x1) << "," << w.Y(y1);
    if (n == 2) {
      Writer::GetImageClipPoint(r, 2, x2, y2);
      const double dx = style.unsignedClipWidth ? std::fabs(x2 - x1) : x2 - x1, dy = std::fabs(y2 - y1);
      w.S() << "h" << dx << "v" << dy << "h" << -dx << "v" << -dy;
    } else {
      for (int k = 2; k <= n; ++k) {
        Writer::GetImageClipPoint(r, k, x2, y2);
        w.S() << "L" << w.X(x2) << "," << w.Y(y2);
      }
      w.S() << "L" << w.X(x1) << "," << w.Y(y1);
    }
    w.S() << "\" />\n</clipPath>\n";
  }
  traceMessage("Get Image Dimensions");
  const double h = std::fabs(r.secondCorner.y - r.firstCorner.y);
  const double xp = r.firstCorner.x - minX, yp = maxY - r.firstCorner.y - h;
  w.S() << "<image x=\"" << w.p2x(xp) << "\" y=\"" << w.p2y(yp) << "\" width=\""
        << w.p2x(std::fabs(r.secondCorner.x - r.firstCorner.x)) << "\" height=\"" << w.p2y(h) << "\"";
  if (degrees != 0) w.S() << " transform=\"rotate(" << -degrees << " " << w.p2x(xp) << " " << w.p2y(yp + h) << ")\"";
  w.S() << " xlink:href=\"";
  traceMessage("Process Embed Image");
  base64Begin(w.m_out);
  w.S() << "data:image/png;base64,";
  traceValue("base64_encode", r.fileName);
  base64_encode(r.fileName.c_str());
  w.S() << "\" \n";
  if (r.flag) w.AddTemporaryFile(r.fileName);
  if (!clip) w.S() << "/>\n";
  else w.S() << "clip-path=\"url(#Clip_" << g_ClipPathCount << ")\" />" << style.clippedEnd;
}
