// The PDF road of main: the drawing read (or imported) into g_Database, its layers switched as
// the settings say, and the PDF written by ExportPdf.
#pragma once

#include <vector>

#include "LayerSwitch.h"
#include "OdDbDatabase.h"
#include "ParseCommandLine.h"
#include "PdfExportOptions.h"

// The run's layer options applied to a drawing: the layers-off list (every other layer on), else
// the layers-on list (every other layer off), else the partial lists on the drawing's own states.
// The list is the caller's and stays as it is.
void applyLayerSwitches(CParseCommandLine settings, OdDbDatabasePtr db, std::vector<LayerStateRecord>& records);

// The export options of a run: paper, layouts, zoom, colour and plot style table.
void fillPdfExportOptions(const CParseCommandLine& params, OdDbDatabase* db, CPdfExportOptions& options);

// The exit code of the run (0 when the PDF was written).
int RunPdfRoad(CParseCommandLine& params);
