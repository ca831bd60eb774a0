// Globals that the program entry owns; the vectorizer tests run without it. The program
// directory is a private temporary directory, so that the translator's unmapped-font report
// never lands in the project.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "JobTables.h"

namespace {
std::string makeProgramDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qx_vectorize_prog_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return "/nonexistent-qx-program-directory/";
  return pattern + "/";
}

struct RemoveAtExit {
  std::string dir;
  ~RemoveAtExit() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

std::string g_ProgramDirectory = makeProgramDirectory();
static RemoveAtExit g_RemoveProgramDirectory{g_ProgramDirectory};

std::string g_VersionText;
OdArray<OdString> g_AttributeKeys;
OdArray<OdString> g_TextOnlyBlockNames;
unsigned char g_ImportedFromDgn = 0;
unsigned char g_ImportedFromDwf = 0;
unsigned char g_ImportedFromPdf = 0;

// The output drivers' page tables (the program links them with the drivers).
#include "OutputTables.h"
unsigned char g_InModelSpace = 0;
std::vector<double> g_LayoutScales;

// The job's values that the vectorizer reads (the program entry defines them).
#include "JobGlobals.h"
#include "OdDbSymbolTable.h"

OdDbDatabasePtr g_Database;
unsigned char g_StrokeAllShx = 0;
unsigned char g_KeepDgnText = 0;
unsigned char g_HasRoomLayers = 0;
int32_t g_QuantizationMethod = 1;
OdArray<OdString> g_AttributeNames;
std::vector<std::string> g_IgnoredBlockNames;
std::map<OdString, OdString> g_AnonymousBlockNames;

OdString GetMappedBlockName(const OdDbBlockTableRecord* record) {
  if (!record) return OdString();
  const OdString name = record->getName();
  if (name.getLength() > 0 && name.getAt(0) == L'*') {
    const auto it = g_AnonymousBlockNames.find(name);
    if (it != g_AnonymousBlockNames.end()) return it->second;
  }
  return name;
}

// Critical errors of the tests go to their private directory, never into the source tree (the
// fuzz target, which has no test environment, sets it itself).
#ifndef QX_NO_TEST_ENVIRONMENT
#include <gtest/gtest.h>

#include "CriticalLog.h"

namespace {
struct CriticalLogInTestDirectory : testing::Environment {
  void SetUp() override { setCriticalErrorLogDirectory(OdString((g_ProgramDirectory + "/out.svg").c_str())); }
};
testing::Environment* const g_CriticalLogEnvironment =
    testing::AddGlobalTestEnvironment(new CriticalLogInTestDirectory);
}  // namespace
#endif
