// DWG file versions, as the first six bytes of a file name them.
#pragma once

#include <string_view>

enum class DwgVersion : int {
  Unknown = 0,
  PreR13,  // AC1009 and older: a different file format altogether
  R13,     // AC1012
  R14,     // AC1014
  R2000,   // AC1015
  R2004,   // AC1018
  R2007,   // AC1021
  R2010,   // AC1024
  R2013,   // AC1027
  R2018,   // AC1032
};

// The version of a file from its first bytes ("AC1015"); PreR13 for the older "AC10xx" and
// "AC2.10"-style ids, Unknown for anything else.
DwgVersion dwgVersionFromId(std::string_view firstBytes);
// "AC1015" and so on.
const char* dwgVersionId(DwgVersion v);
// "R2000" and so on, for messages.
const char* dwgVersionName(DwgVersion v);
