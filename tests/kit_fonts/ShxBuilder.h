// Small SHX files written byte by byte, for the cases the corpus fonts do not reach.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shxtest {

using Bytes = std::vector<std::uint8_t>;

struct Shape {
  std::uint32_t number;
  std::string name;
  Bytes ops;  // the shape's commands, ending in 0
};

// Low byte first: 0x8140 is written as 40 81. Higher bits are dropped, so a shape number or a
// length must fit in 16 bits.
inline void put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t((v >> 8) & 0xFF));
}
inline void put32(Bytes& b, std::uint32_t v) {
  // Low half first, which with put16 makes the four bytes run from lowest to highest.
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// The 0 after the name is written for an empty name too, so {65, "", {0x10, 0}} gives the three
// bytes 00 10 00. Nothing is added after ops, which lets a test leave a shape without its closing
// 0.
inline Bytes body(const Shape& s) {
  Bytes d(s.name.begin(), s.name.end());
  d.push_back(0);
  d.insert(d.end(), s.ops.begin(), s.ops.end());
  return d;
}

// "AutoCAD-86 shapes 1.0"; with a font-info shape (number 0) when above > 0.
inline Bytes shapesFont(const std::vector<Shape>& shapes, int above = 10, int below = 2, int modes = 0,
                        const std::string& version = "1.0") {
  std::vector<Shape> all;
  if (above > 0) all.push_back({0, "TEST FONT", {std::uint8_t(above), std::uint8_t(below), std::uint8_t(modes), 0}});
  all.insert(all.end(), shapes.begin(), shapes.end());
  Bytes b;
  putText(b, "AutoCAD-86 shapes " + version + "\r\n\x1a");
  // Opposite extremes, so that the first shape sets both.
  unsigned first = 0xFFFF, last = 0;
  for (const auto& s : all) {
    first = std::min<unsigned>(first, s.number);
    last = std::max<unsigned>(last, s.number);
  }
  put16(b, first);
  put16(b, last);
  put16(b, unsigned(all.size()));
  // This index has no offsets: a body is found by adding up the lengths before it, so both loops
  // must go through the shapes in the same order.
  for (const auto& s : all) {
    put16(b, s.number);
    put16(b, unsigned(body(s).size()));
  }
  for (const auto& s : all) {
    Bytes d = body(s);
    b.insert(b.end(), d.begin(), d.end());
  }
  putText(b, "EOF");
  return b;
}

// "AutoCAD-86 unifont 1.0": shapes numbered by code point.
inline Bytes unifont(const std::vector<Shape>& shapes, int above = 10, int below = 2, int modes = 0) {
  Bytes b;
  putText(b, "AutoCAD-86 unifont 1.0\r\n\x1a");
  // The info record is counted along with the shapes.
  put32(b, std::uint32_t(shapes.size() + 1));
  Bytes info;
  putText(info, "UNITEST");
  info.push_back(0);
  info.insert(info.end(), {std::uint8_t(above), std::uint8_t(below), std::uint8_t(modes), 0, 0, 0});
  put16(b, unsigned(info.size()));
  b.insert(b.end(), info.begin(), info.end());
  // There is no separate index here: number and length stand right before each body.
  for (const auto& s : shapes) {
    Bytes d = body(s);
    put16(b, s.number);
    put16(b, unsigned(d.size()));
    b.insert(b.end(), d.begin(), d.end());
  }
  return b;
}

// "AutoCAD-86 bigfont 1.0" with lead-byte ranges; extended when width > 0.
inline Bytes bigFont(const std::vector<Shape>& shapes, std::vector<std::pair<unsigned, unsigned>> ranges,
                     int height = 10, int width = 0) {
  std::vector<Shape> all;
  if (width > 0)
    all.push_back({0, "BIGTEST", {std::uint8_t(height), 0, 0, std::uint8_t(width), 0}});
  else
    all.push_back({0, "BIGTEST", {std::uint8_t(height), 0, 0, 0}});
  all.insert(all.end(), shapes.begin(), shapes.end());
  Bytes b;
  putText(b, "AutoCAD-86 bigfont 1.0\r\n\x1a");
  // An unused slot in the index, as real big fonts have.
  unsigned entries = unsigned(all.size()) + 1;
  put16(b, entries);
  put16(b, entries);
  put16(b, unsigned(ranges.size()));
  for (auto [first, last] : ranges) {
    put16(b, first);
    put16(b, last);
  }
  // Offsets count from the start of the file. An index entry takes 8 bytes (2 + 2 + 4), and
  // entries includes the unused slot. With one range and one shape besides the info shape, the
  // first body is at 35 + 3 * 8 = 59.
  std::size_t offset = b.size() + entries * 8;
  std::vector<Bytes> bodies;
  for (const auto& s : all) bodies.push_back(body(s));
  for (std::size_t k = 0; k < all.size(); ++k) {
    put16(b, all[k].number);
    put16(b, unsigned(bodies[k].size()));
    put32(b, std::uint32_t(offset));
    offset += bodies[k].size();
  }
  // The unused slot must really be written, or the offsets above would be 8 too high.
  put16(b, 0);
  put16(b, 0);
  put32(b, 0);
  for (const auto& d : bodies) b.insert(b.end(), d.begin(), d.end());
  return b;
}

}  // namespace shxtest
