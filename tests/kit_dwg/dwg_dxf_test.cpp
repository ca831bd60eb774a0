// Drawings the corpus holds as DWG and as DXF give the same model (through the canonical dump).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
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
  // A layer's true colour comes without an index in DWG; DXF writers add the nearest one.
  static const std::regex layerTrueColor("^(T LAYER .* color=)[0-9]+( rgb=)");
  line = std::regex_replace(line, layerTrueColor, "$1*$2");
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

void expectSameModel(const char* dwg, const char* dxf, bool r14, const std::set<std::string>& blocksMadeAgain = {},
                     const std::set<std::string>& entitiesChanged = {}) {
  auto a = dumpOf(dwg), b = dumpOf(dxf);
  std::multiset<std::string> sa, sb;
  auto keep = [&](const std::string& l) {
    for (const std::string& blk : blocksMadeAgain)
      if (l.rfind("E ", 0) == 0 && l.find(" \"" + blk + "\" ") != std::string::npos) return false;
    for (const std::string& h : entitiesChanged)
      if (l.rfind("E " + h + " ", 0) == 0) return false;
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

TEST(DwgAgainstDxf, Sample2004AgreesWithItsDxf) {
  expectSameModel("../shared/corpus/dwg/acadsharp_sample_AC1018.dwg",
                  "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf", false);
}

// The spline 434 of the 2013 and 2018 samples is stored as fit data with its tangents only
// (and lies elsewhere than in the DXF's save); the DXF holds a control frame.
TEST(DwgAgainstDxf, Sample2013AgreesWithItsDxf) {
  expectSameModel("../shared/corpus/dwg/acadsharp_sample_AC1027.dwg",
                  "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf", false, {}, {"434"});
}

TEST(DwgAgainstDxf, Sample2018AgreesWithItsDxf) {
  expectSameModel("../shared/corpus/dwg/acadsharp_sample_AC1032.dwg",
                  "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf", false, {}, {"434"});
}

TEST(DwgAgainstDxf, HatchPatterns2018AgreeWithTheirDxf) {
  auto a = dumpOf("../shared/corpus/dwg/acadsharp_hatch_pattern.dwg");
  auto b = dumpOf("../shared/corpus/dxf/acadsharp_hatch_pattern.dxf");
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  EXPECT_GT(a.size(), 40u);
}

// The DXF of the 2018 example holds the header and part of the entities; each of those is in the
// DWG as it is in the DXF, paired by handle. Spline 16E keeps its fit points only in the DWG,
// where DXF writers add the control frame computed from them.
TEST(DwgAgainstDxf, Example2018HoldsEveryEntityOfItsPartialDxf) {
  auto a = dumpOf("../shared/corpus/dwg/libredwg_example_2018.dwg");
  auto b = dumpOf("../shared/corpus/dxf/libredwg_example_2018_binary.dxf");
  std::set<std::string> dwg(a.begin(), a.end());
  size_t paired = 0;
  for (const std::string& l : b) {
    if (l.rfind("H ", 0) != 0 && l.rfind("E ", 0) != 0) continue;
    // Spline 16E keeps only its fit points in the DWG; the extents of the DXF's save are its own.
    if (l.rfind("E 16E ", 0) == 0 || l.rfind("H $EXTMIN", 0) == 0 || l.rfind("H $EXTMAX", 0) == 0) continue;
    EXPECT_TRUE(dwg.count(l)) << "only in the DXF: " << l;
    ++paired;
  }
  EXPECT_GT(paired, 60u);
}

// The R12 DXF of the example is AutoCAD's own export of the whole drawing (it turned regions,
// solids and mtext into anonymous blocks, xlines and rays into lines cut at the extents). Its
// entities keep their handles, so every entity that R12 could keep as it was pairs with the
// DWG's; the names R12 spelled in capitals and the anonymous blocks it named anew (R13's hatch
// block *X is *U in R12) aside, the two agree. Among them is INSERT 756: "bloko" at the origin,
// scaled (3256.5, -1843.5, 3256.5) and turned 311.34 degrees, with its attribute 757 grown to
// match. It lies beyond the part of the drawing that the partial DXF holds and sets the extents
// both files record.
std::string asR12Spells(std::string line) {
  static const std::regex anonymous("\"\\*[A-Z][0-9]+\"");
  line = std::regex_replace(line, anonymous, "\"*\"");
  bool quoted = false;
  for (char& c : line) {
    if (c == '"') quoted = !quoted;
    else if (quoted && c == ' ') c = '_';
    else c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  return line;
}

// "E <handle> <type> ..." by handle.
std::map<std::string, std::string> entitiesByHandle(const std::vector<std::string>& dump) {
  std::map<std::string, std::string> out;
  for (const std::string& l : dump) {
    if (l.rfind("E ", 0) != 0) continue;
    size_t end = l.find(' ', 2);
    if (end != std::string::npos) out[l.substr(2, end - 2)] = l;
  }
  return out;
}

std::string typeOf(const std::string& line) {
  size_t a = line.find(' ', 2) + 1, b = line.find(' ', a);
  return line.substr(a, b - a);
}

TEST(DwgAgainstDxf, ExampleDrawingAgreesWithAutoCADsR12Export) {
  const auto r12 = entitiesByHandle(dumpOf("../shared/corpus/dxf/libredwg_example_r12.dxf"));
  for (const char* v : {"r13", "r14", "2000", "2004", "2007", "2010", "2013", "2018"}) {
    std::string path = std::string("../shared/corpus/dwg/libredwg_example_") + v + ".dwg";
    SCOPED_TRACE(path);
    std::set<std::string> paired;
    for (const auto& [handle, line] : entitiesByHandle(dumpOf(path.c_str()))) {
      auto it = r12.find(handle);
      if (it == r12.end() || typeOf(it->second) != typeOf(line)) continue;
      // R12 gave the vertices of the polylines it made from lightweight ones handles of its own.
      if (typeOf(line) == "VERTEX" || typeOf(line) == "SEQEND") continue;
      EXPECT_EQ(asR12Spells(line), asR12Spells(it->second));
      paired.insert(handle);
    }
    EXPECT_GE(paired.size(), 150u);
    EXPECT_TRUE(paired.count("756") && paired.count("757"));
  }
}

TEST(DwgAgainstDxf, Example2018ModelSpaceInsertsAreThePartialDxfsAndBloko756) {
  const auto dwg = dumpOf("../shared/corpus/dwg/libredwg_example_2018.dwg");
  const auto partial = entitiesByHandle(dumpOf("../shared/corpus/dxf/libredwg_example_2018_binary.dxf"));
  std::set<std::string> inserts;
  for (const auto& [handle, line] : entitiesByHandle(dwg)) {
    if (line.find(" INSERT \"*Model_Space\" ") == std::string::npos) continue;
    inserts.insert(handle);
    if (handle == "756") {
      EXPECT_NE(line.find("name=\"bloko\" p=(0,0,0) scale=(3256.517756986,-1843.492018677,3256.517756986) "
                          "rot=311.343919991 attribs=1"),
                std::string::npos)
          << line;
    } else {
      auto it = partial.find(handle);
      ASSERT_NE(it, partial.end()) << "not in the partial DXF: " << line;
      EXPECT_EQ(line, it->second);
    }
  }
  EXPECT_EQ(inserts, (std::set<std::string>{"190", "1C8", "1D0", "1D1", "1D2", "1D3", "1D4", "1D5", "1D6", "756"}));
  // The extents AutoCAD saved in the DWG take in the inserted "bloko": millions of units wide.
  EXPECT_NE(std::find(dwg.begin(), dwg.end(), "H $EXTMIN (-2680430.068109198,-1672547.179547557,-252.02428146)"),
            dwg.end());
}

// Leader 512 of the acadsharp samples points at its mtext 513 with an arrow head and no hook
// line on the x direction, as the DXF says. From 2010 on the DWG no longer holds the text box
// the leader had before (the DXF gives the mtext's extents), and reading one where it is absent
// took the flags' bits for it: an arrow-less leader with a 1 x 0 box.
TEST(DwgAgainstDxf, LeaderFlagsOfTheSamplesFrom2004To2018) {
  odRegisterDwgCodec();
  for (const char* v : {"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}) {
    std::string path = std::string("../shared/corpus/dwg/acadsharp_sample_") + v + ".dwg";
    SCOPED_TRACE(path);
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(path.c_str()));
    auto leader = OdDbLeader::cast(db->getOdDbObjectId(OdDbHandle(0x512)).openObject().get());
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->numVertices(), 3);
    EXPECT_TRUE(leader->hasArrowHead());
    EXPECT_EQ(leader->m_hookLineDirection, 0);
    EXPECT_EQ(leader->annotationObjId().getHandle(), OdDbHandle(0x513));
    EXPECT_FALSE(leader->dimensionStyle().isNull());
    const bool boxStored = std::string(v) <= "AC1021";
    EXPECT_NEAR(leader->m_textHeight, boxStored ? 1.844821309997273 : 0.0, 1e-9);
    EXPECT_NEAR(leader->m_textWidth, boxStored ? 16.37400410337938 : 0.0, 1e-9);
  }
}

// The multileaders of the acadsharp samples (lines, blocks, mtext, vertical ones) read from the
// DWG as from its DXF: each line ends at its root's landing point and goes on by the root's
// dog-leg; content placement and the style's switches agree.
TEST(DwgAgainstDxf, MultileadersOfTheSamplesAgreeWithTheirDxf) {
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  const std::pair<const char*, const char*> pairs[] = {
      {"acadsharp_sample_AC1018.dwg", "acadsharp_sample_AC1018_binary.dxf"},
      {"acadsharp_sample_AC1027.dwg", "acadsharp_sample_AC1027_ascii.dxf"},
      {"acadsharp_sample_AC1032.dwg", "acadsharp_sample_AC1032_binary.dxf"},
  };
  auto near = [](const OdGeVector3d& a, const OdGeVector3d& b) { return (a - b).length() <= 1e-9 * (1 + a.length()); };
  // A line the list of dog-legs does not reach has none.
  auto doglegOf = [](const OdDbMLeader& m, size_t k) {
    return k < m.m_leaderDoglegs.size() ? m.m_leaderDoglegs[k] : OdGeVector3d();
  };
  for (const auto& [dwgName, dxfName] : pairs) {
    SCOPED_TRACE(dwgName);
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr dwg = services.readFile(OdString((std::string("../shared/corpus/dwg/") + dwgName).c_str()));
    OdDbDatabasePtr dxf = services.readFile(OdString((std::string("../shared/corpus/dxf/") + dxfName).c_str()));
    auto ms = OdDbBlockTableRecord::cast(dxf->getModelSpaceId().openObject().get());
    ASSERT_TRUE(ms);
    size_t compared = 0, withDogleg = 0, framed = 0;
    for (OdDbObjectId id : ms->m_entityIds) {
      auto b = OdDbMLeader::cast(id.openObject().get());
      if (!b) continue;
      const OdDbHandle h = id.getHandle();
      SCOPED_TRACE(h.value());
      auto a = OdDbMLeader::cast(dwg->getOdDbObjectId(h).openObject().get());
      ASSERT_TRUE(a);
      ASSERT_EQ(a->m_leaderLines.size(), b->m_leaderLines.size());
      for (size_t k = 0; k < a->m_leaderLines.size(); ++k) {
        ASSERT_EQ(a->m_leaderLines[k].size(), b->m_leaderLines[k].size());
        for (size_t i = 0; i < a->m_leaderLines[k].size(); ++i)
          EXPECT_TRUE(a->m_leaderLines[k][i].isEqualTo(b->m_leaderLines[k][i], 1e-9));
        EXPECT_TRUE(near(doglegOf(*a, k), doglegOf(*b, k)));
        if (!doglegOf(*b, k).isZeroLength()) ++withDogleg;
      }
      EXPECT_EQ(a->m_leaderType, b->m_leaderType);
      EXPECT_EQ(a->m_enableLanding, b->m_enableLanding);
      EXPECT_EQ(a->m_enableDogleg, b->m_enableDogleg);
      EXPECT_EQ(a->m_arrowHeadId.getHandle(), b->m_arrowHeadId.getHandle());
      EXPECT_EQ(a->m_contentType, b->m_contentType);
      EXPECT_EQ(a->m_text, b->m_text);
      EXPECT_TRUE(near(a->m_textDirection, b->m_textDirection));
      EXPECT_NEAR(a->m_textWidth, b->m_textWidth, 1e-9);
      EXPECT_EQ(a->m_textAttachment, b->m_textAttachment);
      EXPECT_TRUE(a->m_blockPosition.isEqualTo(b->m_blockPosition, 1e-9));
      EXPECT_TRUE(near(a->m_blockNormal, b->m_blockNormal));
      EXPECT_TRUE(near(a->m_blockScale, b->m_blockScale));
      EXPECT_NEAR(a->m_blockRotation, b->m_blockRotation, 1e-9);
      EXPECT_EQ(a->m_textFrame, b->m_textFrame);
      EXPECT_NEAR(a->m_landingGap, b->m_landingGap, 1e-9);
      if (b->m_textFrame) ++framed;
      ++compared;
    }
    EXPECT_GE(compared, 8u);
    EXPECT_GT(withDogleg, 0u);
    EXPECT_GT(framed, 0u) << "the samples frame some of their texts";
  }
}

// The example drawing saved as 2000, 2004, 2007, 2010, 2013 and 2018 gives one model but for
// what the later saves changed: the version, the extents' height, a deleted view (its slot in
// the view table stays, as does a deleted block's, which moves the numbers of the anonymous
// blocks), the layer of the system lights and registered applications.
TEST(DwgCorpus, ExampleDrawingAgreesAcross2000To2018) {
  auto changedBySave = [](const std::string& l) {
    return l.rfind("H $ACADVER", 0) == 0 || l.rfind("H $EXTMIN", 0) == 0 || l.rfind("H $EXTMAX", 0) == 0 ||
           l.rfind("T APPID", 0) == 0 || l == "T VIEW \"TEST\"" || l.find("ADSK_SYSTEM_LIGHTS") != std::string::npos;
  };
  auto model = [&](const char* path) {
    static const std::regex anonymous("\"\\*([DTU])[0-9]+\"");
    std::multiset<std::string> out;
    for (const std::string& l : dumpOf(path))
      if (!changedBySave(l)) out.insert(std::regex_replace(l, anonymous, "\"*$1\""));
    return out;
  };
  auto r2000 = model("../shared/corpus/dwg/libredwg_example_2000.dwg");
  EXPECT_GT(r2000.size(), 300u);
  for (const char* v : {"2004", "2007", "2010", "2013", "2018"}) {
    std::string path = std::string("../shared/corpus/dwg/libredwg_example_") + v + ".dwg";
    SCOPED_TRACE(path);
    auto other = model(path.c_str());
    std::vector<std::string> onlyOther, only2000;
    std::set_difference(other.begin(), other.end(), r2000.begin(), r2000.end(), std::back_inserter(onlyOther));
    std::set_difference(r2000.begin(), r2000.end(), other.begin(), other.end(), std::back_inserter(only2000));
    for (size_t i = 0; i < onlyOther.size() && i < 10; ++i) ADD_FAILURE() << "only in " << v << ": " << onlyOther[i];
    for (size_t i = 0; i < only2000.size() && i < 10; ++i) ADD_FAILURE() << "only in 2000: " << only2000[i];
  }
}

// The acadsharp samples of 2004 to 2018 are one drawing saved again with each version; what a
// save changes is left out: the cell block of the table (made again with new handles), spline
// 434 (fit data from 2013 on), the registered applications, and what 2007's annotative
// decomposition renamed ("0 @ 1" layers, the dynamic block's "*U17").
TEST(DwgCorpus, AcadsharpSamplesAgreeFrom2004To2018) {
  auto model = [](const char* path) {
    std::multiset<std::string> out;
    for (std::string l : dumpOf(path)) {
      if (l.rfind("H $ACADVER", 0) == 0 || l.rfind("T APPID", 0) == 0 || l.rfind("E 434 ", 0) == 0) continue;
      if (l.find(" \"*U25\" ") != std::string::npos) continue;
      // From 2018 on the multi-line attribute keeps its text in its embedded MTEXT (DXF too).
      if (l.rfind("E 79D ", 0) == 0) continue;
      if (l.rfind("T LAYER", 0) == 0 && l.find(" @ 1\"") != std::string::npos) continue;
      static const std::regex renamedLayer(" @ 1\"");
      static const std::regex dynamicBlock("\"\\*U17\"");
      l = std::regex_replace(l, renamedLayer, "\"");
      l = std::regex_replace(l, dynamicBlock, "\"my-dynamic-block\"");
      out.insert(l);
    }
    return out;
  };
  const char* const samples[] = {"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};
  auto first = model("../shared/corpus/dwg/acadsharp_sample_AC1018.dwg");
  EXPECT_GT(first.size(), 500u);
  for (const char* v : samples) {
    std::string path = std::string("../shared/corpus/dwg/acadsharp_sample_") + v + ".dwg";
    SCOPED_TRACE(path);
    auto other = model(path.c_str());
    std::vector<std::string> onlyOther, onlyFirst;
    std::set_difference(other.begin(), other.end(), first.begin(), first.end(), std::back_inserter(onlyOther));
    std::set_difference(first.begin(), first.end(), other.begin(), other.end(), std::back_inserter(onlyFirst));
    for (size_t i = 0; i < onlyOther.size() && i < 10; ++i) ADD_FAILURE() << "only in " << v << ": " << onlyOther[i];
    for (size_t i = 0; i < onlyFirst.size() && i < 10; ++i) ADD_FAILURE() << "only in AC1018: " << onlyFirst[i];
  }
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
