// A check of the fuzz targets on DXF text the writer made: a record (a 0 group) followed by
// handle 0 makes a file other DXF readers refuse.
#pragma once

#include <string>
#include <string_view>

inline bool hasRecordWithHandleZero(std::string_view dxf) {
  // Lines in pairs, code and value; the header's handle variables may be 0, they name no record.
  std::size_t at = dxf.find("\nTABLES\n");
  if (at == std::string_view::npos) return false;
  auto line = [&](std::string_view& out) {
    if (at >= dxf.size()) return false;
    std::size_t end = dxf.find('\n', at);
    if (end == std::string_view::npos) end = dxf.size();
    out = dxf.substr(at, end - at);
    at = end + 1;
    return true;
  };
  at += std::string_view("\nTABLES\n").size();
  std::string_view code, value, previous;
  while (line(code) && line(value)) {
    if ((code == "  5" || code == "105") && value == "0" && previous == "  0") return true;
    previous = code;
  }
  return false;
}
