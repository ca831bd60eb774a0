// The roads of later parts of the program: output drivers, importers and the comparison. Each
// stands in through a Pending*.cpp file of its own, which its real road deletes. Each
// says on the console that it is not part of this build and reports failure, so that no run
// pretends to have produced what it could not. A real road notes each output file it completes
// (noteOutputWritten, FileUtils.h): a translator run that notes none ends with -1003.
#pragma once

#include "OdDbDatabase.h"
#include "OdString.h"

class CConversionJob;

// A raster image as the input: 1 done, 0 failed.
int ConvertRasterInput(CConversionJob* job, const OdString& inputName);
// The drawing comparison: negative on failure.
int CompareDrawings(CConversionJob* job, OdDbDatabasePtr compareDrawing, OdDbDatabasePtr baseDrawing);
// Whether this build has an importer for DWF, PDF or DGN input (it has none yet).
bool HasImporter(const char* kind);
// The PDF export road of main: the exit code of the run.
int RunPdfRoad(class CParseCommandLine& params);
