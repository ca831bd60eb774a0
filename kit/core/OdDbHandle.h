// A drawing object's 64-bit handle; its text is upper-case hexadecimal without leading zeros.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "OdString.h"

// A plain value that converts implicitly from and to a 64-bit integer; 0 is the null handle.
class OdDbHandle {
public:
  OdDbHandle() = default;
  OdDbHandle(std::uint64_t value) : m_value(value) {}
  // Hex text ("1F"); text that is not hex gives the null handle.
  explicit OdDbHandle(std::string_view hex) { parse(hex, *this); }
  explicit OdDbHandle(const OdString& hex) { parse(hex.toUtf8(), *this); }

  // Hex digits only, at most 16; false (and the handle unchanged) otherwise.
  static bool parse(std::string_view hex, OdDbHandle& out) {
    while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
    while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t' || hex.back() == '\r')) hex.remove_suffix(1);
    // 16 hex digits fill 64 bits. Leading zeros count towards the 16.
    if (hex.empty() || hex.size() > 16) return false;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so the end is
    // checked too: 1G would otherwise pass as 1.
    if (ec != std::errc() || p != hex.data() + hex.size()) return false;
    out.m_value = v;
    return true;
  }

  std::uint64_t value() const { return m_value; }
  operator std::uint64_t() const { return m_value; }
  bool isNull() const { return m_value == 0; }
  OdDbHandle& operator++() { ++m_value; return *this; }
  OdDbHandle operator++(int) { OdDbHandle old = *this; ++m_value; return old; }
  OdDbHandle& operator+=(std::uint64_t n) { m_value += n; return *this; }

  std::string asciiA() const {
    // Room for the 16 digits of the largest value; to_chars adds no terminator, so p marks the
    // end.
    char buf[17];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, m_value, 16);
    // to_chars writes lower-case letters: 31 comes as 1f and leaves as 1F. The null handle gives
    // 0.
    for (char* c = buf; c != p; ++c)
      if (*c >= 'a' && *c <= 'f') *c = char(*c - 'a' + 'A');
    return std::string(buf, p);
  }
  OdString ascii() const { return OdString(asciiA()); }
  // The caller's buffer needs up to 17 bytes, 16 digits and the terminator.
  void getIntoAsciiBuffer(char* buf) const {
    std::string s = asciiA();
    s.copy(buf, s.size());
    buf[s.size()] = '\0';
  }

  friend bool operator==(OdDbHandle a, OdDbHandle b) { return a.m_value == b.m_value; }
  friend auto operator<=>(OdDbHandle a, OdDbHandle b) { return a.m_value <=> b.m_value; }

private:
  std::uint64_t m_value = 0;
};

template <>
struct std::hash<OdDbHandle> {
  // Hashes the same value that == compares, so equal handles share a hash.
  std::size_t operator()(OdDbHandle h) const noexcept { return std::hash<std::uint64_t>()(h.value()); }
};
