// Strings of DWG data as UTF-8 for the model.
#pragma once

#include <string>

#include "OdCodePage.h"
#include "DwgBitReader.h"

// The text of a string read by `reader`: bytes in `codePage` (R13-R2004) or UTF-16LE
// (R2007+), with trailing NULs dropped. Plain ASCII is copied without conversion.
std::string dwgTextToUtf8(const DwgBitReader& reader, const DwgStr& s, OdCodePageId codePage);
// The same for bytes already in hand (extended data strings, proxy graphics).
std::string dwgBytesToUtf8(std::string_view bytes, OdCodePageId codePage);
std::string dwgUtf16ToUtf8(const uint8_t* data, size_t bytes);
