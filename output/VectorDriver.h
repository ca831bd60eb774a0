// The vector road: the driver that makes the translator and the device, page selection, page
// and view conversion, view and layout choice, model and paper space, the layer-list CSV, the
// watermark and the GPS markers. The steps that belong to the conversion job take the job as
// their first argument.
#pragma once

#include <cstdint>
#include <string>

#include "OdDbDatabase.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsView.h"
#include "OdString.h"
#include "OutputTables.h"
#include "ResultCodes.h"

class CJobSettings;
class SFILE;
class OdDbLayout;
class OdDbBlockTableRecord;
class OdDbBlockTableRecordIterator;

// The drawing context, the layout helper and the vectorizing device of the conversion.
extern OdGiContextForDbDatabasePtr g_GiContext;
extern OdGsLayoutHelperPtr g_LayoutHelper;
extern OdGsDevicePtr g_VectorDevice;

// ---- driver ----
// 0 after the pages, -1000 for a format this build does not write, -670 when the output cannot
// be opened.
int ConvertToVector(CJobSettings* job, int format, bool releaseDatabase, bool unused);
// The same, returning the document text (for a host that wants it in memory).
std::string ConvertToVectorInMemory(CJobSettings* job, int format, bool releaseDatabase);
// The unit suffix of the drawing: "in", "ft", "mi", "mm", "cm", "m", "yd".
std::string UnitSuffixFor(int insunits, int measurement);

// ---- pages ----
int ProcessLayouts(CJobSettings& job);
int ConvertPage(CJobSettings& job, const OdString& pageName, int pageMode, bool firstPage);
int ConvertToVectorByView(CJobSettings& job, const OdString& pageName);
OdString StripExtension(const OdString& name, const OdString& extension);
void CreateModelSpaceViewport(CJobSettings& job, OdDbLayout* layout, OdDbBlockTableRecord* block);
// The page file extension of an output format.
OdString PageExtensionFor(int format);
// Output units per millimetre of the drawing's insertion units.
double UnitFactorFor(int insunits);

// ---- views and layouts ----
int SetView(CJobSettings& job);
void ComputeViewSize(CJobSettings& job, double width, double height);
void ProcessPaperSpace(CJobSettings& job, const OdString& layoutName);
void ProcessModelSpace(CJobSettings& job, const OdString& viewName);
// Adds the drawing's line types not yet in the tables (g_LineTypes, g_ComplexLineTypes,
// g_DotLineTypes).
void CollectLineTypes(OdDbDatabase* db);
// The job's units code for an INSUNITS value (0 when there is none).
int32_t UnitsCodeFor(int insunits);

// ---- side steps ----
int WriteLayerListCSV(CJobSettings& job, OdDbDatabase* db, const OdString& fileName);
int WritePolylineAreaRows(SFILE& file, OdDbBlockTableRecord* block, double factor, int depth = 0);
int wm_rgb(CJobSettings& job, OdDbDatabase* db, const OdString& pageName);
// The content with its first kind of date or time field replaced by the time given.
OdString ReplaceWatermarkFields(const OdString& content, const struct tm& when);
void ReadGpsMarkers(CJobSettings& job);

// ---- SVGZ ----
// Compresses the pages the translator wrote under private names since the last call, each into
// its F.svgz, and removes the private copies. 0 when at least one page was compressed and none
// failed.
int CompressPage(CJobSettings& job);
