// The host-services objects on the kit's bases: the standard search beside the drawing, the
// registered font services, repository mode, the progress meter, the DGN services and the
// audit information of a recovery.
#include <gtest/gtest.h>

#include <string>

#include "AuditInfo.h"
#include "DgnServices.h"
#include "HostServices.h"
#include "Log.h"
#include "OdDbFontServices.h"
#include "RasterUtils.h"
#include "TempDir.h"

namespace {

// Runs a MyServices object against a temporary tree. Its search lists are new for each test, but
// g_RepoMode, verbose mode and gDebug are process-wide and would leak into later tests without the
// resets.
struct Services : ::testing::Test {
  TempDir tmp;
  OdStaticRxObject<MyServices> services;

  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    g_RepoMode = false;
    setVerboseMode(false);
    gDebug = false;
  }
  void TearDown() override {
    g_RepoMode = false;
    setVerboseMode(false);
    gDebug = false;
  }
  static OdString wide(const std::string& utf8) { return OdString(utf8); }
};

TEST_F(Services, ExternalReferenceBesideTheDrawingIsFoundByTheStandardSearch) {
  tmp.write("job/plan.dwg");
  std::string xref = tmp.write("job/column.dwg");
  OdDbDatabasePtr db = services.createDatabase(true);
  // The drawing's file name gives the standard search the directory to look in. "column.dwg" has
  // no directory of its own and is found only because the database is passed along.
  db->setFilename(wide(tmp.path("job/plan.dwg")));
  OdString found = services.findFile(OdString(L"column.dwg"), db.get());
  EXPECT_EQ(found.toUtf8(), xref);
  // Without the drawing only the search lists remain, and they are empty.
  EXPECT_TRUE(services.findFile(OdString(L"column.dwg")).isEmpty());
}

// The same stored path is searched twice. Outside repository mode the existing file in old/ wins;
// with the mode on, that directory is ignored and the copy in repo/ is returned.
TEST_F(Services, RepositoryModeSkipsTheStoredDirectory) {
  std::string stored = tmp.write("old/site.dwg");
  std::string current = tmp.write("repo/site.dwg");
  services.setMyXrefPath(wide(tmp.path("repo")));
  EXPECT_EQ(services.findFile(wide(stored)).toUtf8(), stored);

  setVerboseMode(true);
  testing::internal::CaptureStdout();
  services.setRepoMode(true);
  std::string trace = testing::internal::GetCapturedStdout();
  setVerboseMode(false);
  EXPECT_EQ(trace, "REPO Mode: 1\n");
  EXPECT_TRUE(services.getRepoMode());
  EXPECT_EQ(services.findFile(wide(stored)).toUtf8(), current);
}

// Gives a fixed answer and records the font name and host it was called with, so a test can check
// both the result and the request.
struct FakeFontServices : OdDbFontServices {
  OdString answer;
  OdString asked;
  OdDbHostAppServices* askedBy = nullptr;
  OdString getFontFilePath(const OdString& fontName, OdDbHostAppServices* host) override {
    asked = fontName;
    askedBy = host;
    return answer;
  }
};

TEST_F(Services, RegisteredFontServicesAnswerWhatTheStandardSearchMisses) {
  OdSmartPtr<FakeFontServices> fonts(new FakeFontServices);
  fonts->answer = wide(tmp.write("system/Fancy.ttf"));
  // The registry is process-wide, so the entry has to be removed again at the end; later searches
  // would otherwise still reach this fake.
  odrxServiceRegistry()->putAt(kOdDbFontServicesName, OdRxObjectPtr(fonts.get()));

  EXPECT_EQ(services.findFile(OdString(L"Fancy"), nullptr, OdDbHostAppServices::kTrueTypeFontFile), fonts->answer);
  EXPECT_EQ(fonts->asked.toUtf8(), "Fancy");
  EXPECT_EQ(fonts->askedBy, static_cast<OdDbHostAppServices*>(&services));

  // An answer that cannot be read is no answer.
  fonts->answer = wide(tmp.path("system/Gone.ttf"));
  // The answered path was never written. The search checks that the file can be read before
  // accepting it and otherwise reports nothing found.
  EXPECT_TRUE(services.findFile(OdString(L"Gone"), nullptr, OdDbHostAppServices::kTrueTypeFontFile).isEmpty());
  odrxServiceRegistry()->remove(kOdDbFontServicesName);
}

// The hint supplies the missing extension, .shx or .ttf. The Windows directory in the second name
// is dropped, and only "Liberation" is looked for in the font directory.
TEST_F(Services, FontHintsFindShapeAndTrueTypeFilesInTheFontDirectories) {
  std::string fonts = tmp.mkdir("fonts");
  tmp.write("fonts/romans.shx");
  tmp.write("fonts/Liberation.ttf");
  services.setFontPath(wide(tmp.path("fonts")));
  EXPECT_EQ(services.findFile(OdString(L"romans"), nullptr, OdDbHostAppServices::kCompiledShapeFile).toUtf8(),
            fonts + "romans.shx");
  EXPECT_EQ(services.findFile(OdString(L"C:\\Windows\\Fonts\\Liberation"), nullptr,
                              OdDbHostAppServices::kTrueTypeFontFile).toUtf8(),
            fonts + "Liberation.ttf");
}

TEST_F(Services, InitXrefPathSearchesTheWorkingDirectoryItself) {
  std::string work = tmp.mkdir("work");
  std::string image = tmp.write("work/logo.png");
  // The working directory is passed without a trailing separator and must not be cut back to its
  // parent. The input name has no directory and so adds nothing to search.
  services.initXrefPath(wide(tmp.path("work")), OdString(L"plan.dwg"), OdString());
  EXPECT_EQ(services.findFile(OdString(L"/lost/logo.png")).toUtf8(), image);
}

TEST_F(Services, ProgressMeterPrintsTheStartLineUntilSwitchedOff) {
  testing::internal::CaptureStdout();
  services.start(OdString(L"Loading"));
  // Switching output off affects calls made afterwards, so this has to stand between the two
  // starts. Only the first start line is expected.
  services.disableOutput(true);
  services.start(OdString(L"Quiet"));
  services.meterProgress();
  services.stop();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "------- Started Loading\n");
}

// The stored directory in "C:\proj\base" is dropped, and .dgn is appended to find base.dgn in the
// reference list. A name that exists as given is returned unchanged.
TEST_F(Services, DgnServicesLocateThroughTheKitThenTheirLists) {
  OdStaticRxObject<MyDgnServices> dgn;
  std::string reference = tmp.write("refs/base.dgn");
  dgn.setMyXrefPath(wide(tmp.path("refs")));
  EXPECT_EQ(dgn.findFile(OdString(L"C:\\proj\\base")).toUtf8(), reference);
  EXPECT_EQ(dgn.findFile(wide(reference)).toUtf8(), reference);
  EXPECT_TRUE(dgn.findFile(OdString(L"paint.mat")).isEmpty());

  // Switched on only now, after the searches above, so the captured text holds just the lines of
  // the two calls below.
  gDebug = true;
  testing::internal::CaptureStdout();
  dgn.setInputPath(wide(tmp.dir()));
  dgn.locateFile(wide(reference), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DGN Services: setInputPath\nDGN Services: locateFile - " + reference + "\n");
  EXPECT_EQ(dgn.inputPath().toUtf8(), tmp.dir());
}

// The return code tells how far the conversion came. Without the hook the bare name cannot be
// found and gives 1; with it the file is found but its text is no image, which gives 2.
TEST_F(Services, RasterHelpersFindImagesThroughTheGlobalServices) {
  std::string refs = tmp.mkdir("refs");
  tmp.write("refs/scan.png", "not an image");
  std::string output = tmp.path("out.png");
  setRasterFindFileHook(nullptr);
  EXPECT_EQ(ConvertToPNG("scan.png", output, 50), 1);  // not found
  installRasterFindFileHook();
  g_Services.setMyXrefPath(wide(refs));
  EXPECT_EQ(ConvertToPNG("scan.png", output, 50), 2);  // found in the xref directory, not an image
  // g_Services and the hook outlive this test, so both are put back to empty for the tests that
  // follow.
  g_Services.setMyXrefPath(OdString());
  setRasterFindFileHook(nullptr);
}

TEST(AuditInfo, RecordsMessagesSilentlyAndKnowsItsHost) {
  CAppAuditInfo info;
  EXPECT_EQ(info.hostServices(), nullptr);
  info.setHostServices(&g_Services);
  EXPECT_EQ(info.hostServices(), static_cast<OdDbHostAppServices*>(&g_Services));
  info.setFixErrors(true);
  EXPECT_TRUE(info.fixErrors());

  testing::internal::CaptureStdout();
  info.printError(OdString(L"AcDbLine(1F)"), OdString(L"layer"), OdString(L"missing"), OdString(L"0"));
  info.printInfo(OdString(L"rebuilt"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The record still holds the values given to printError although printInfo was called after it,
  // so an information message does not replace the last error.
  EXPECT_EQ(info.getLastInfo().name.toUtf8(), "AcDbLine(1F)");
  EXPECT_EQ(info.getLastInfo().defaultValue.toUtf8(), "0");
}

}  // namespace
