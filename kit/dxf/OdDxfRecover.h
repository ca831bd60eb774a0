// Recovery of damaged DXF files.
#pragma once

#include <string_view>

#include "OdDbHostAppServices.h"

// Reads a DXF file that the normal read refuses, keeping what lies before the fault: the file is
// read up to the last record from which the read still succeeds, its open block, table and
// section closed, and the database completed with its defaults. What was left out is reported
// to options.auditInfo. Throws the read's OdError when not even the start of the file reads.
void odDxfRecoverDatabase(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options);
void odDxfRecoverDatabase(OdDbDatabase& db, std::string_view bytes, const OdDbReadOptions& options);
