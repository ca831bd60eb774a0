// Reading a font file whole, with the checks every font kind needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "OdString.h"

// The bytes of a font file. Throws OdError: eFileNotFound (no such file), eCantOpenFile (not a
// regular file, or unreadable), eInvalidInput (larger than maxSize), eFilerError (read failed).
std::vector<std::uint8_t> readFontFile(const OdString& path, std::size_t maxSize);
