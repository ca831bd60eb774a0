// Path text that both SVG writers write the same way: the step encoding of path points, arc
// segments, and the widths by which circles and ellipses are grouped.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "TransRecords.h"

class TRANS_BASE2;

// A path command letter and its coordinate texts ("M12.5,3"), handed to the stream in one write.
void writeCommand(std::ostream& out, char command, const char* first, const char* second = nullptr);

// One step from the previous point to (x, y), dx and dy apart, in the translator's page
// coordinates: "h"/"v"/"l" relative below 100 units, "H"/"V"/"L" absolute from 100 on. A side
// within the point tolerance counts as flat (inclusive: up to and with the tolerance).
void writePathStep(std::ostream& out, TRANS_BASE2& t, double dx, double dy, double x, double y, bool inclusive);

// What the point text of a viewer path depends on: the page corner the coordinates are measured
// from, the tolerances and the digits; a copy serves any thread.
struct PathTextFrame {
  double minX = 0.0;
  double maxY = 0.0;
  double tolerance = 0.0;      // a step with both sides within it is not written
  double runTolerance = 0.0;   // following steps this close to the first are written as one
  int32_t precision = 2;
};

// The frame of the translator's page coordinates as they are now (its corner, point tolerance and
// digits; runTolerance is 0).
PathTextFrame pathTextFrameOf(const TRANS_BASE2& t);

// writePathStep without the translator (its corner, tolerance and digits from the frame), for
// any thread; returns the number of coordinates written.
size_t writePathStep(std::ostream& out, const PathTextFrame& f, double dx, double dy, double x, double y, bool inclusive);

// Appends "M" at the first point and the steps of the viewer SVG writer's paths: a run of equal
// steps becomes one, each step as writePathStep writes it (inclusive). box, when given, takes
// the points the steps start from. Returns the number of coordinates written.
size_t appendPathPointText(std::string& out, const std::vector<PointXY>& p, const PathTextFrame& f, BoxRecord* box);

// The counter-clockwise sweep from start to end, in (0, 360] degrees, whatever the angles' range.
double arcSweepDegrees(double startAngle, double endAngle);

// "M" start "A" ... end of one arc record; a whole turn (whose ends meet, which an SVG arc draws
// as nothing) is written as two half arcs.
void writeArcPath(std::ostream& out, TRANS_BASE2& t, const ArcRecord& arc);
// The same without the translator, for any thread; returns the number of coordinates written.
size_t writeArcPath(std::ostream& out, const PathTextFrame& f, const ArcRecord& arc);

// The widths of the records still to write (every record when opacity is not 0), each once, in
// order of first appearance: one pass per width writes every record.
std::vector<double> ellipseWidthsToWrite(const std::vector<EllipseRecord>& records, double opacity);

// Namespace names of the root element.
extern const char* const kXLinkNamespace;
extern const char* const kSvgNamespace;
extern const char* const kMakerNamespace;

// The XML declaration, the maker's comments and the document type that begin every document.
void writeSvgProlog(std::ostream& out);

// The page's number in the run's page list (from 1): by the view's name, else by the output file
// (without extension), else 1; a PDF input gives the stored page number.
int currentPageNumber(const TRANS_BASE2& t, const ViewRecord& view, const OdString& outputFileName);

// The "sylmora_multiPages" text: the page count, the current page and each page's file and name,
// as JSON inside the element text.
void writeMultiPageList(std::ostream& out, const TRANS_BASE2& t, int currentPage, const std::string& idSuffix);

// A text's content as element text: "&", "<" and ">" escaped, a doubled backslash and a backslash
// before "(" undone, control characters as "_", and every character outside ASCII as a character reference.
std::string textContentMarkup(const OdString& text);
