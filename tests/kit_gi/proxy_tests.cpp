// Proxy graphics decoding into the conveyor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "OdGiConveyorNodes.h"
#include "OdGiProxyGraphics.h"
#include "RecordingSink.h"

namespace {

// A world draw reduced to what the decoder needs: geometry calls go to the given entry, which must
// outlive it, while trait changes stay in the traits member, where a test can read them back. The
// member is mutable because subEntityTraits is const yet hands out a writable reference.
struct Draw : OdGiWorldDraw {
  OdGiGeometryEntry* entry;
  mutable OdGiSubEntityTraitsForData traits;
  explicit Draw(OdGiGeometryEntry* e) : entry(e) {}
  OdGiGeometry& rawGeometry() const override { return *entry; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  OdGiContext* context() const override { return nullptr; }
  double deviation(OdGiDeviationType, const OdGePoint3d&) const override { return 1e-3; }
};

// Builds a proxy graphics block. Each chunk is a 32-bit size, a 32-bit type and the data, and the
// size counts its own 8 header bytes: four bytes of data give a size of 12.
struct Chunks {
  std::string body;
  unsigned count = 0;
  void rl(std::uint32_t v, std::string& s) { s.append(reinterpret_cast<const char*>(&v), 4); }
  void rd(double v, std::string& s) { s.append(reinterpret_cast<const char*>(&v), 8); }
  void chunk(std::uint32_t type, const std::string& data) {
    rl(std::uint32_t(data.size() + 8), body);
    rl(type, body);
    body += data;
    ++count;
  }
  // The block header is made last, since it holds the total size, its own 8 bytes included, and
  // the number of chunks.
  std::string bytes() {
    std::string out;
    rl(std::uint32_t(body.size() + 8), out);
    rl(count, out);
    return out + body;
  }
};

}  // namespace

TEST(ProxyGraphics, ChunksBecomeConveyorCalls) {
  Chunks c;
  std::string circle;
  for (double v : {1.0, 2.0, 0.0, 3.0, 0.0, 0.0, 1.0}) c.rd(v, circle);
  c.chunk(2, circle);
  std::string color;
  c.rl(3, color);
  c.chunk(14, color);
  std::string line;
  c.rl(2, line);
  for (double v : {0.0, 0.0, 0.0, 4.0, 5.0, 0.0}) c.rd(v, line);
  c.chunk(6, line);
  std::string text;
  for (double v : {1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 2.5, 1.0, 0.0}) c.rd(v, text);
  // The explicit length keeps both zero bytes, which a plain literal would lose at the first one.
  text += std::string("AB\0\0", 4);
  c.chunk(10, text);
  RecordingSink sink;
  OdGiGeometryEntry entry;
  entry.setDestinationGeometry(&sink);
  Draw wd(&entry);
  EXPECT_TRUE(odGiDrawProxyGraphics(c.bytes(), &wd));
  ASSERT_EQ(sink.count("circleProc"), 1u) << sink.dump();
  EXPECT_NEAR(sink.first("circleProc")->radius, 3.0, 1e-12);
  ASSERT_EQ(sink.count("polylineProc"), 1u);
  EXPECT_TRUE(sink.first("polylineProc")->points[1].isEqualTo(OdGePoint3d(4, 5, 0)));
  EXPECT_EQ(wd.traits.color(), 3);
  ASSERT_EQ(sink.count("textProc"), 1u);
  EXPECT_EQ(sink.first("textProc")->message, L"AB");
}

TEST(ProxyGraphics, DamagedDataStopsWithoutReadingPastItsEnd) {
  Chunks c;
  std::string line;
  // The chunk's own size is right; only the count inside it asks for 24 million bytes of
  // coordinates.
  c.rl(1000000, line);  // a million points announced, none there
  c.chunk(6, line);
  RecordingSink sink;
  OdGiGeometryEntry entry;
  entry.setDestinationGeometry(&sink);
  Draw wd(&entry);
  EXPECT_FALSE(odGiDrawProxyGraphics(c.bytes(), &wd));
  EXPECT_TRUE(sink.calls.empty());
  // Random bytes, with and without a plausible header: never a crash.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string junk(std::size_t(rng() % 300), '\0');
    for (char& ch : junk) ch = char(rng());
    // Odd rounds get a true total size and 0 to 19 chunks, so the random bytes behind the header
    // are read as chunks.
    if (round % 2 && junk.size() >= 8) {
      std::uint32_t total = std::uint32_t(junk.size()), chunks = rng() % 20;
      std::memcpy(junk.data(), &total, 4);
      std::memcpy(junk.data() + 4, &chunks, 4);
    }
    odGiDrawProxyGraphics(junk, &wd);
  }
  // All rounds share this entry, so a transform left pushed by a broken block would show here.
  EXPECT_EQ(entry.modelTransformDepth(), 0);
}
