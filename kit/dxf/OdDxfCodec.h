// The DXF codec: ASCII and binary DXF into the drawing model.
#pragma once

#include <string_view>

#include "OdDbHostAppServices.h"

// Registers the DXF codec with kit/db, so that OdDbHostAppServices::readFile opens DXF files.
// Call once at start-up (calling again is harmless).
void odRegisterDxfCodec();

// True for the first bytes of an ASCII or binary DXF file.
bool odDxfProbe(std::string_view head);

// Reads a DXF file into an empty database. Throws OdError (eDxfReadError, eInvalidDxfCode,
// eEndOfFile ...) whose description names the DXF line (ASCII) or byte offset (binary).
void odDxfReadDatabase(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options = OdDbReadOptions());
// The same from bytes in memory (the seam the tests and the fuzz target use).
void odDxfReadDatabase(OdDbDatabase& db, std::string_view bytes, const OdDbReadOptions& options = OdDbReadOptions());

// Writes the drawing as ASCII DXF of a version: AC1009, AC1012, AC1014, AC1015 ... AC1032
// (older versions are written as AC1009). Text is in the drawing's code page before AC1021
// ("\U+XXXX" for characters it lacks) and UTF-8 from AC1021 on. Entities the version cannot
// hold are left out (AC1009: no ellipses, splines, MText, hatches, images, leaders, solids of
// the modeler ...; light-weight polylines become POLYLINE). Throws OdError when the stream fails.
void odDxfWriteDatabase(OdDbDatabase& db, OdStreamBuf& output, OdDb::DwgVersion version);
