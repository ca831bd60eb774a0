// Real drawings of the corpus through the program: every DWG from R13 on becomes a DXF that the
// kit and python3-ezdxf read back; older DWGs end with their version or read messages.
#include <algorithm>
#include <cstdlib>
#include <dirent.h>

#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

namespace {

const std::string kCorpus = std::string(QX_ROOT) + "/../shared/corpus/dwg";

std::string versionOf(const std::string& path) { return readWholeFile(path).substr(0, 6); }

std::vector<std::string> corpusDrawings()
{
  std::vector<std::string> names;
  if (DIR* dir = opendir(kCorpus.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dwg") == 0)
        names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// R13 (AC1012) and later.
bool isModern(const std::string& version) { return version.rfind("AC10", 0) == 0 && version >= "AC1012"; }

// Whether the kit reads the file itself; the reason when it does not.
bool kitReads(const std::string& path, std::string& reason)
{
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  try {
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(path));
    return !db.isNull();
  } catch (const OdError& error) {
    reason = error.description().toUtf8();
  }
  return false;
}

class CorpusDrawing : public testing::TestWithParam<std::string> {};

TEST_P(CorpusDrawing, ConvertsToDxfOrEndsWithItsMessages)
{
  TempDir dir;
  const std::string input = kCorpus + "/" + GetParam();
  const std::string version = versionOf(input);
  const RunResult run = runQx({input, "out.svg", "-F=DXF", "-Q"}, dir.path);

  if (!isModern(version)) {
    // Older files: a version the program does not know, or a drawing the reader refuses.
    EXPECT_TRUE(run.exitStatus == 25 || run.exitStatus == 12) << run.out;  // -999 or -1012
    if (run.exitStatus == 25)
      EXPECT_TRUE(hasLineStartingWith(run, "Input File is not a DWG File: ") ||
                  hasLineStartingWith(run, "Unsupported AutoCAD Version: ")) << run.out;
    else
      EXPECT_TRUE(hasLine(run, "Error reading DWG file: " + input)) << run.out;
    EXPECT_FALSE(exists(dir.path + "/out.dxf"));
    EXPECT_EQ(version, versionOf(input));
    return;
  }

  std::string reason;
  if (!kitReads(input, reason)) {
    EXPECT_TRUE(hasLine(run, "Error reading DWG file: " + input)) << run.out;
    EXPECT_TRUE(hasLine(run, "Error reading input file. Check that it exists.: " + input)) << run.out;
    GTEST_SKIP() << "the kit's DWG reader does not read " << version << " files yet (" << reason << ")";
  }
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  const std::string output = dir.path + "/out.dxf";
  ASSERT_TRUE(exists(output)) << run.out;
  EXPECT_NE(readWholeFile(output).find("$ACADVER\n  1\n" + version + "\n"), std::string::npos);

  // Reading the written file back, by the kit and by ezdxf, tests the kit's DXF writer on models
  // that came from DWG.
  std::vector<std::string> problems;
  std::string kitReason;
  if (!kitReads(output, kitReason))
    problems.push_back("the kit: " + kitReason);
  const RunResult check = runEzdxf(
      "d = ezdxf.readfile(sys.argv[1])\n"
      "print(d.dxfversion, sum(1 for l in d.layers if l.dxf.name == 'brvExtraLayerDoNotConvert'))",
      output);
  if (check.exitStatus != 0) {
    const std::vector<std::string> lines = check.lines();
    problems.push_back("ezdxf: " + (lines.empty() ? std::string("no output") : lines.back()));
  } else {
    // ezdxf upgrades R13 and R14 files to R2000 on reading.
    const std::string expected = version < "AC1015" ? std::string("AC1015") : version;
    EXPECT_EQ(check.out, expected + " 1\n") << check.out;
  }
  if (!problems.empty()) {
    std::string text;
    for (const std::string& problem : problems)
      text += (text.empty() ? "" : "; ") + problem;
    FAIL() << "written DXF not read back: " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusDrawing, testing::ValuesIn(corpusDrawings()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

// Every corpus drawing, DWG and DXF, by its path below the corpus folder.
std::vector<std::string> allCorpusDrawings()
{
  const std::string root = std::string(QX_ROOT) + "/../shared/corpus/";
  std::vector<std::string> paths;
  for (const char* kind : {"dwg", "dxf"}) {
    if (DIR* dir = opendir((root + kind).c_str())) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, std::string(".") + kind) == 0)
          paths.push_back(std::string(kind) + "/" + name);
      }
      closedir(dir);
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The drawing files a run left in its directory: pages, compressed pages and drawings.
std::vector<std::string> writtenOutputs(const std::string& directory)
{
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      for (const char* ending : {".svg", ".svgz", ".dxf", ".dwg"}) {
        const std::string e = ending;
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
          names.push_back(name);
      }
    }
    closedir(dir);
  }
  return names;
}

class CorpusBatch : public testing::TestWithParam<std::string> {};

// The batch a user runs: each drawing in every output this build writes. The exit status is 0
// exactly where a file was written, and a failure status wherever none was.
TEST_P(CorpusBatch, ExitsWithZeroExactlyWhereAFileWasWritten)
{
  const std::string input = std::string(QX_ROOT) + "/../shared/corpus/" + GetParam();
  ASSERT_TRUE(exists(input)) << input;
  for (const char* format : {"-F=SVG", "-F=SVGZ", "-F=DXF"}) {
    TempDir dir;
    const RunResult run = runQx({input, "out.svg", format, "-Q"}, dir.path);
    const std::vector<std::string> written = writtenOutputs(dir.path);
    if (run.exitStatus == 0)
      EXPECT_FALSE(written.empty()) << format << ": exit 0 but no file\n" << run.out;
    else
      EXPECT_TRUE(written.empty()) << format << ": exit " << run.exitStatus << " but " << written.front() << "\n"
                                   << run.out;
    EXPECT_NE(run.exitStatus, -1) << format << ": ended by a signal\n" << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusBatch, testing::ValuesIn(allCorpusDrawings()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

TEST(CorpusDxf, DxfInputWithDxfOutputIsRefused)
{
  TempDir dir;
  const RunResult run =
      runQx({std::string(QX_ROOT) + "/../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf", "out.svg", "-F=DXF"},
            dir.path);
  EXPECT_EQ(run.exitStatus, 22) << run.out;  // -1002
  EXPECT_TRUE(hasLine(run, "Input and Output Formats must differ")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.dxf"));
}

}  // namespace
