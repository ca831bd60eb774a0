// Recovery of damaged DWG and DXF drawings through OdDbHostAppServices::recoverFile.
//
// Damaged copies are made here from corpus drawings of each version. A recovery either gives a
// drawing (with its repairs in the audit information) or a clean OdError; in a recovered drawing
// every entity whose bytes the damage did not touch dumps exactly as in the undamaged read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DamageFigures.h"
#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgFile.h"
#include "OdDbDump.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdError.h"

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct Services {
  Services() {
    odRegisterDwgCodec();
    odRegisterDxfCodec();
  }
  OdStaticRxObject<OdDbHostAppServices> services;
};

Services& env() {
  static Services s;
  return s;
}

OdDbDatabasePtr readBytesNormally(const std::string& bytes) {
  auto stream = OdMemoryStream::createCopy(bytes, OdString("drawing"));
  return env().services.readFile(stream.get());
}

OdDbDatabasePtr recoverBytes(const std::string& bytes, OdDbAuditInfo& audit) {
  auto stream = OdMemoryStream::createCopy(bytes, OdString("drawing"));
  return env().services.recoverFile(stream.get(), &audit);
}

// Entity lines of the dump by handle.
std::map<std::string, std::string> entityLines(const OdDbDatabase& db) {
  std::ostringstream out;
  odDbDump(db, out);
  std::map<std::string, std::string> lines;
  std::istringstream in(out.str());
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("E ", 0) != 0) continue;
    size_t sp = line.find(' ', 2);
    lines[line.substr(2, sp - 2)] = line;
  }
  return lines;
}

// The undamaged file's layout, and for R13-R2000 where its object map lies in the file.
struct Layout : DwgDataLayout {
  using Obj = DwgDataLayout::Object;
  uint64_t mapOffset = 0, mapSize = 0;
};

Layout layoutOf(const std::string& bytes) {
  Layout l;
  static_cast<DwgDataLayout&>(l) = dwgDataLayout(bytes);
  if (l.version < DwgVersion::R2004) {
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t nrec = uint32_t(uint8_t(bytes[0x15]));
    for (uint32_t i = 0; i < nrec; ++i) {
      const uint8_t* p = data + 0x19 + i * 9;
      auto rl = [](const uint8_t* q) { return uint32_t(q[0] | (q[1] << 8) | (q[2] << 16) | (uint32_t(q[3]) << 24)); };
      if (p[0] == 2) { l.mapOffset = rl(p + 1); l.mapSize = rl(p + 5); }
    }
  }
  return l;
}

uint64_t pageFileSize(const Layout& l, const DwgSectionPage& p) {
  // An R2004 data page is a 32-byte header and its compressed data; R2007 gives the size.
  return l.version == DwgVersion::R2007 ? p.filePageSize : 32 + p.compressedSize;
}

// One damaged copy, and which object bytes (in object-data offsets) the damage reaches.
struct Damage {
  std::string what;
  std::string bytes;
  std::vector<std::pair<uint64_t, uint64_t>> objectRanges;  // damaged ranges of the object data
  bool allObjectsKept = false;  // only the map or the header was damaged
  bool classesLost = false;     // objects of the class section's types cannot be decoded
};

void overwrite(std::string& b, uint64_t at, size_t n) {
  for (size_t i = 0; i < n && at + i < b.size(); ++i) b[at + i] = char(0xA5 ^ (i * 37));
}

std::vector<Damage> damagesOf(const std::string& bytes, const Layout& l) {
  std::vector<Damage> out;
  const uint64_t kAll = ~uint64_t(0);
  for (double f : {0.25, 0.5, 0.8, 0.97}) {
    uint64_t cut = uint64_t(double(bytes.size()) * f);
    Damage d{"cut at " + std::to_string(cut), bytes.substr(0, cut), {}, false};
    if (l.version < DwgVersion::R2004) {
      d.objectRanges.push_back({cut, kAll});
    } else {
      for (const DwgSectionPage& p : l.objectPages)
        if (p.fileOffset + pageFileSize(l, p) > cut) d.objectRanges.push_back({p.startOffset, p.startOffset + l.pageSize});
      for (const DwgSectionPage& p : l.classPages) d.classesLost = d.classesLost || p.fileOffset + pageFileSize(l, p) > cut;
      // An R2007 file keeps the sizes of its pages in the section map at its end: cut off, the
      // pages are taken as far as they decompress, and an object that runs from one page into
      // the next is lost.
      if (l.version == DwgVersion::R2007)
        for (const DwgSectionPage& p : l.objectPages)
          d.objectRanges.push_back({p.startOffset + p.size - 1, p.startOffset + p.size});
    }
    out.push_back(std::move(d));
  }
  if (l.version < DwgVersion::R2004) {
    for (double f : {0.2, 0.5, 0.75}) {
      const Layout::Obj& o = l.objects[size_t(double(l.objects.size() - 1) * f)];
      Damage d{"48 bytes overwritten at " + std::to_string(o.begin + 3), bytes, {{o.begin + 3, o.begin + 51}}, false};
      overwrite(d.bytes, o.begin + 3, 48);
      out.push_back(std::move(d));
    }
    // Bytes taken out: every object after them moves, and the map no longer fits.
    const Layout::Obj& o = l.objects[l.objects.size() * 2 / 5];
    Damage cut{"40 bytes removed at " + std::to_string(o.begin + 5), bytes, {{o.begin + 5, o.begin + 45}}, false};
    cut.bytes.erase(size_t(o.begin + 5), 40);
    out.push_back(std::move(cut));
    Damage map{"object map overwritten", bytes, {}, true};
    overwrite(map.bytes, l.mapOffset + l.mapSize / 2, 32);
    out.push_back(std::move(map));
  } else {
    if (!l.objectPages.empty()) {
      const DwgSectionPage& p = l.objectPages[l.objectPages.size() / 2];
      Damage d{"object page at " + std::to_string(p.fileOffset) + " overwritten", bytes,
               {{p.startOffset, p.startOffset + l.pageSize}}, false};
      overwrite(d.bytes, p.fileOffset + 40, 64);
      out.push_back(std::move(d));
    }
    if (!l.handlePages.empty()) {
      Damage d{"object map pages overwritten", bytes, {}, true};
      for (const DwgSectionPage& p : l.handlePages) overwrite(d.bytes, p.fileOffset + 40, 64);
      out.push_back(std::move(d));
    }
    if (!l.headerPages.empty()) {
      Damage d{"header page overwritten", bytes, {}, true};
      overwrite(d.bytes, l.headerPages.front().fileOffset + 36, 48);
      out.push_back(std::move(d));
    }
  }
  return out;
}

const char* const kDrawings[] = {
    "../shared/corpus/dwg/libredwg_example_r13.dwg",  "../shared/corpus/dwg/libredwg_example_r14.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_example_2000.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1018.dwg", "../shared/corpus/dwg/libredwg_example_2004.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1021.dwg", "../shared/corpus/dwg/libredwg_example_2007.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1024.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1027.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dwg/libredwg_example_2018.dwg",
};

class DamagedDwg : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedDwg, RecoversWhatTheDamageDidNotTouch) {
  std::string bytes = readBytes(GetParam());
  ASSERT_FALSE(bytes.empty()) << GetParam();
  OdDbDatabasePtr original = readBytesNormally(bytes);
  std::map<std::string, std::string> want = entityLines(*original);
  Layout layout = layoutOf(bytes);
  ASSERT_FALSE(layout.objects.empty());

  for (const Damage& d : damagesOf(bytes, layout)) {
    SCOPED_TRACE(d.what);
    std::set<uint64_t> damaged;
    for (const Layout::Obj& o : layout.objects) {
      if (d.classesLost && o.type >= 500) damaged.insert(o.handle);
      for (auto [b, e] : d.objectRanges)
        if (o.begin < e && b < o.end) damaged.insert(o.handle);
    }
    OdDbAuditInfo audit;
    OdDbDatabasePtr db;
    try {
      db = recoverBytes(d.bytes, audit);
    } catch (const OdError& e) {
      // Allowed: a clear error (the container's maps, or no object at all, were lost).
      EXPECT_FALSE(e.description().isEmpty());
      EXPECT_FALSE(d.allObjectsKept) << "an intact object data must recover: " << e.description().toUtf8();
      std::printf("  %-40s OdError: %s\n", d.what.c_str(), e.description().toUtf8().c_str());
      continue;
    }
    ASSERT_FALSE(db.isNull());
    EXPECT_GT(audit.numErrors(), 0) << "the damage is reported";
    // The recovered drawing is complete enough to convert: its tables and spaces exist.
    EXPECT_TRUE(db->getModelSpaceId().isValid());
    EXPECT_TRUE(db->getLayerZeroId().isValid());
    std::map<std::string, std::string> got = entityLines(*db);
    size_t compared = 0, mismatched = 0;
    for (const auto& [handle, line] : want) {
      uint64_t h = std::stoull(handle, nullptr, 16);
      if (damaged.count(h)) continue;
      // Its layer or block may be what was damaged; the entity line names both.
      OdDbObjectPtr obj = original->getOdDbObjectId(OdDbHandle(h)).openObject();
      auto ent = OdDbEntity::cast(obj.get());
      if (ent && (damaged.count(ent->m_layerId.getHandle().value()) || damaged.count(ent->ownerId().getHandle().value())))
        continue;
      // A complex entity counts its vertices or attributes: those must be intact too.
      std::vector<OdDbObjectId> children;
      if (auto poly = OdDbComplexPolyline::cast(obj.get())) children = poly->m_vertexIds;
      if (auto ins = OdDbBlockReference::cast(obj.get())) children = ins->m_attributeIds;
      if (std::any_of(children.begin(), children.end(), [&](OdDbObjectId c) { return damaged.count(c.getHandle().value()) > 0; }))
        continue;
      // A colour of a colour book lives in an object of a class type.
      if (ent && d.classesLost && !ent->m_color.colorNameA().empty()) continue;
      ++compared;
      auto it = got.find(handle);
      if (it == got.end()) {
        ++mismatched;
        ADD_FAILURE() << "missing: " << line;
        if (getenv("RECDBG")) {
          for (auto x : damaged) std::printf("damaged %llX\n", (unsigned long long)x);
          for (const OdDbAuditInfo::Message& m : audit.messages())
            std::printf("audit: %s | %s | %s | %s\n", m.name.toUtf8().c_str(), m.value.toUtf8().c_str(),
                        m.validation.toUtf8().c_str(), m.defaultValue.toUtf8().c_str());
          for (const OdString& i : audit.infos()) std::printf("info: %s\n", i.toUtf8().c_str());
        }
      } else if (it->second != line) {
        ++mismatched;
        ADD_FAILURE() << "differs:\n  want " << line << "\n  got  " << it->second;
      }
      if (mismatched > 5) break;
    }
    if (d.allObjectsKept) {
      EXPECT_EQ(compared, want.size());
    }
    std::printf("  %-40s recovered: %zu of %zu entities compared, %d errors, %d fixed\n", d.what.c_str(), compared,
                want.size(), audit.numErrors(), audit.numFixes());
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedDwg, ::testing::ValuesIn(kDrawings), [](const auto& info) {
  std::string n = info.param;
  n = n.substr(n.rfind('/') + 1);
  n = n.substr(0, n.find('.'));
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// Every corpus DWG the reader reads recovers to the same entities (recovery distrusts more,
// but an intact file gives it nothing to leave out).
TEST(Recover, UndamagedDrawingRecoversAsItReads) {
  std::vector<std::string> paths;
  for (const auto& e : std::filesystem::directory_iterator("../shared/corpus/dwg"))
    if (e.path().extension() == ".dwg") paths.push_back(e.path().string());
  std::sort(paths.begin(), paths.end());
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::string bytes = readBytes(path);
    OdDbDatabasePtr normal;
    try {
      normal = readBytesNormally(bytes);
    } catch (const OdError&) {
      continue;  // versions before R13
    }
    OdDbAuditInfo audit;
    OdDbDatabasePtr db = recoverBytes(bytes, audit);
    EXPECT_EQ(entityLines(*db), entityLines(*normal));
  }
}

TEST(Recover, Gh44ErrorDrawing) {
  std::string bytes = readBytes("../shared/corpus/dwg/libredwg_2013_gh44-error.dwg");
  ASSERT_FALSE(bytes.empty());
  OdDbAuditInfo audit;
  OdDbDatabasePtr db = recoverBytes(bytes, audit);
  ASSERT_FALSE(db.isNull());
  EXPECT_FALSE(entityLines(*db).empty());
  // The audit entries, for the record of what the recovery met in this file.
  for (const OdDbAuditInfo::Message& m : audit.messages())
    std::printf("audit: %s | %s | %s | %s\n", m.name.toUtf8().c_str(), m.value.toUtf8().c_str(),
                m.validation.toUtf8().c_str(), m.defaultValue.toUtf8().c_str());
  for (const OdString& i : audit.infos()) std::printf("info: %s\n", i.toUtf8().c_str());
  std::printf("errors %d, fixes %d\n", audit.numErrors(), audit.numFixes());
}

TEST(Recover, VersionIdFollowedByZerosIsACleanError) {
  std::string bytes = "AC1027" + std::string(2000, '\0');
  EXPECT_THROW(readBytesNormally(bytes), OdError);
  OdDbAuditInfo audit;
  try {
    recoverBytes(bytes, audit);
    ADD_FAILURE() << "recovered a drawing from zeros";
  } catch (const OdError& e) {
    EXPECT_FALSE(e.description().isEmpty());
  }
}

TEST(Recover, NotADrawingOrTooOld) {
  struct Case { std::string bytes; OdResult code; };
  const Case cases[] = {
      {"AC10", eUnsupportedFileFormat},
      {"AC1009" + std::string(200, 'x'), eInvalidFileVersion},
      {"AC1015" + std::string(10, '\0'), eBadDwgHeader},
      {"AC1015" + std::string(4000, '\0'), eBadDwgHeader},
      {readBytes("../shared/corpus/dwg/libredwg_example_2000.dwg").substr(0, 300), eBadDwgHeader},
  };
  for (const Case& c : cases) {
    OdDbAuditInfo audit;
    try {
      recoverBytes(c.bytes, audit);
      ADD_FAILURE() << "recovered " << c.bytes.size() << " bytes";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code) << e.description().toUtf8();
    }
  }
}

// The audit information records each repair: the last message, the counts, and the switch the
// recovery turns on.
TEST(Recover, RepairsAreReportedThroughTheAuditInfo) {
  std::string bytes = readBytes("../shared/corpus/dwg/libredwg_example_2000.dwg");
  Layout l = layoutOf(bytes);
  overwrite(bytes, l.mapOffset + 4, 16);
  OdDbAuditInfo audit;
  EXPECT_FALSE(audit.fixErrors());
  OdDbDatabasePtr db = recoverBytes(bytes, audit);
  EXPECT_TRUE(audit.fixErrors());
  EXPECT_GT(audit.numErrors(), 0);
  EXPECT_GT(audit.numFixes(), 0);
  ASSERT_FALSE(audit.messages().empty());
  const OdDbAuditInfo::Message& last = audit.getLastInfo();
  EXPECT_FALSE(last.name.isEmpty());
  bool rebuilt = false;
  for (const OdDbAuditInfo::Message& m : audit.messages())
    rebuilt = rebuilt || m.defaultValue.toUtf8().find("scanning") != std::string::npos;
  EXPECT_TRUE(rebuilt);
}

// ---------------------------------------------------------------- DXF

TEST(RecoverDxf, KeepsWhatLiesBeforeTheFault) {
  std::string bytes = readBytes("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf");
  ASSERT_FALSE(bytes.empty());
  OdDbDatabasePtr original = readBytesNormally(bytes);
  std::map<std::string, std::string> want = entityLines(*original);
  size_t entities = bytes.find("ENTITIES");
  ASSERT_NE(entities, std::string::npos);
  struct Case { std::string what; std::string bytes; };
  std::vector<Case> cases;
  for (double f : {0.3, 0.6, 0.9}) {
    size_t at = entities + size_t(double(bytes.size() - entities) * f);
    cases.push_back({"cut at " + std::to_string(at), bytes.substr(0, at)});
    std::string garbled = bytes;
    garbled.replace(at, 0, "\n  10\nnot a number\n");
    cases.push_back({"garbage at " + std::to_string(at), garbled});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbAuditInfo audit;
    OdDbDatabasePtr db = recoverBytes(c.bytes, audit);
    EXPECT_GT(audit.numErrors(), 0);
    EXPECT_TRUE(db->getModelSpaceId().isValid());
    std::map<std::string, std::string> got = entityLines(*db);
    EXPECT_FALSE(got.empty());
    // Whatever was read equals the undamaged read (the last entities before the fault may be
    // cut off; nothing read may differ).
    for (const auto& [h, line] : got) {
      if (want.count(h) && h != got.rbegin()->first) {
        EXPECT_EQ(line, want[h]);
      }
    }
  }
}

TEST(RecoverDxf, BinaryFileCutShort) {
  std::string bytes = readBytes("../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf");
  ASSERT_FALSE(bytes.empty());
  std::map<std::string, std::string> want = entityLines(*readBytesNormally(bytes));
  OdDbAuditInfo audit;
  OdDbDatabasePtr db = recoverBytes(bytes.substr(0, bytes.size() * 3 / 4), audit);
  EXPECT_GT(audit.numErrors(), 0);
  std::map<std::string, std::string> got = entityLines(*db);
  EXPECT_FALSE(got.empty());
  for (const auto& [h, line] : got) {
    if (want.count(h) && h != got.rbegin()->first) {
      EXPECT_EQ(line, want[h]);
    }
  }
}

TEST(RecoverDxf, AnUndamagedFileReadsAsUsual) {
  std::string bytes = readBytes("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf");
  ASSERT_FALSE(bytes.empty());
  OdDbAuditInfo audit;
  EXPECT_EQ(entityLines(*recoverBytes(bytes, audit)), entityLines(*readBytesNormally(bytes)));
}

TEST(RecoverDxf, NothingReadableIsAnError) {
  OdDbAuditInfo audit;
  EXPECT_THROW(recoverBytes("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n", audit), OdError);
}

}  // namespace
