// A colour-dependent plot style table written the way the format stores it, for tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

inline void putLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The file of a table's text: the header line of the kind ("CTBVER1", "STBVER1"), the codec
// line, the sizes and the zlib stream.
inline std::string packPlotStyleText(const std::string& text, const std::string& kind) {
  uLongf packedSize = compressBound(uLong(text.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
           uLong(text.size()));
  packed.resize(packedSize);
  std::string file = "PIAFILEVERSION_2.0," + kind + ",compress\r\npmzlibcodec";
  putLe32(file, 0);
  putLe32(file, std::uint32_t(text.size()));
  putLe32(file, std::uint32_t(packed.size()));
  return file + packed;
}

// A colour-dependent table whose colour 1 draws in `color` (the file's colour word) with line
// weight index `weight` (index 2 is 0.50 mm); the other colours keep the object's.
inline std::string makeCtb(const std::string& color1, int weight1) {
  std::string text = "description=\"test\naci_table_available=TRUE\nscale_factor=1.0\napply_factor=FALSE\naci_table{\n}\nplot_style{\n";
  for (int i = 0; i < 255; ++i) {
    text += " " + std::to_string(i) + "{\n  name=\"Color_" + std::to_string(i + 1) + "\n";
    text += "  mode_color=" + (i == 0 ? color1 : std::string("-1006632961")) + "\n";
    text += "  lineweight=" + std::to_string(i == 0 ? weight1 : 0) + "\n }\n";
  }
  text += "}\ncustom_lineweight_table{\n 0=0.0\n 1=0.25\n 2=0.5\n}\n";
  return packPlotStyleText(text, "CTBVER1");
}

