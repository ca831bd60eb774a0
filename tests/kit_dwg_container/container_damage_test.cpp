// Damaged copies of paged drawings: checksum and Reed-Solomon failures are noticed and reading
// goes on where the data allows; anything else is an OdError, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "ContainerTestFiles.h"
#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgFile.h"
#include "OdError.h"

namespace {

bool hasNotice(const std::vector<DwgNotice>& n, const std::string& part) {
  for (const DwgNotice& x : n)
    if (x.text.find(part) != std::string::npos) return true;
  return false;
}
std::string allNotices(const std::vector<DwgNotice>& n) {
  std::string s;
  for (const DwgNotice& x : n) s += x.text + "\n";
  return s;
}

const DwgSectionPage& firstPage(const DwgContainerMap& map, const char* name) {
  const DwgNamedSection* s = map.find(name);
  if (!s || s->pages.empty()) throw std::runtime_error(std::string("no pages in ") + name);
  return s->pages.front();
}

TEST(PagedContainerDamage, R2004PageChecksumMismatchIsNoticedAndReadingGoesOn) {
  auto bytes = readFileBytes(kExample2004);
  std::vector<DwgNotice> notices;
  DwgContainerMap map = readDwg2004Map(bytes.data(), bytes.size(), notices);
  // The summary information is stored uncompressed: a changed byte changes the data only.
  const DwgNamedSection& info = *map.find("AcDb:SummaryInfo");
  std::vector<uint8_t> good = readDwg2004Section(bytes.data(), bytes.size(), info, notices);
  ASSERT_TRUE(notices.empty());
  bytes[info.pages.front().fileOffset + 32 + 5] ^= 0x40;
  std::vector<uint8_t> bad = readDwg2004Section(bytes.data(), bytes.size(), info, notices);
  EXPECT_TRUE(hasNotice(notices, "checksum mismatch in page")) << allNotices(notices);
  ASSERT_EQ(bad.size(), good.size());
  EXPECT_EQ(bad[5], good[5] ^ 0x40);

  // A damaged page of the objects: noticed through readDwgFile, which then fails or goes on.
  auto file = readFileBytes(kExample2004);
  const DwgSectionPage& objects = firstPage(map, "AcDb:AcDbObjects");
  file[objects.fileOffset + 32 + 100] ^= 0x01;
  try {
    DwgFile f = readDwgFile(file.data(), file.size());
    EXPECT_TRUE(hasNotice(f.notices, "checksum mismatch in page")) << allNotices(f.notices);
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eBadDwgHeader);
  }
}

TEST(PagedContainerDamage, R2004HeaderCopyAtTheEndStandsInForADamagedOne) {
  auto bytes = readFileBytes(kExample2004);
  DwgFile good = readDwgFile(bytes.data(), bytes.size());
  for (size_t i = 0x80; i < 0x80 + 0x6C; ++i) bytes[i] = 0;
  DwgFile f = readDwgFile(bytes.data(), bytes.size());
  EXPECT_TRUE(hasNotice(f.notices, "its copy at the end of the file is used")) << allNotices(f.notices);
  EXPECT_EQ(f.objectMap.size(), good.objectMap.size());
  // With the copy gone as well there is nothing to go on.
  for (size_t i = bytes.size() - 0x6C; i < bytes.size(); ++i) bytes[i] = 0;
  EXPECT_THROW(readDwgFile(bytes.data(), bytes.size()), OdError);
}

TEST(PagedContainerDamage, R2007DamageIsNoticedAndSystemPageCopiesStandIn) {
  auto bytes = readFileBytes(kExample2007);
  std::vector<DwgNotice> notices;
  DwgContainerMap map = readDwg2007Map(bytes.data(), bytes.size(), notices);
  ASSERT_TRUE(notices.empty());
  const DwgNamedSection& header = *map.find("AcDb:Header");
  std::vector<uint8_t> good = readDwg2007Section(bytes.data(), bytes.size(), header, notices);

  // A parity byte of the header page's last code word: the data still checks out, so the page
  // reads as before and nothing is reported.
  const DwgSectionPage& page = header.pages.front();
  uint64_t blocks = (((page.compressedSize + 7) & ~uint64_t(7)) + 250) / 251;
  auto damaged = bytes;
  damaged[page.fileOffset + 252 * blocks + (blocks - 1)] ^= 0x5A;
  std::vector<DwgNotice> n2;
  EXPECT_EQ(readDwg2007Section(damaged.data(), damaged.size(), header, n2), good);
  EXPECT_TRUE(n2.empty()) << allNotices(n2);

  // A data byte of the first code word: the checksum fails (or the page no longer
  // decompresses) and the code words tell that the stored page is damaged.
  damaged = bytes;
  damaged[page.fileOffset + 40 * blocks] ^= 0x01;
  std::vector<DwgNotice> n3;
  try {
    readDwg2007Section(damaged.data(), damaged.size(), header, n3);
    EXPECT_TRUE(hasNotice(n3, "checksum mismatch")) << allNotices(n3);
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eBadDwgHeader);
  }
  EXPECT_TRUE(hasNotice(n3, "the Reed-Solomon check fails in 1 of")) << allNotices(n3);

  // The file header's first code word: its copy at the end of the file stands in; with that
  // damaged as well, the data byte hit here still reads wrong and the read fails or goes on
  // with what the header says.
  damaged = bytes;
  damaged[0x80 + 3 * 10] ^= 0xFF;
  DwgFile f = readDwgFile(damaged.data(), damaged.size());
  EXPECT_TRUE(hasNotice(f.notices, "the file header is damaged (a Reed-Solomon check fails); its copy at the end"))
      << allNotices(f.notices);
  EXPECT_EQ(f.objectMap.size(), readDwgFile(bytes.data(), bytes.size()).objectMap.size());
  damaged[damaged.size() - 0x400 + 3 * 10] ^= 0xFF;
  try {
    DwgFile g = readDwgFile(damaged.data(), damaged.size());
    EXPECT_TRUE(hasNotice(g.notices, "the file header is damaged")) << allNotices(g.notices);
  } catch (const OdError&) {
  }

  // The page map keeps several copies of its data; damage to the first is passed over.
  damaged = bytes;
  damaged[0x480] ^= 0xFF;  // the page map starts there: its first code word, data byte 0
  DwgFile g = readDwgFile(damaged.data(), damaged.size());
  EXPECT_TRUE(hasNotice(g.notices, "the page map at 0x480 is damaged; copy")) << allNotices(g.notices);
  DwgFile base = readDwgFile(bytes.data(), bytes.size());
  EXPECT_EQ(g.objectMap.size(), base.objectMap.size());
}

TEST(PagedContainerDamage, PasswordProtectedDrawingsAreRefusedClearly) {
  for (const char* path : {kExample2004, kExample2007}) {
    SCOPED_TRACE(path);
    auto bytes = readFileBytes(path);
    bytes[0x18] |= 1;
    try {
      readDwgFile(bytes.data(), bytes.size());
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eDecryptionError);
    }
  }
}

TEST(PagedContainerDamage, CutAndOverwrittenFilesNeverCrash) {
  // Each damaged copy either reads (with notices) or ends in an OdError; the sanitizers
  // watch every read and write.
  std::mt19937 rng(2004);
  for (const std::string& path : pagedCorpusDrawings()) {
    auto bytes = readFileBytes(path);
    if (bytes.size() > 400000) continue;  // the small ones suffice and keep this quick
    SCOPED_TRACE(path);
    std::vector<std::vector<uint8_t>> copies;
    for (size_t cut : {size_t(0x20), size_t(0x90), size_t(0x500), bytes.size() / 3, bytes.size() / 2,
                       bytes.size() - 0x6C, bytes.size() - 1})
      copies.emplace_back(bytes.begin(), bytes.begin() + long(std::min(cut, bytes.size())));
    for (int k = 0; k < 6; ++k) {
      auto c = bytes;
      size_t at = rng() % c.size();
      size_t len = 1 + rng() % 64;
      for (size_t i = at; i < std::min(c.size(), at + len); ++i) c[i] = uint8_t(rng());
      copies.push_back(std::move(c));
    }
    for (const auto& c : copies) {
      try {
        DwgFile f = readDwgFile(c.data(), c.size());
        (void)f;
      } catch (const OdError&) {
      }
    }
  }
}

}  // namespace

namespace {

// With a list for damaged ranges, a page that cannot be read is left as zeros and reading goes
// on; everything outside the damaged ranges is as in the undamaged file.
void expectDamagedPageIsolated(const char* path, bool r2007) {
  SCOPED_TRACE(path);
  auto bytes = readFileBytes(path);
  std::vector<DwgNotice> notices;
  DwgContainerMap map = r2007 ? readDwg2007Map(bytes.data(), bytes.size(), notices)
                              : readDwg2004Map(bytes.data(), bytes.size(), notices);
  const DwgNamedSection& objects = *map.find("AcDb:AcDbObjects");
  ASSERT_GE(objects.pages.size(), 3u);
  auto read = [&](const std::vector<uint8_t>& b, std::vector<DwgNotice>& n, std::vector<DwgDamagedRange>* d) {
    return r2007 ? readDwg2007Section(b.data(), b.size(), objects, n, d)
                 : readDwg2004Section(b.data(), b.size(), objects, n, d);
  };
  std::vector<uint8_t> good = read(bytes, notices, nullptr);
  ASSERT_TRUE(notices.empty());

  const DwgSectionPage& victim = objects.pages[1];
  auto damaged = bytes;
  // Past the R2004 page header; the whole stored page for R2007.
  size_t from = size_t(victim.fileOffset) + (r2007 ? 0 : 32);
  for (size_t i = from; i < from + 200; ++i) damaged[i] = 0xFF;

  std::vector<DwgNotice> n1;
  EXPECT_THROW(read(damaged, n1, nullptr), OdError);

  std::vector<DwgNotice> n2;
  std::vector<DwgDamagedRange> ranges;
  std::vector<uint8_t> kept = read(damaged, n2, &ranges);
  ASSERT_EQ(kept.size(), good.size());
  ASSERT_EQ(ranges.size(), 1u) << allNotices(n2);
  EXPECT_EQ(ranges[0].section, "AcDb:AcDbObjects");
  EXPECT_EQ(ranges[0].begin, victim.startOffset);
  EXPECT_GT(ranges[0].end, ranges[0].begin);
  EXPECT_FALSE(n2.empty());
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i >= ranges[0].begin && i < ranges[0].end) {
      ASSERT_EQ(kept[i], 0) << i;
    } else {
      ASSERT_EQ(kept[i], good[i]) << i;
    }
  }
}

TEST(PagedContainerDamage, WithRecoveryADamagedPageIsLeftAsZerosAndReadingGoesOn) {
  expectDamagedPageIsolated(kExample2004, false);
  expectDamagedPageIsolated(kExample2007, true);
}

}  // namespace
