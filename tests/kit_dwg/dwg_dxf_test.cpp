// Drawings the corpus holds as DWG and as DXF give the same model (through the canonical dump).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "OdDbDump.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

namespace {

std::vector<std::string> dumpOf(const char* path) {
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.readFile(OdString(path));
  std::ostringstream out;
  odDbDump(*db, out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Differences that come from the saves themselves, not from reading:
// - the block of a table's cell ("*U25") is made again, with new handles, at each save;
// - DXF writes a leader's hook line end as one more vertex;
// - R14 spells names in capitals with '_' for spaces and '@', lacks $INSUNITS, and keeps its own
//   set of registered applications.
std::string normalise(std::string line, bool r14) {
  static const std::regex cellBlock("^E [0-9A-F]+ (.* \"\\*U25\" )");
  line = std::regex_replace(line, cellBlock, "E * $1");
  static const std::regex leaderCount("^(E [0-9A-F]+ LEADER .*) n=[0-9]+");
  line = std::regex_replace(line, leaderCount, "$1");
  if (r14) {
    for (char& c : line) c = (c == ' ' || c == '@') ? ' ' : char(std::toupper(static_cast<unsigned char>(c)));
    bool quoted = false;
    for (char& c : line) {
      if (c == '"') quoted = !quoted;
      else if (quoted && c == ' ') c = '_';
    }
  }
  return line;
}

bool skipped(const std::string& line, bool r14) {
  if (line == "T APPID \"ACAD_SPLINE_DATA\"") return true;  // registered in the DWG only
  if (!r14) return false;
  return line.rfind("H $ACADVER", 0) == 0 || line.rfind("H $INSUNITS", 0) == 0 || line.rfind("T APPID", 0) == 0;
}

void expectSameModel(const char* dwg, const char* dxf, bool r14, const std::set<std::string>& blocksMadeAgain = {}) {
  auto a = dumpOf(dwg), b = dumpOf(dxf);
  std::multiset<std::string> sa, sb;
  auto keep = [&](const std::string& l) {
    for (const std::string& blk : blocksMadeAgain)
      if (l.rfind("E ", 0) == 0 && l.find(" \"" + blk + "\" ") != std::string::npos) return false;
    return true;
  };
  for (const auto& l : a) if (!skipped(l, r14) && keep(normalise(l, r14))) sa.insert(normalise(l, r14));
  for (const auto& l : b) if (!skipped(l, r14) && keep(normalise(l, r14))) sb.insert(normalise(l, r14));
  std::vector<std::string> onlyDwg, onlyDxf;
  std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(onlyDwg));
  std::set_difference(sb.begin(), sb.end(), sa.begin(), sa.end(), std::back_inserter(onlyDxf));
  for (size_t i = 0; i < onlyDwg.size() && i < 20; ++i) ADD_FAILURE() << "only in " << dwg << ": " << onlyDwg[i];
  for (size_t i = 0; i < onlyDxf.size() && i < 20; ++i) ADD_FAILURE() << "only in " << dxf << ": " << onlyDxf[i];
  EXPECT_GT(a.size(), 400u);
}

TEST(DwgAgainstDxf, Sample2000AgreesWithItsDxf) {
  expectSameModel("../shared/corpus/dwg/acadsharp_sample_AC1015.dwg",
                  "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf", false);
}

TEST(DwgAgainstDxf, SampleR14AgreesWithThe2000Dxf) {
  // R14 made the dimension blocks *D4, *D5 and *D8 again when it saved the drawing.
  expectSameModel("../shared/corpus/dwg/acadsharp_sample_AC1014.dwg",
                  "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf", true, {"*D4", "*D5", "*D8"});
}

std::vector<uint64_t> modelSpaceOrder(const char* path) {
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.readFile(OdString(path));
  OdSmartPtr<OdDbBlockTableRecord> ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
  std::vector<uint64_t> out;
  for (OdDbObjectId id : ms->m_entityIds) out.push_back(id.getHandle().value());
  return out;
}

TEST(DwgAgainstDxf, ModelSpaceKeepsTheDrawingOrderOfTheEntityChain) {
  auto dwg = modelSpaceOrder("../shared/corpus/dwg/acadsharp_sample_AC1015.dwg");
  auto dxf = modelSpaceOrder("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf");
  EXPECT_EQ(dwg, dxf);
}

}  // namespace
