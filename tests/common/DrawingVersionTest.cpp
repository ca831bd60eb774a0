/*
 * Tests how the release of a drawing is read from a DWG or DXF file. readDrawingVersion returns
 * the release as a number or a negative code, and passes the version text back through its second
 * argument; getAutoCADVersion is checked for the same numbers from an OdString path. A table of
 * expected results covers the corpus, and small files written on the spot cover damaged, binary
 * and header-less input. The paths of table and corpus are relative, so the tests have to run from
 * the project root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "DrawingVersion.h"
#include "TestSupport.h"

namespace {

// The result is a release such as 2010 or 11, or a negative code for a file that gives none.
struct Expected {
  std::string path;
  int result;
};

std::vector<Expected> expectedTable() {
  std::vector<Expected> rows;
  std::ifstream in("tests/common/drawing_versions.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Expected row;
    // The path ends at a tab, not at a space, so a file name may contain spaces. A missing table
    // gives no rows, which the caller asserts against.
    std::getline(fields, row.path, '\t');
    fields >> row.result;
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawingVersion, EveryCorpusDrawingAgainstTheTable) {
  LogStateGuard guard;
  auto rows = expectedTable();
  ASSERT_FALSE(rows.empty()) << "tests/common/drawing_versions.txt not found (run from the project root)";
  std::set<std::string> listed;
  for (const Expected& row : rows) {
    listed.insert(row.path);
    std::string version;
    std::string out = captureStdout([&] { EXPECT_EQ(readDrawingVersion(row.path, version), row.result) << row.path; });
    EXPECT_EQ(getAutoCADVersion(OdString(row.path)), row.result) << row.path;
    // Only a file refused with -999 has a fixed message to compare. For the other results the
    // output is not checked.
    if (row.result == -999) {
      EXPECT_EQ(out, "Input File is not a DWG File: " + row.path + "\n");
    }
  }
  // A drawing added to the corpus needs its row.
  for (const char* folder : {"../shared/corpus/dwg", "../shared/corpus/dxf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".dwg" && ext != ".dxf") continue;
      // The path is put together from the folder text and the name, because it is compared as text
      // with the table's first column. The same file spelled another way would count as missing.
      std::string path = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(listed.count(path)) << path << " has no row in drawing_versions.txt";
    }
  }
}

TEST(DrawingVersion, BadInputs) {
  LogStateGuard guard;
  TempDir dir;
  std::string text = dir.write("x.dwg", "hello");
  std::string v1040 = dir.write("v.dwg", std::string("AC1040") + std::string(100, '\0'));
  std::string tiny = dir.write("t.dwg", "AC1");
  std::string dwf = dir.write("d.dwf", "AC1032");
  std::string version;

  std::string out = captureStdout([&] { EXPECT_EQ(readDrawingVersion(text, version), -999); });
  EXPECT_EQ(out, "Input File is not a DWG File: " + text + "\n");
  out = captureStdout([&] { EXPECT_EQ(readDrawingVersion(v1040, version), -999); });
  EXPECT_EQ(out, "Unsupported AutoCAD Version: AC1040\n");
  // The version text is filled in even when the release is refused, so a caller can name it.
  EXPECT_EQ(version, "AC1040");
  captureStdout([&] { EXPECT_EQ(readDrawingVersion(tiny, version), -999); });
  // The content is a valid DWG version, but the extension is neither .dwg nor .dxf and that
  // decides: -2, not 2018.
  EXPECT_EQ(readDrawingVersion(dwf, version), -2);
  // A file that can't be opened is silent by default. The same call prints the system's reason
  // once gVerbose is set, as the lines below show.
  out = captureStdout([&] { EXPECT_EQ(readDrawingVersion("/no/such/a.dwg", version), -10); });
  EXPECT_EQ(out, "");
  gVerbose = true;
  out = captureStdout([&] { EXPECT_EQ(readDrawingVersion("/no/such/a.dwg", version), -10); });
  EXPECT_EQ(out, "Error: No such file or directory\nUnable to open file\n");
}

TEST(DrawingVersion, ExtensionAndHeaderVariableIgnoreCase) {
  LogStateGuard guard;
  TempDir dir;
  std::string dwg = dir.write("UP.DWG", "AC1032 rest");
  // The variable and its value are in lower case, and the version still comes back as AC1027 in
  // capitals. The lines end in CR LF, so the CR must not stay part of a value.
  std::string dxf = dir.write("lower.dxf", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$acadver\r\n  1\r\nac1027\r\n");
  gVerbose = true;
  std::string version;
  std::string out = captureStdout([&] { EXPECT_EQ(readDrawingVersion(dwg, version), 2018); });
  EXPECT_EQ(out, "AutoCAD 2018/2019/2020/2021/2022/2023\n");
  out = captureStdout([&] { EXPECT_EQ(readDrawingVersion(dxf, version), 2013); });
  EXPECT_EQ(out, "AutoCAD 2013/2014/2015/2016/2017\n");
  EXPECT_EQ(version, "AC1027");
}

TEST(DrawingVersion, AccentedAndEscapedPaths) {
  LogStateGuard guard;
  TempDir dir;
  dir.write("Caf\xC3\xA9.dwg", "AC1015");
  EXPECT_EQ(getAutoCADVersion(OdString(dir.path()) + OdString(L"/Caf\u00E9.dwg")), 2000);
  // The doubled backslash makes this a literal six-character escape, not the letter itself. Both
  // spellings have to reach the file that was written under its UTF-8 name.
  EXPECT_EQ(getAutoCADVersion(OdString(dir.path()) + OdString(L"/Caf\\u00E9.dwg")), 2000);
}

TEST(DrawingVersion, BinaryDxfGroupStreams) {
  LogStateGuard guard;
  TempDir dir;
  // The sentinel ends in a NUL that belongs to it: 18 letters and spaces, CR, LF, 0x1A and NUL
  // make 22 bytes. The explicit length keeps that NUL, here and in the pieces below.
  const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  // Two-byte group codes; a number variable before $ACADVER must be stepped over.
  std::string wide = sentinel + std::string("\0\0SECTION\0\2\0HEADER\0", 19) + std::string("\x09\0$X\0\x46\0", 6) +
                     std::string(3, '\0') + std::string("\x09\0$ACADVER\0\1\0AC1024\0", 20);
  // One-byte group codes (before R14).
  std::string narrow = sentinel + std::string("\0SECTION\0\2HEADER\0\x09$ACADVER\0\1AC1009\0", 35);
  // The header ends without the variable: read as a file of the release that may lack it.
  std::string none = sentinel + std::string("\0\0SECTION\0\2\0HEADER\0\0\0ENDSEC\0", 28);
  // Cut in the middle of a string.
  std::string cut = sentinel + std::string("\0\0SECTION\0\2\0HEAD", 16);
  std::string version;
  // The value of $X has group code 70 (0x46), a two-byte number without a closing NUL. Skipping it
  // as a string, or by another width, would lose the start of the next group and with it $ACADVER.
  EXPECT_EQ(readDrawingVersion(dir.write("w.dxf", wide), version), 2010);
  EXPECT_EQ(readDrawingVersion(dir.write("n.dxf", narrow), version), 11);
  EXPECT_EQ(readDrawingVersion(dir.write("none.dxf", none), version), 11);
  // The string "HEAD" has no closing NUL before the end of the file. That is damage and is
  // refused, unlike the complete header without $ACADVER above.
  captureStdout([&] { EXPECT_EQ(readDrawingVersion(dir.write("cut.dxf", cut), version), -999); });
}

// Programs that write only the entities write no header: such a file is a DXF of release 11/12
// (it was refused as "not a DWG file"). A text that is not a DXF is still refused.
TEST(DrawingVersion, DxfWithoutHeader) {
  LogStateGuard guard;
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    int result;
  } cases[] = {
      {"entities.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n", 11},
      {"crlf.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n", 11},
      {"comment.dxf", "999\nwritten by hand\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", 11},
      {"noendsec.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n", 11},
      {"header.dxf", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n", 2000},
      {"prose.dxf", "ENDSEC is a word\nof this text\n", -999},
      {"empty.dxf", "", -999},
  };
  // Neither a leading comment (group 999) nor a missing ENDSEC stops a file from counting as
  // release 11. The word ENDSEC in running text is not enough, and a header that is present still
  // decides, as AC1015 gives 2000.
  for (const Case& c : cases) {
    std::string version;
    captureStdout([&] { EXPECT_EQ(readDrawingVersion(dir.write(c.name, c.text), version), c.result) << c.name; });
  }
}

}  // namespace
