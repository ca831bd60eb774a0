// The DXF reader on several threads: the same model, and the same faults at the same lines, as
// when it reads on one. Small chunks make even small files split into many pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DxfRecords.h"
#include "OdDbDump.h"
#include "OdDbModel.h"
#include "OdDxfCodec.h"
#include "TestFiles.h"
#include "OdError.h"

namespace {

namespace fs = std::filesystem;

// The dump of the model, or "error: <description>" when the read fails; the audit's notes too.
std::string readWith(const std::string& dxf, unsigned threads, std::size_t chunkBytes, bool audit = false) {
  OdDbDatabase db;
  OdDbAuditInfo info;
  OdDbReadOptions options;
  options.threads = threads;
  options.chunkBytes = chunkBytes;
  if (audit) options.auditInfo = &info;
  try {
    odDxfReadDatabase(db, dxf, options);
  } catch (const OdError& e) {
    return "error: " + e.description().toUtf8();
  }
  std::ostringstream out;
  odDbDump(db, out);
  if (audit) out << "audit: " << info.numErrors() << " found, " << info.numFixes() << " fixed\n";
  return out.str();
}

// A drawing of `count` lines on a few layers, one of them missing from the table.
std::string manyLines(int count) {
  std::string body;
  for (int i = 0; i < count; ++i) {
    body += "  0\nLINE\n  5\n" + std::to_string(100 + i) + "\n  8\n" + (i % 7 == 3 ? "UNLISTED" : i % 2 ? "A" : "0") +
            "\n 10\n" + std::to_string(i) + ".5\n 20\n" + std::to_string(i * 2) + "\n 30\n0\n 11\n" +
            std::to_string(i + 1) + "\n 21\n-" + std::to_string(i) + ".25\n 31\n0\n";
  }
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n"
         "  0\nLAYER\n  2\nA\n 70\n0\n 62\n1\n  0\nENDTAB\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
}

// The text of line `n` (1-based) of `s` replaced by `with`.
std::string replaceLine(std::string s, int n, const std::string& with) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = s.find('\n', start) + 1;
  std::size_t end = s.find('\n', start);
  return s.replace(start, end - start, with);
}

int lineOf(const std::string& s, const std::string& text, int nth = 1) {
  std::istringstream in(s);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line == text && --nth == 0) return n;
  return -1;
}

}  // namespace

TEST(DxfThreads, CorpusDrawingsReadTheSameOnOneThreadAndOnMany) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator("../shared/corpus/dxf")) {
    if (entry.path().extension() != ".dxf") continue;
    std::string bytes = readFileBytes(entry.path());
    if (bytes.rfind("AutoCAD Binary DXF", 0) == 0) continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    std::string one = readWith(bytes, 1, 0);
    ASSERT_EQ(one.rfind("error:", 0), std::string::npos) << one;
    for (std::size_t chunk : {std::size_t(700), std::size_t(64) << 10}) EXPECT_EQ(readWith(bytes, 4, chunk), one) << chunk;
  }
  EXPECT_GE(files, 20);
}

TEST(DxfThreads, RecordsRunAheadInManyChunksAndComeInFileOrder) {
  const std::string dxf = manyLines(500);
  dxf::ParallelRecords ahead(dxf, 0, 3, 400);
  EXPECT_GT(ahead.chunkCount(), 50u);
  dxf::Tokenizer one(dxf);
  dxf::Group head, next;
  ASSERT_TRUE(one.next(head));
  std::vector<dxf::Group> body;
  dxf::Record r;
  int records = 0;
  bool more = true, last = false;
  while (more) {
    body.clear();
    more = dxf::readRecordBody(one, body, 0, next);
    ASSERT_TRUE(ahead.next(r, last)) << "record " << records;
    ASSERT_EQ(r.type, dxf::recordType(head));
    ASSERT_EQ(r.head.line, head.line);
    ASSERT_EQ(r.head.offset, head.offset);
    ASSERT_EQ(r.groups.size(), body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      ASSERT_EQ(r.groups[i].code, body[i].code);
      ASSERT_EQ(r.groups[i].line, body[i].line);
      ASSERT_EQ(r.groups[i].raw, body[i].raw);
    }
    ASSERT_EQ(last, !more);
    head = next;
    ++records;
  }
  EXPECT_EQ(records, 500 + 11);  // the sections, the table and its two layers
}

TEST(DxfThreads, RepairsAreTheSameOnManyThreads) {
  // A layer the table lacks is made once, by the first entity that names it, in file order.
  std::string dxf = manyLines(400);
  std::string one = readWith(dxf, 1, 0, true);
  EXPECT_NE(one.find("\"UNLISTED\""), std::string::npos);
  EXPECT_EQ(readWith(dxf, 8, 300, true), one);
}

TEST(DxfThreads, FaultsSayTheSameLineOnManyThreads) {
  const std::string good = manyLines(300);
  struct Case {
    const char* what;
    std::string dxf;
    const char* mustContain;
  };
  std::vector<Case> cases;
  // Faults at every place around the record starts where the chunks may begin.
  for (int k = 150; k < 156; ++k) {
    int at = lineOf(good, "LINE", k + 2);  // the header and the table come first
    cases.push_back({"number expected just after a record start", replaceLine(good, at + 6, "x1"), "needs a number"});
    cases.push_back({"not a group code at a record start", replaceLine(good, at - 1, "zero"), "is not a group code"});
    cases.push_back({"code out of range just before a record start", replaceLine(good, at - 3, "99999"), "out of range"});
    // A value "0" before a line that looks like a record type: a chunk may be guessed to start
    // there, and the record before it must not be trusted to end there.
    cases.push_back({"record start faked by a value", replaceLine(replaceLine(good, at + 4, "0"), at + 5, "FAKE"), "is not a group code"});
  }
  cases.push_back({"the file ends after a group code", good.substr(0, good.rfind(" 31\n") + 4), "ends after group code 31"});
  cases.push_back({"no ENDSEC", good.substr(0, good.find("  0\nENDSEC\n  0\nEOF")), "ends inside section ENTITIES"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string one = readWith(c.dxf, 1, 0);
    ASSERT_NE(one.find(c.mustContain), std::string::npos) << one;
    ASSERT_NE(one.find("line "), std::string::npos) << one;
    for (std::size_t chunk : {std::size_t(200), std::size_t(333), std::size_t(1000)}) EXPECT_EQ(readWith(c.dxf, 4, chunk), one) << chunk;
  }
}

TEST(DxfThreads, FaultsAfterTheEofRecordAreNotReported) {
  // A tokenizer that runs ahead meets the fault; the reader stops at EOF all the same.
  std::string dxf = manyLines(200) + "  0\nLINE\n 10\nabc\n";
  std::string one = readWith(dxf, 1, 0);
  ASSERT_EQ(one.rfind("error:", 0), std::string::npos) << one;
  EXPECT_EQ(readWith(dxf, 4, 256), one);
}
