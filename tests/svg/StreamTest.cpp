// The memory file: the document reaches its file only on Close, gzip-compressed for ".svgz".
#include <zlib.h>

#include "SvgSupport.h"

namespace {
// gzread returns 0 at the end and a negative value on error, and both stop the loop. A file that
// cannot be opened gives an empty string. zlib also passes plain files through unchanged, so this
// alone does not prove compression.
std::string Gunzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  std::string out;
  char buffer[4096];
  int n;
  while (f && (n = gzread(f, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  if (f) gzclose(f);
  return out;
}
}  // namespace

using MemoryFileTest = SvgTest;

TEST_F(MemoryFileTest, CompressesOnlyNamesEndingInSvgz) {
  struct Case {
    const char* name;
    bool gzip;
  } cases[] = {{"a.svgz", true}, {"b.SVGZ", true}, {"c.SvGz", true}, {"d.svg", false}, {"e.svgz.bak", false}, {"f", false}};
  for (const Case& c : cases) {
    SMEMORYFILE file;
    ASSERT_EQ(file.Open(Path(c.name)), 0);
    file.Write("<?xml version=\"1.0\"?>\n<svg/>");
    EXPECT_EQ(file.Close(), 0) << c.name;
    const std::string raw = ReadFile(Path(c.name));
    ASSERT_GE(raw.size(), 2u) << c.name;
    // The casts matter where char is signed: 0x8b would otherwise be read as a negative number and
    // never match.
    const bool magic = static_cast<unsigned char>(raw[0]) == 0x1f && static_cast<unsigned char>(raw[1]) == 0x8b;
    EXPECT_EQ(magic, c.gzip) << c.name;
    EXPECT_EQ(c.gzip ? Gunzip(Path(c.name)) : raw, "<?xml version=\"1.0\"?>\n<svg/>") << c.name;
  }
}

// A Close while suspended reports success but leaves the file open with its text, so later writes
// are added to it.
TEST_F(MemoryFileTest, CloseWritesOnceAndSuspendHoldsTheFile) {
  SMEMORYFILE file;
  file.Open(Path("x.svg"));
  file.Write("one");
  file.Suspend();
  EXPECT_EQ(file.Close(), 0);
  EXPECT_FALSE(FileExists(Path("x.svg")));
  EXPECT_TRUE(file.IsOpen());
  file.Write(" two");
  file.Resume();
  file.Close();
  EXPECT_EQ(ReadFile(Path("x.svg")), "one two");
  // Removing the file makes a second write visible, because it would bring the file back.
  std::remove(Path("x.svg").c_str());
  file.Close();  // a second close does nothing
  EXPECT_FALSE(FileExists(Path("x.svg")));
}

// Text reaches the disk through Close alone; neither a new Open nor the end of the object's life
// saves it.
TEST_F(MemoryFileTest, ReopenDropsEarlierTextAndTheDestructorWritesNothing) {
  {
    SMEMORYFILE file;
    file.Open(Path("first.svg"));
    file.Write("lost");
    file.Open(Path("second.svg"));
    file.Write("kept");
    file.Close();
  }
  EXPECT_FALSE(FileExists(Path("first.svg")));
  EXPECT_EQ(ReadFile(Path("second.svg")), "kept");
  {
    SMEMORYFILE file;
    file.Open(Path("never.svg"));
    file.Write("text");
  }
  EXPECT_FALSE(FileExists(Path("never.svg")));
}

// A character outside ASCII becomes _u and four hex digits, so é turns into _u00E9.
TEST_F(MemoryFileTest, WideNamesEscapeCharactersOutsideAscii) {
  SMEMORYFILE file;
  file.Open(OdString((dir + "/caf\u00e9.svg").c_str()));
  file.Write("x");
  file.Close();
  EXPECT_TRUE(FileExists(Path("caf_u00E9.svg")));
}

// Both the plain and the compressed path must return 1, name the file on the console and end up
// closed.
TEST_F(MemoryFileTest, AFileThatCannotBeWrittenIsReported) {
  for (const char* name : {"missing/dir/x.svg", "missing/dir/x.svgz"}) {
    SMEMORYFILE file;
    EXPECT_EQ(file.Open(Path(name)), 0);  // the open does not touch the file system
    file.Write("text");
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.Close(), 1) << name;
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Output File Open Error: " + Path(name) + "\nFile May Be In Use By Another Program\n"),
              std::string::npos)
        << console;
    EXPECT_FALSE(file.IsOpen());
  }
}

// The echo puts the markers around the text, whose own line break comes before the closing one.
TEST_F(MemoryFileTest, GetTextEchoesTheDocument) {
  SMEMORYFILE file;
  file.Open(std::string());
  file.WriteLine("abc");
  testing::internal::CaptureStdout();
  EXPECT_EQ(file.GetText(), "abc\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "---- abc\n ----\n");
}
