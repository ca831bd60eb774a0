// The world draw of every entity kind of the drawing model, and helpers the views share.
#pragma once

#include <memory>
#include <vector>

#include "OdDbEntity.h"
#include "OdGiDrawable.h"
#include "OdGiTextStyle.h"

class OdDbBlockReference;
class OdDbDatabase;
class OdDbHatch;

// Registers the world draw of every entity kind; idempotent. Views call it before drawing.
void odGiRegisterEntityDraws();

// Block definition to world: normal (object coordinates), position, rotation, scales, and the
// block's base point.
OdGeMatrix3d odGiBlockTransform(const OdDbBlockReference& ref);

// The drawing's text style record as the conveyor's style (files, size, width, flags).
void odGiTextStyleFromRecord(OdDbObjectId styleId, OdGiTextStyle& style);

// Splits an entity into simpler in-memory entities with its properties (a multileader into
// its leader lines, arrowheads, text and block reference). False when the kind has no pieces.
bool odGiExplode(const OdDbEntity* entity, std::vector<OdSmartPtr<OdDbEntity>>& pieces);

// How many blocks may be nested inside each other before drawing stops with a trace (a block
// that contains itself stops at once), and how many pattern lines one hatch may draw (beyond
// it only the boundary), are the limits in force (OdLimits.h).

// Texts laid out ahead of their drawing, on several threads. While one lives, the drawing of
// those texts on the thread that made it takes the prepared layouts, so long as a text still
// holds what it was laid out from (one changed in between is laid out again when it is drawn):
// what is drawn is the same as without it. A text whose layout traces a fault is left to its
// drawing, so that the trace comes in drawing order.
class OdGiPreparedTexts {
public:
  // The texts, attributes and attribute definitions among entities, the attributes of the
  // block references among them and the texts of the blocks these reference (nested blocks
  // included).
  explicit OdGiPreparedTexts(const std::vector<OdDbObjectId>& entities);
  ~OdGiPreparedTexts();
  OdGiPreparedTexts(const OdGiPreparedTexts&) = delete;
  OdGiPreparedTexts& operator=(const OdGiPreparedTexts&) = delete;
  // How many texts were laid out.
  size_t size() const;

  struct Impl;

private:
  std::unique_ptr<Impl> m_impl;
};

// Lightweight polylines tessellated ahead of their drawing, on several threads, under the
// model-to-output transform toOutput (null for none) at one chord deviation. While one lives,
// drawing those polylines on the thread that made it takes the prepared points, so long as a
// polyline still holds what it was tessellated from and is tessellated under that transform and
// deviation (otherwise it is tessellated as it is drawn): what is drawn is the same as without it.
// Polylines with widths are left to their drawing.
class OdGiPreparedPolylines {
public:
  OdGiPreparedPolylines(const std::vector<OdDbObjectId>& entities, const OdGeMatrix3d* toOutput, double deviation);
  ~OdGiPreparedPolylines();
  OdGiPreparedPolylines(const OdGiPreparedPolylines&) = delete;
  OdGiPreparedPolylines& operator=(const OdGiPreparedPolylines&) = delete;
  // How many polylines were tessellated.
  size_t size() const;

  struct Impl;

private:
  std::unique_ptr<Impl> m_impl;
};
