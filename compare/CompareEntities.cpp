/*
 * Tests an entity of the new drawing against its base version and records the kinds of change.
 * CompareEntity picks a comparator by class; the comparator wraps the caller's CompareFlags in a
 * Tests object, runs its tests and returns the code left at the end. Flags add up while the code
 * is overwritten, so the order of the tests inside a comparator decides which change is reported.
 * The dimension comparators run the shared settings test first and then their own.
 * g_ComparePointTolerance steers points, lengths and ratios alike, so it has to be set before the
 * first comparison.
 */
#include "CompareEntities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DrawingQueries.h"
#include "OdDbSymbolTable.h"
#include "OdGeTol.h"
#include "OdGsViewSetup.h"

double g_ComparePointTolerance = 0.0;

namespace {

// Runs the tests of one comparator: each difference sets its flag and makes its code current.
class Tests {
public:
  explicit Tests(CompareFlags& flags) : m_flags(flags) {}
  int code() const { return m_code; }

  // A false argument changes nothing: it neither clears the flag nor resets the code. For a circle
  // that moved and grew, coordinates() sets code 3, then size() overwrites it with 5, and both
  // flags remain set.
  void coordinates(bool differ) { if (differ) { m_flags.SetCoordinateChanged(); m_code = kCoordinateChanged; } }
  void size(bool differ) { if (differ) { m_flags.SetSizeChanged(); m_code = kSizeChanged; } }
  void text(bool differ) { if (differ) { m_flags.SetTextChanged(); m_code = kTextChanged; } }
  void style(bool differ) { if (differ) { m_flags.SetStyleChanged(); m_code = kStyleChanged; } }
  void angle(bool differ) { if (differ) { m_flags.SetAngleChanged(); m_code = kAngleChanged; } }
  void parameter(bool differ) { if (differ) { m_flags.SetParameterChanged(); m_code = kParameterChanged; } }
  void lineWeight(bool differ) { if (differ) { m_flags.SetLineWeightChanged(); m_code = kLineWeightChanged; } }

  // A point that moved farther than the tolerance of the drawings' size.
  void moved(const OdGePoint3d& a, const OdGePoint3d& b) { coordinates(a.distanceTo(b) > g_ComparePointTolerance); }
  void moved(const OdGePoint2d& a, const OdGePoint2d& b) { coordinates(a.distanceTo(b) > g_ComparePointTolerance); }
  // Points, vectors and matrices within the geometry library's default tolerance.
  void movedBeyondTol(const OdGePoint3d& a, const OdGePoint3d& b) { coordinates(!a.isEqualTo(b)); }

private:
  // A reference to the caller's record, which must outlive this object.
  CompareFlags& m_flags;
  // Starts again at 0 with each Tests object, unlike the flags, so a second object on the same
  // record does not know the first one's code.
  int m_code = kNoChange;
};

// Ignores letter case: "Wall" and "WALL" count as the same text.
bool textsDiffer(const OdString& a, const OdString& b) { return a.iCompare(b) != 0; }

// Lengths of the geometry (radii, axes, widths) differ as points do: by more than the tolerance
// of the drawings' size.
bool lengthsDiffer(double a, double b) { return std::fabs(a - b) > g_ComparePointTolerance; }
// Works per component, not by length: with a tolerance of 0.1, (5,0,0) and (0,5,0) differ although
// both are 5 long.
bool vectorsDiffer(const OdGeVector3d& a, const OdGeVector3d& b) {
  return lengthsDiffer(a.x, b.x) || lengthsDiffer(a.y, b.y) || lengthsDiffer(a.z, b.z);
}
// Angles, bulges, knots, weights and the numbers of dimension settings: equal to their last few
// digits, which a file rewritten in decimal may change. Exact when points are compared exactly.
bool ratiosDiffer(double a, double b) {
  if (g_ComparePointTolerance <= 0.0) return a != b;
  // The limit grows with the larger value but does not fall below 1e-10. At 1000 it is 1e-7, so
  // 1000 and 1000.00000005 are equal; near zero, 0 and 5e-11 are equal too.
  return std::fabs(a - b) > 1e-10 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Two ids of two drawings name the same thing when both are null or both name records of the
// same name: the ids themselves never agree across drawings.
bool idsDiffer(OdDbObjectId a, OdDbObjectId b) {
  if (a.isNull() || b.isNull()) return a.isNull() != b.isNull();
  if (a == b) return false;
  OdDbSymbolTableRecordPtr ra = odDbOpen<OdDbSymbolTableRecord>(a), rb = odDbOpen<OdDbSymbolTableRecord>(b);
  // Without both records there is no pair of names to compare, so the ids count as different.
  if (!ra || !rb) return true;
  return ra->getName().iCompare(rb->getName()) != 0;
}

bool extentsDiffer(const OdDbEntity* a, const OdDbEntity* b) {
  OdGeExtents3d ea, eb;
  const bool hasA = odGsEntityExtents(a, ea), hasB = odGsEntityExtents(b, eb);
  // Extents on one side only are a change; none on either side is equality. The corners below use
  // the library's default tolerance, not g_ComparePointTolerance.
  if (hasA != hasB) return true;
  return hasA && (!ea.minPoint().isEqualTo(eb.minPoint()) || !ea.maxPoint().isEqualTo(eb.maxPoint()));
}

// The positions of a polyline's vertices, erased ones skipped.
std::vector<OdGePoint3d> vertexPositions(const OdDbComplexPolyline* poly) {
  std::vector<OdGePoint3d> points;
  for (OdDbObjectIteratorPtr it = poly->vertexIterator(); !it->done(); it->step()) {
    OdSmartPtr<OdDbVertex> v = odDbOpen<OdDbVertex>(it->objectId());
    // A skipped vertex leaves no gap, so an index in the list counts the vertices that opened, not
    // their places in the polyline.
    if (v) points.push_back(v->position());
  }
  return points;
}

// Pairs points by index over the shorter list: 5 points against 3 gives a count difference and
// three pairs. A point inserted at the front therefore shifts every later pair.
void comparePointLists(Tests& t, const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b) {
  t.coordinates(a.size() != b.size());
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) t.moved(a[i], b[i]);
}

// Reads each named setting from both dimensions and reports a difference as a parameter change,
// whatever the setting is.
void compareVariables(Tests& t, const OdDbDimension* a, const OdDbDimension* b, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const OdDbDimVarValue va = a->dimensionVariable(name), vb = b->dimensionVariable(name);
    bool differ = false;
    // The kind of the first value decides which member of both is compared, so a name must give
    // the same kind on both sides. Ids go through idsDiffer because they belong to different
    // drawings.
    switch (va.kind) {
      case OdDbDimVarKind::kDouble: differ = ratiosDiffer(va.real, vb.real); break;
      case OdDbDimVarKind::kInt: differ = va.integer != vb.integer; break;
      case OdDbDimVarKind::kColor: differ = va.color() != vb.color(); break;
      case OdDbDimVarKind::kId: differ = idsDiffer(va.id, vb.id); break;
      case OdDbDimVarKind::kString:
        // The sub-unit suffix of the primary units ignores letter case; the other texts do not.
        differ = std::strcmp(name, "dimmzs") == 0 ? textsDiffer(va.text, vb.text) : va.text.compare(vb.text) != 0;
        break;
    }
    t.parameter(differ);
  }
}

}  // namespace

int ComparePoints(const OdDbPoint* n, const OdDbPoint* b, CompareFlags& flags) {
  Tests t(flags);
  t.moved(n->position(), b->position());
  return t.code();
}

int CompareLines(const OdDbLine* n, const OdDbLine* b, CompareFlags& flags) {
  Tests t(flags);
  t.moved(n->startPoint(), b->startPoint());
  t.moved(n->endPoint(), b->endPoint());
  return t.code();
}

int CompareCircles(const OdDbCircle* n, const OdDbCircle* b, CompareFlags& flags) {
  Tests t(flags);
  t.moved(n->center(), b->center());
  t.size(lengthsDiffer(n->radius(), b->radius()));
  return t.code();
}

// Position, radius and angles are tested in that order, so an arc that moved and also got a new
// end angle returns 9 with both flags set.
int CompareArcs(const OdDbArc* n, const OdDbArc* b, CompareFlags& flags) {
  Tests t(flags);
  t.moved(n->center(), b->center());
  t.size(lengthsDiffer(n->radius(), b->radius()));
  t.angle(ratiosDiffer(n->startAngle(), b->startAngle()));
  t.angle(ratiosDiffer(n->endAngle(), b->endAngle()));
  return t.code();
}

int CompareEllipses(const OdDbEllipse* n, const OdDbEllipse* b, CompareFlags& flags) {
  Tests t(flags);
  t.moved(n->center(), b->center());
  // The axes are vectors, so an ellipse turned in place is reported as a size change even when its
  // axis lengths stay the same.
  t.size(vectorsDiffer(n->majorAxis(), b->majorAxis()));
  t.size(vectorsDiffer(n->minorAxis(), b->minorAxis()));
  t.angle(ratiosDiffer(n->startAngle(), b->startAngle()));
  t.angle(ratiosDiffer(n->endAngle(), b->endAngle()));
  return t.code();
}

// Widths are reported as line weight. The vertices come last, so a moved vertex returns 3 even
// when a width or the closed state changed as well.
int Compare2dPolylines(const OdDb2dPolyline* n, const OdDb2dPolyline* b, CompareFlags& flags) {
  Tests t(flags);
  t.lineWeight(lengthsDiffer(n->defaultStartWidth(), b->defaultStartWidth()));
  t.lineWeight(lengthsDiffer(n->defaultEndWidth(), b->defaultEndWidth()));
  t.parameter(n->isClosed() != b->isClosed());
  comparePointLists(t, vertexPositions(n), vertexPositions(b));
  return t.code();
}

int Compare3dPolylines(const OdDb3dPolyline* n, const OdDb3dPolyline* b, CompareFlags& flags) {
  Tests t(flags);
  t.parameter(n->isClosed() != b->isClosed());
  comparePointLists(t, vertexPositions(n), vertexPositions(b));
  return t.code();
}

int ComparePolylines(const OdDbPolyline* n, const OdDbPolyline* b, CompareFlags& flags) {
  Tests t(flags);
  t.parameter(n->isClosed() != b->isClosed());
  t.parameter(n->hasWidth() != b->hasWidth());
  t.parameter(n->hasBulges() != b->hasBulges());
  t.parameter(lengthsDiffer(n->elevation(), b->elevation()));
  t.coordinates(n->numVerts() != b->numVerts());
  // Both bounds are needed, since the vertex counts may differ; the count itself was tested just
  // above. With a new bulge at vertex 0 and a moved point at vertex 1, the later test wins and the
  // code is 3.
  for (unsigned i = 0; i < n->numVerts() && i < b->numVerts(); ++i) {
    t.moved(n->pointAt2d(i), b->pointAt2d(i));
    t.parameter(n->segType(i) != b->segType(i));
    // Bulges matter for arc segments only. If just one side is an arc, the segment type test has
    // already set the parameter flag.
    if (n->segType(i) == OdDbPolyline::kArc) t.parameter(ratiosDiffer(n->getBulgeAt(i), b->getBulgeAt(i)));
  }
  return t.code();
}

// Degree, the yes/no properties and the two stored tolerances are compared exactly. Differences in
// control points, knots and weights, or in how many there are, all count as coordinate changes and
// are tested later, so they take over the code.
int CompareSplines(const OdDbSpline* n, const OdDbSpline* b, CompareFlags& flags) {
  Tests t(flags);
  t.parameter(n->degree() != b->degree());
  t.parameter(n->isRational() != b->isRational());
  t.parameter(n->isClosed() != b->isClosed());
  t.parameter(n->isPeriodic() != b->isPeriodic());
  t.parameter(n->m_controlTolerance != b->m_controlTolerance);
  t.parameter(n->m_knotTolerance != b->m_knotTolerance);
  t.coordinates(n->m_controlPoints.size() != b->m_controlPoints.size());
  t.coordinates(n->m_knots.size() != b->m_knots.size());
  t.coordinates(n->m_weights.size() != b->m_weights.size());
  for (std::size_t i = 0; i < n->m_controlPoints.size() && i < b->m_controlPoints.size(); ++i)
    t.movedBeyondTol(n->m_controlPoints[i], b->m_controlPoints[i]);
  for (std::size_t i = 0; i < n->m_knots.size() && i < b->m_knots.size(); ++i)
    t.coordinates(ratiosDiffer(n->m_knots[i], b->m_knots[i]));
  // Weights are compared only for a rational new spline; a switch between rational and not is
  // caught by the isRational test above.
  if (n->isRational())
    for (std::size_t i = 0; i < n->m_weights.size() && i < b->m_weights.size(); ++i)
      t.coordinates(ratiosDiffer(n->m_weights[i], b->m_weights[i]));
  return t.code();
}

int CompareTexts(const OdDbText* n, const OdDbText* b, CompareFlags& flags, OdDbDatabasePtr newDrawing,
                 OdDbDatabasePtr baseDrawing) {
  Tests t(flags);
  t.moved(n->position(), b->position());
  // Each style id is resolved in its own drawing, as an id of one drawing means nothing in the
  // other. Swapping the two databases would look up the wrong names.
  t.style(textsDiffer(getTextStyleName(newDrawing, n->textStyle()), getTextStyleName(baseDrawing, b->textStyle())));
  t.text(textsDiffer(n->textString(), b->textString()));
  return t.code();
}

int CompareMTexts(const OdDbMText* n, const OdDbMText* b, CompareFlags& flags, OdDbDatabasePtr newDrawing,
                  OdDbDatabasePtr baseDrawing) {
  Tests t(flags);
  t.moved(n->location(), b->location());
  t.style(textsDiffer(getTextStyleName(newDrawing, n->textStyle()), getTextStyleName(baseDrawing, b->textStyle())));
  // The contents include inline formatting codes, so a change of formatting alone is reported as a
  // text change.
  t.text(textsDiffer(n->contents(), b->contents()));
  return t.code();
}

int CompareSolids(const OdDbSolid* n, const OdDbSolid* b, CompareFlags& flags) {
  Tests t(flags);
  // Corners are paired by index, so the same four corners listed in another order count as moved.
  for (int i = 0; i < 4; ++i) t.moved(n->pointAt(i), b->pointAt(i));
  return t.code();
}

// Both tests set the text flag, so the result is either 0 or 4.
int CompareAttributeDefinitions(const OdDbAttributeDefinition* n, const OdDbAttributeDefinition* b, CompareFlags& flags) {
  Tests t(flags);
  t.text(textsDiffer(n->tag(), b->tag()));
  t.text(textsDiffer(n->textString(), b->textString()));
  return t.code();
}

int CompareBlockReferences(const OdDbBlockReference* n, const OdDbBlockReference* b, CompareFlags& flags) {
  Tests t(flags);
  // Extents depend on what the referenced block draws, so this can report a change although scale
  // and position below are equal.
  t.coordinates(extentsDiffer(n, b));
  const OdGeVector3d sn(n->scaleX(), n->scaleY(), n->scaleZ()), sb(b->scaleX(), b->scaleY(), b->scaleZ());
  t.size(!sn.isEqualTo(sb));
  t.moved(n->position(), b->position());
  OdDbObjectIteratorPtr itNew = n->attributeIterator(), itBase = b->attributeIterator();
  // Without both iterators the attributes cannot be paired, and the result rests on the tests made
  // so far.
  if (!itNew || !itBase) return t.code();
  // Attributes are paired by their order, not by tag: two attributes that swapped places show up
  // as differing tags.
  for (; !itBase->done(); itBase->step()) {
    // Once the new reference runs out, each remaining base attribute is paired with a null id.
    const OdDbObjectId idBase = itBase->objectId(), idNew = itNew->done() ? OdDbObjectId() : itNew->objectId();
    // Stepping here, before the continue below, keeps both walks aligned even when a pair is
    // skipped.
    if (!itNew->done()) itNew->step();
    OdSmartPtr<OdDbAttribute> an = odDbOpen<OdDbAttribute>(idNew), ab = odDbOpen<OdDbAttribute>(idBase);
    if (!an || !ab) {
      t.parameter(true);
      continue;
    }
    t.moved(an->position(), ab->position());
    t.text(textsDiffer(an->tag(), ab->tag()));
    t.text(textsDiffer(an->textString(), ab->textString()));
  }
  // Attributes that only the new reference has are a change as well.
  t.parameter(!itNew->done());
  return t.code();
}

int CompareHatches(const OdDbHatch* n, const OdDbHatch* b, CompareFlags& flags) {
  Tests t(flags);
  // The boundary is judged through the extents of the hatch alone.
  t.coordinates(extentsDiffer(n, b));
  t.style(textsDiffer(n->patternName(), b->patternName()));
  t.angle(ratiosDiffer(n->patternAngle(), b->patternAngle()));
  // The scale is a plain factor, not a length in the drawing, so it is compared by ratiosDiffer
  // rather than by the drawings' tolerance.
  t.size(ratiosDiffer(n->patternScale(), b->patternScale()));
  return t.code();
}

int CompareWipeouts(const OdDbWipeout* n, const OdDbWipeout* b, CompareFlags& flags) {
  Tests t(flags);
  t.coordinates(extentsDiffer(n, b));
  const std::vector<OdGePoint3d> gn = n->gripPoints(), gb = b->gripPoints();
  // The loop indexes both lists by the first one's size, so it may run only when the sizes agree.
  if (gn.size() != gb.size()) t.coordinates(true);
  else
    for (std::size_t i = 0; i < gn.size(); ++i) t.moved(gn[i], gb[i]);
  t.size(!n->scale().isEqualTo(b->scale()));
  t.parameter(n->brightness() != b->brightness());
  t.parameter(n->fade() != b->fade());
  return t.code();
}

// Runs on its own Tests object and returns its own code, which the calling comparator has to merge
// with its later tests.
int CompareDimensions(const OdDbDimension* n, const OdDbDimension* b, CompareFlags& flags, DimensionForm form) {
  Tests t(flags);
  compareVariables(t, n, b, {"dimadec", "dimalt", "dimaltd", "dimaltf", "dimaltmzf", "dimaltmzs", "dimaltrnd",
                             "dimalttd", "dimalttz", "dimaltu", "dimaltz", "dimapost", "dimarcsym", "dimasz",
                             "dimatfit", "dimaunit", "dimazin"});
  // In the short form a difference in any of these settings leaves flags and code untouched.
  if (form == DimensionForm::kFull) {
    compareVariables(t, n, b, {"dimblk", "dimblk1", "dimblk2"});
    // The graphics blocks of two drawings are two objects even when they draw the same: what
    // they show is tested through where and how they are placed.
    t.movedBeyondTol(n->dimBlockPosition(), b->dimBlockPosition());
    t.coordinates(n->elevation() != b->elevation());
    t.size(!n->normal().isEqualTo(b->normal()));
    t.coordinates(!n->dimBlockTransform().isEqualTo(b->dimBlockTransform()));
    compareVariables(t, n, b, {"dimldrblk", "dimcen", "dimclrd", "dimclre", "dimclrt", "dimdec", "dimdle", "dimdli",
                               "dimdsep", "dimexe", "dimexo", "dimfrac", "dimfxl", "dimfxlon", "dimlfac", "dimmzs"});
  }
  compareVariables(t, n, b, {"dimlim", "dimltex1", "dimltex2", "dimltype", "dimlunit", "dimlwd", "dimlwe", "dimscale",
                             "dimsah", "dimgap", "dimjogang", "dimjust", "dimmzf", "dimpost", "dimrnd", "dimsd1",
                             "dimsd2", "dimse1", "dimse2", "dimsoxd", "dimtad", "dimtdec", "dimtfac", "dimtfill",
                             "dimtih", "dimtix", "dimtm", "dimtmove", "dimtofl", "dimtoh", "dimtol", "dimtolj",
                             "dimtp", "dimtsz", "dimtvp", "dimtxt", "dimtxtdirection", "dimtzin", "dimupt", "dimzin"});
  t.parameter(n->isArrowFirstIsFlipped() != b->isArrowFirstIsFlipped());
  t.parameter(n->isArrowSecondIsFlipped() != b->isArrowSecondIsFlipped());
  t.parameter(n->dimtaln() != b->dimtaln());
  // In the short form this is the only test of dimfxl, since the list naming it belongs to the
  // full form.
  t.parameter(n->dimfxl() != b->dimfxl());
  t.parameter(n->textAttachment() != b->textAttachment());
  // The measured value is a length and follows the drawings' tolerance; a change in it is reported
  // as a coordinate change.
  t.coordinates(lengthsDiffer(n->measurement(), b->measurement()));
  t.coordinates(ratiosDiffer(n->horizontalRotation(), b->horizontalRotation()));
  t.parameter(n->textLineSpacingFactor() != b->textLineSpacingFactor());
  t.parameter(n->textLineSpacingStyle() != b->textLineSpacingStyle());
  t.movedBeyondTol(n->textPosition(), b->textPosition());
  t.parameter(n->textRotation() != b->textRotation());
  return t.code();
}

namespace {
// A template because the point getters are called on the concrete dimension class D.
template <class D>
void compareLinearParts(Tests& t, const D* n, const D* b) {
  t.movedBeyondTol(n->xLine1Point(), b->xLine1Point());
  t.movedBeyondTol(n->xLine2Point(), b->xLine2Point());
  t.movedBeyondTol(n->dimLinePoint(), b->dimLinePoint());
  t.parameter(n->oblique() != b->oblique());
}
// The symbol's position is tested last, so a moved symbol returns 3 even when it was also switched
// on or resized.
void compareJog(Tests& t, const OdDbDimension* n, const OdDbDimension* b) {
  t.parameter(n->jogSymbolOn() != b->jogSymbolOn());
  t.parameter(n->jogSymbolHeight() != b->jogSymbolHeight());
  t.movedBeyondTol(n->jogSymbolPosition(), b->jogSymbolPosition());
}
// The code of the settings stands unless a later test of the comparator finds something.
int later(int settings, const Tests& t) { return t.code() ? t.code() : settings; }
}  // namespace

int CompareRotatedDimensions(const OdDbRotatedDimension* n, const OdDbRotatedDimension* b, CompareFlags& flags) {
  // The settings code is kept apart because the Tests object below starts at 0. If settings gave
  // 10 and the dimension line moved, later() returns 3; if nothing else differs, it returns 10.
  const int settings = CompareDimensions(n, b, flags, DimensionForm::kShort);
  Tests t(flags);
  compareLinearParts(t, n, b);
  t.parameter(n->rotation() != b->rotation());
  compareJog(t, n, b);
  return later(settings, t);
}

int CompareAlignedDimensions(const OdDbAlignedDimension* n, const OdDbAlignedDimension* b, CompareFlags& flags) {
  // Same sequence as for rotated dimensions, but with the full set of settings and no rotation
  // test.
  const int settings = CompareDimensions(n, b, flags, DimensionForm::kFull);
  Tests t(flags);
  compareLinearParts(t, n, b);
  compareJog(t, n, b);
  return later(settings, t);
}

bool CompareEntity(const OdDbEntity* n, const OdDbEntity* b, CompareFlags& flags, OdDbDatabasePtr newDrawing,
                   OdDbDatabasePtr baseDrawing, int& code) {
  // Only the base entity's class is looked at, while both pointers are cast to it. The caller must
  // make sure that the new entity has the same class.
  const OdRxClass* cls = b->isA();
// Expands to a return from CompareEntity, so at most one comparator runs. The class must match
// exactly; a derived class is not taken by its parent's line, and the order of the lines does not
// matter.
#define QX_COMPARE(Class, Comparator) \
  if (cls == Class::desc()) { code = Comparator(static_cast<const Class*>(n), static_cast<const Class*>(b), flags); return true; }
  QX_COMPARE(OdDbPoint, ComparePoints)
  QX_COMPARE(OdDbLine, CompareLines)
  QX_COMPARE(OdDbCircle, CompareCircles)
  QX_COMPARE(OdDbArc, CompareArcs)
  QX_COMPARE(OdDbEllipse, CompareEllipses)
  QX_COMPARE(OdDb2dPolyline, Compare2dPolylines)
  QX_COMPARE(OdDb3dPolyline, Compare3dPolylines)
  QX_COMPARE(OdDbPolyline, ComparePolylines)
  QX_COMPARE(OdDbSpline, CompareSplines)
  QX_COMPARE(OdDbSolid, CompareSolids)
  QX_COMPARE(OdDbAttributeDefinition, CompareAttributeDefinitions)
  QX_COMPARE(OdDbBlockReference, CompareBlockReferences)
  QX_COMPARE(OdDbHatch, CompareHatches)
  QX_COMPARE(OdDbWipeout, CompareWipeouts)
  QX_COMPARE(OdDbRotatedDimension, CompareRotatedDimensions)
  QX_COMPARE(OdDbAlignedDimension, CompareAlignedDimensions)
#undef QX_COMPARE
  if (cls == OdDbText::desc()) {
    // Texts stay outside the macro because their comparator also needs both drawings to resolve
    // style names.
    code = CompareTexts(static_cast<const OdDbText*>(n), static_cast<const OdDbText*>(b), flags, newDrawing, baseDrawing);
    return true;
  }
  if (cls == OdDbMText::desc()) {
    code = CompareMTexts(static_cast<const OdDbMText*>(n), static_cast<const OdDbMText*>(b), flags, newDrawing, baseDrawing);
    return true;
  }
  return false;
}
