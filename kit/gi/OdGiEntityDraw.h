// The world draw of every entity kind of the drawing model, and helpers the views share.
#pragma once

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
