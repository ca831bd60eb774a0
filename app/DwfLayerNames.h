// Old text DWF files (format version 0.55) may declare layers without a name, "(Layer 3 '')";
// the fix gives each such layer its number as its name in a copy of the file. A stand-alone
// file operation: no conversion calls it.
#pragma once

#include <cstdint>
#include <cstdio>

// True when at least one layer opcode was changed and the output written.
bool FixDwfLayerNames(const char* inputPath, const char* outputPath, bool overwrite, bool quiet);
// The length of an open file in bytes; its position is kept.
std::int64_t getFileLength(std::FILE* file);
