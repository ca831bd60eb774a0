// The entity comparators: each compares the new version of an entity with its base version
// (same handle, same class), sets a flag in the record for every kind of difference it finds
// and returns the change code of the last test that found one (0 when none did).
#pragma once

#include "CompareTables.h"
#include "OdDbDatabase.h"
#include "OdDbEntities.h"

// Two points differ when they lie farther apart than this (set from the drawings' size by the
// comparison; 0 compares them exactly).
extern double g_ComparePointTolerance;

int ComparePoints(const OdDbPoint* newEntity, const OdDbPoint* baseEntity, CompareFlags& flags);
int CompareLines(const OdDbLine* newEntity, const OdDbLine* baseEntity, CompareFlags& flags);
int CompareCircles(const OdDbCircle* newEntity, const OdDbCircle* baseEntity, CompareFlags& flags);
int CompareArcs(const OdDbArc* newEntity, const OdDbArc* baseEntity, CompareFlags& flags);
int CompareEllipses(const OdDbEllipse* newEntity, const OdDbEllipse* baseEntity, CompareFlags& flags);
int Compare2dPolylines(const OdDb2dPolyline* newEntity, const OdDb2dPolyline* baseEntity, CompareFlags& flags);
int Compare3dPolylines(const OdDb3dPolyline* newEntity, const OdDb3dPolyline* baseEntity, CompareFlags& flags);
int ComparePolylines(const OdDbPolyline* newEntity, const OdDbPolyline* baseEntity, CompareFlags& flags);
int CompareSplines(const OdDbSpline* newEntity, const OdDbSpline* baseEntity, CompareFlags& flags);
int CompareTexts(const OdDbText* newEntity, const OdDbText* baseEntity, CompareFlags& flags,
                 OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing);
int CompareMTexts(const OdDbMText* newEntity, const OdDbMText* baseEntity, CompareFlags& flags,
                  OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing);
int CompareSolids(const OdDbSolid* newEntity, const OdDbSolid* baseEntity, CompareFlags& flags);
int CompareAttributeDefinitions(const OdDbAttributeDefinition* newEntity, const OdDbAttributeDefinition* baseEntity,
                                CompareFlags& flags);
int CompareBlockReferences(const OdDbBlockReference* newEntity, const OdDbBlockReference* baseEntity,
                           CompareFlags& flags);
int CompareHatches(const OdDbHatch* newEntity, const OdDbHatch* baseEntity, CompareFlags& flags);
int CompareWipeouts(const OdDbWipeout* newEntity, const OdDbWipeout* baseEntity, CompareFlags& flags);
int CompareRotatedDimensions(const OdDbRotatedDimension* newEntity, const OdDbRotatedDimension* baseEntity,
                             CompareFlags& flags);
int CompareAlignedDimensions(const OdDbAlignedDimension* newEntity, const OdDbAlignedDimension* baseEntity,
                             CompareFlags& flags);

// The settings both dimension kinds share; full adds those only aligned dimensions test.
enum class DimensionForm { kShort, kFull };
int CompareDimensions(const OdDbDimension* newEntity, const OdDbDimension* baseEntity, CompareFlags& flags,
                      DimensionForm form);

// Picks the comparator by the base entity's exact class. False when no comparator handles the
// class (code is then left alone).
bool CompareEntity(const OdDbEntity* newEntity, const OdDbEntity* baseEntity, CompareFlags& flags,
                   OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing, int& code);
