/*
 * Draws images and checks the stored record, the flipped copy made when the corners are upside
 * down, and which files are deleted when a translator goes. Real PNG files in throwaway
 * directories let the tests compare pixels and bytes before and after. Deletion happens as the
 * translator is destroyed, so those tests put it in an inner block and look at the disk
 * afterwards. A file goes only if this run created it and it lies in a directory the run works in.
 */
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RunFiles.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {
// Owns a new directory for one test and removes it with its contents at the end. Declare it before
// the translator, so that the translator is destroyed first and can still reach its files.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a modifiable
    // string.
    std::string pattern = (fs::temp_directory_path() / "qx_images_XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// A 2 x 2 image whose top row is white and bottom row black.
void writeTwoRowPng(const fs::path& file) {
  FIBITMAP* bmp = FreeImage_Allocate(2, 2, 24);
  RGBQUAD white{255, 255, 255, 0}, black{0, 0, 0, 0};
  for (unsigned x = 0; x < 2; ++x) {
    FreeImage_SetPixelColor(bmp, x, 1, &white);  // FreeImage rows count from the bottom
    FreeImage_SetPixelColor(bmp, x, 0, &black);
  }
  FreeImage_Save(FIF_PNG, bmp, file.c_str(), 0);
  FreeImage_Unload(bmp);
}

int topRowRed(const fs::path& file) {
  FIBITMAP* bmp = FreeImage_Load(FIF_PNG, file.c_str(), 0);
  RGBQUAD c{};
  FreeImage_GetPixelColor(bmp, 0, 1, &c);
  FreeImage_Unload(bmp);
  return c.rgbRed;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(DrawImage, UpsideDownCornersFlipIntoANewFileOfThisRun) {
  TempDir dir;
  fs::path source = dir.path / "photo.png";
  writeTwoRowPng(source);
  std::string before = readAll(source);
  Prepared<> t;
  t.SetOutputFileName(OdString((dir.path / "plan.svg").string()));
  CaptureStdout out;
  // The first corner has the larger y (10 against 2), which marks the image as upside down. The
  // record gets the corners in order and the name of a flipped copy.
  t.DrawImage(source.string(), 2, 2, {}, 0, PointXY{0, 10}, PointXY{4, 2}, 0.5);
  out.Finish();
  const ImageRecord& im = onlyGroup(t).images.at(0);
  EXPECT_EQ(im.firstCorner.y, 2);
  EXPECT_EQ(im.secondCorner.y, 10);
  EXPECT_EQ(im.rotation, 0.5);
  EXPECT_EQ(im.imageType, kImagePng);
  EXPECT_DOUBLE_EQ(im.scale, 2.0);  // min(8 / 2, 4 / 2)
  EXPECT_EQ(im.flag, 1);
  ASSERT_NE(im.fileName, source.string());
  EXPECT_EQ(fs::path(im.fileName).parent_path(), dir.path);
  EXPECT_EQ(readAll(source), before);  // the drawing's image is untouched
  EXPECT_EQ(topRowRed(source), 255);
  // The source has white on top, so a black top row proves that the copy was turned over.
  EXPECT_EQ(topRowRed(im.fileName), 0);
  EXPECT_TRUE(isRunFile(im.fileName));
}

TEST(DrawImage, WithoutAnOutputTheFlippedCopyLivesInTheRunsDirectory) {
  TempDir dir;
  fs::path source = dir.path / "photo.png";
  writeTwoRowPng(source);
  // Declared outside the block because the name is needed after the translator, and the file with
  // it, has gone.
  std::string flipped;
  {
    Prepared<> t;
    CaptureStdout out;
    t.DrawImage(source.string(), 2, 2, {}, 0, PointXY{0, 10}, PointXY{4, 2}, 0);
    out.Finish();
    flipped = onlyGroup(t).images.at(0).fileName;
    EXPECT_EQ(fs::path(flipped).parent_path().string(), runTempDirectory(false));
    EXPECT_TRUE(t.AddTemporaryFile(flipped));
  }
  EXPECT_FALSE(fs::exists(flipped));
  EXPECT_TRUE(fs::exists(source));
}

TEST(DrawImage, CornersInOrderKeepTheFileAndExtentsSkipTheViewBox) {
  Prepared<> t;
  // The corners are already in order, so no copy is made and a file that does not exist is no
  // obstacle. The scale is min(10 / 100, 10 / 50) = 0.1.
  t.DrawImage("missing.jpg", 100, 50, {}, 1, PointXY{0, 0}, PointXY{10, 10}, 0);
  const ImageRecord& im = onlyGroup(t).images.at(0);
  EXPECT_EQ(im.fileName, "missing.jpg");
  EXPECT_EQ(im.flag, 1);
  EXPECT_DOUBLE_EQ(im.scale, 0.1);
  EXPECT_EQ(t.m_extentsBox.maxCorner.x, 10);
  double x0, y0, x1, y1;
  t.GetExtents(x0, y0, x1, y1);
  EXPECT_EQ(x1, 0);  // corners without clip points do not count for the view box
  // No pixels: no division by zero.
  t.DrawImage("empty.png", 0, 0, {}, 0, PointXY{0, 0}, PointXY{10, 10}, 0);
  EXPECT_EQ(onlyGroup(t).images.at(1).scale, 1.0);
}

TEST(TemporaryFiles, OnlyFilesThisRunCreatedAreDeleted) {
  TempDir dir;
  fs::path foreign = dir.path / "user.png";
  std::ofstream(foreign) << "x";
  fs::path ours;
  {
    TRANS_BASE2 t;
    t.SetOutputFileName(OdString((dir.path / "plan.svg").string()));
    std::string made;
    ASSERT_TRUE(createUniqueRunFile((dir.path / "plan__").string(), ".png", made));
    ours = made;
    EXPECT_TRUE(t.AddTemporaryFile(made));
    // The file exists but was not created through the run's own functions, so it is refused.
    EXPECT_FALSE(t.AddTemporaryFile(foreign.string()));
    // Even a name pushed on the list directly is not deleted when this run did not make it.
    t.m_temporaryFiles.push_back(foreign.string());
    t.m_temporaryFiles.push_back((dir.path / "missing.png").string());
  }
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(foreign));
}

TEST(TemporaryFiles, RunFilesOutsideTheRunsDirectoriesStay) {
  TempDir dir;
  TempDir elsewhere;
  std::string made;
  ASSERT_TRUE(createUniqueRunFile((elsewhere.path / "img").string(), ".png", made));
  {
    TRANS_BASE2 t;
    t.SetOutputFileName(OdString((dir.path / "plan.svg").string()));
    // The file was made by this run, but it lies neither beside the output nor in the run's
    // temporary directory, so it must survive.
    t.AddTemporaryFile(made);
  }
  EXPECT_TRUE(fs::exists(made));
  EXPECT_FALSE(createRunFile(made));  // an existing name is never taken over
}
