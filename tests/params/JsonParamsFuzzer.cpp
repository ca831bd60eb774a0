// The JSON parameter file on arbitrary bytes, read as the option -JSON reads a file (the file
// lives in the target's temporary folder), after a few options it may override.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzTempDir.h"
#include "ParseCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = fuzzTempFile("params.json", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string option = "-JSON=" + path;
  char program[] = "qx2023", input[] = "in.dwg", output[] = "out.svg", format[] = "-F=SVG";
  char* argv[] = {program, input, output, format, option.data(), nullptr};
  CParseCommandLine params;
  params.SetDefaults();
  params.Parse(5, argv);
  std::ostringstream settings;
  DumpSettings(params, settings);
  return 0;
}
