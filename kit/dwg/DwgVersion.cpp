/*
 * Translates between the ids that open a drawing file, the DwgVersion values and the names used in
 * messages, with one table behind the three functions.
 */
#include "DwgVersion.h"

namespace {
struct VersionId { DwgVersion version; const char* id; const char* name; };
const VersionId kVersions[] = {
    {DwgVersion::R13, "AC1012", "R13"},     {DwgVersion::R14, "AC1014", "R14"},
    {DwgVersion::R2000, "AC1015", "R2000"}, {DwgVersion::R2004, "AC1018", "R2004"},
    {DwgVersion::R2007, "AC1021", "R2007"}, {DwgVersion::R2010, "AC1024", "R2010"},
    {DwgVersion::R2013, "AC1027", "R2013"}, {DwgVersion::R2018, "AC1032", "R2018"},
};
}  // namespace

DwgVersion dwgVersionFromId(std::string_view first) {
  if (first.size() < 6) return DwgVersion::Unknown;
  // Bytes after the sixth are ignored; the length check above keeps id[2] and id[3] in range
  // below.
  std::string_view id = first.substr(0, 6);
  for (const VersionId& v : kVersions)
    if (id == v.id) return v.version;
  // AC1001..AC1011 are R2.5 to R12 and the R13 betas; "AC2.10", "AC1.50" and the like
  // are older still.
  if (id.substr(0, 2) == "AC" && ((id[2] == '1' && id[3] == '0') || id[3] == '.'))
    return DwgVersion::PreR13;
  return DwgVersion::Unknown;
}

const char* dwgVersionId(DwgVersion v) {
  for (const VersionId& e : kVersions)
    if (e.version == v) return e.id;
  // Unknown and PreR13 have no row in the table, so they give an empty string, not null.
  return "";
}

const char* dwgVersionName(DwgVersion v) {
  for (const VersionId& e : kVersions)
    if (e.version == v) return e.name;
  return v == DwgVersion::PreR13 ? "pre-R13" : "unknown";
}
