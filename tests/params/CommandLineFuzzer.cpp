// The command line on arbitrary bytes: the input split at NUL bytes gives the arguments, except
// its last piece, which becomes the file "f" in the target's temporary folder (the working
// directory) so that options naming a file (-JSON=f, the workspace file, ...) read something.
// Parsing, the workspace file and every setting's getter run as the program runs them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTempDir.h"
#include "ParseCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t nul; (nul = text.find('\0', from)) != std::string_view::npos; from = nul + 1)
    pieces.emplace_back(text.substr(from, nul - from));
  fuzzTempFile("f", text.substr(from));
  // A few hundred arguments reach every rule; thousands only slow the target down.
  if (pieces.size() > 256)
    pieces.resize(256);
  std::vector<char*> argv;
  static char program[] = "qx2023";
  argv.push_back(program);
  for (std::string& p : pieces)
    argv.push_back(p.data());
  argv.push_back(nullptr);
  CParseCommandLine params;
  params.SetDefaults();
  params.Parse(int(argv.size()) - 1, argv.data());
  params.ReadWorkspaceFile();
  std::ostringstream settings;
  DumpSettings(params, settings);
  return 0;
}
