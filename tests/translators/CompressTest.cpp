/*
 * Checks CompressFile on real files by unpacking its output with zlib and reading the line it
 * prints. A TempDir holds the files of one test, and CaptureStdout collects the printed text until
 * Finish returns it. Success gives 0 and one summary line; failure gives another value, no summary
 * and no output file.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qx_compress_XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  // Runs on an early return from a failed ASSERT as well, so the directory does not stay behind.
  ~TempDir() { fs::remove_all(path); }
};

std::string gunzip(const fs::path& file) {
  gzFile in = gzopen(file.c_str(), "rb");
  if (!in) return "<cannot open>";
  std::string out;
  char buf[4096];
  // gzread returns 0 at the end and a negative value on an error. Both end the loop, so a damaged
  // file shows up as missing text.
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  gzclose(in);
  return out;
}

void writeFile(const fs::path& file, const std::string& content) {
  // The temporary stream closes at the end of the statement, so the content is on disk before it
  // is compressed.
  std::ofstream(file, std::ios::binary) << content;
}
}  // namespace

TEST(CompressFile, OutputGunzipsToTheInputAndTheLineIsPrinted) {
  TempDir dir;
  std::string content;
  // 2000 lines of 24 bytes make 48000 bytes, far more than one 4096-byte read in gunzip.
  for (int i = 0; i < 2000; ++i) content += "<path d=\"M 1 2 L 3 4\"/>\n";
  writeFile(dir.path / "plan.svg", content);
  TRANS_BASE2 t;
  CaptureStdout out;
  int rc = t.CompressFile(OdString((dir.path / "plan.svg").string()), OdString((dir.path / "plan.svgz").string()));
  std::string printed = out.Finish();
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(gunzip(dir.path / "plan.svgz"), content);
  std::ifstream head(dir.path / "plan.svgz", std::ios::binary);
  // gzopen also reads plain files unchanged, so the round trip alone would accept an uncompressed
  // copy. These two bytes prove the gzip header.
  EXPECT_EQ(head.get(), 0x1f);
  EXPECT_EQ(head.get(), 0x8b);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(printed, m,
                                std::regex("^Read ([0-9]+) bytes, Wrote ([0-9]+) bytes, Compression factor "
                                           "([0-9]+\\.[0-9]{2})%\n$")))
      << printed;
  EXPECT_EQ(std::stol(m[1]), long(content.size()));
  EXPECT_EQ(std::stol(m[2]), long(fs::file_size(dir.path / "plan.svgz")));
  // The factor is the share saved: 48000 bytes packed into 480 would print 99.00.
  double factor = (1.0 - double(fs::file_size(dir.path / "plan.svgz")) / double(content.size())) * 100.0;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%4.2f", factor);
  EXPECT_EQ(m[3].str(), expected);
}

TEST(CompressFile, EmptyInputGivesAnEmptyGzipAndZeroFactor) {
  TempDir dir;
  writeFile(dir.path / "empty.svg", "");
  TRANS_BASE2 t;
  CaptureStdout out;
  EXPECT_EQ(t.CompressFile(OdString((dir.path / "empty.svg").string()), OdString((dir.path / "empty.svgz").string())), 0);
  std::string printed = out.Finish();
  EXPECT_TRUE(fs::exists(dir.path / "empty.svgz"));
  EXPECT_EQ(gunzip(dir.path / "empty.svgz"), "");
  // The written size is left open, since an empty gzip file still has a header and trailer. The
  // factor is 0.00, not the result of a division by zero.
  EXPECT_NE(printed.find("Read 0 bytes, Wrote "), std::string::npos);
  EXPECT_NE(printed.find("Compression factor 0.00%"), std::string::npos);
}

TEST(CompressFile, FailureLeavesNoOutputAndKeepsTheInput) {
  TempDir dir;
  writeFile(dir.path / "plan.svg", "<svg/>");
  TRANS_BASE2 t;
  CaptureStdout out;
  EXPECT_NE(t.CompressFile(OdString((dir.path / "plan.svg").string()),
                           OdString((dir.path / "missing" / "plan.svgz").string())), 0);
  // The first call fails on the output directory, this one on the input file.
  EXPECT_NE(t.CompressFile(OdString((dir.path / "nothere.svg").string()), OdString((dir.path / "x.svgz").string())), 0);
  std::string printed = out.Finish();
  EXPECT_FALSE(fs::exists(dir.path / "missing" / "plan.svgz"));
  EXPECT_FALSE(fs::exists(dir.path / "x.svgz"));
  EXPECT_TRUE(fs::exists(dir.path / "plan.svg"));
  EXPECT_EQ(printed.find("Compression factor"), std::string::npos);
}

TEST(CompressFile, FileSizeOfAMissingFileIsNegative) {
  // A missing file gives -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(TRANS_BASE2::GetFileSize("/nonexistent/qx/file"), -1);
}
