// The dimension variables: each one's DXF group code, kind and the value a new drawing gives
// it. A dimension's own value of a variable is its override (the "DSTYLE" list of its "ACAD"
// extended data), else the value its dimension style sets, else that default.
#pragma once

#include <cstdint>

#include "OdCmColor.h"
#include "OdDbObjectId.h"
#include "OdString.h"

enum class OdDbDimVarKind : std::uint8_t { kDouble, kInt, kString, kId, kColor };

struct OdDbDimVarInfo {
  const char* name;     // lower case, "dimasz"
  int groupCode;        // 0 for the variables the tables do not store
  OdDbDimVarKind kind;
  double defaultValue;  // numbers and colour indexes; strings and ids default to empty and null
};

// The variable of that name (case-insensitive); null for a name that is none.
const OdDbDimVarInfo* odDbDimVarInfo(const char* name);

struct OdDbDimVarValue {
  OdDbDimVarKind kind = OdDbDimVarKind::kDouble;
  double real = 0.0;
  std::int32_t integer = 0;
  OdString text;
  OdDbObjectId id;
  OdCmColor color() const { return OdCmColor::fromIndex(std::int16_t(integer)); }
};
