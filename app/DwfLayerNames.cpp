/*
 * Patches the text of a DWF file in memory and writes the result to a second path.
 * FixDwfLayerNames reads the whole input, sized by getFileLength, and accepts only the 0.55
 * header. It then goes from one "(Layer" to the next and puts the layer's number where the empty
 * name stood.
 */
#include "DwfLayerNames.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "Log.h"
#include "StringUtils.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const
  {
    if (f)
      std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::int64_t getFileLength(std::FILE* file)
{
  const long at = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return length;
}

bool FixDwfLayerNames(const char* inputPath, const char* outputPath, bool overwrite, bool quiet)
{
  File input(std::fopen(inputPath, "rb"));
  if (!input) {
    printValue("Could not open input DWF file", inputPath);
    return false;
  }
  if (!overwrite && fileExists(outputPath, false)) {
    printMessage("Output File Exists but -over[write] parameter was not defined");
    printMessage("Program terminating");
    return false;
  }
  const std::int64_t length = getFileLength(input.get());
  // A length of -1 from a failed ftell becomes an empty text, which the header test below turns
  // away.
  std::string text(std::size_t(length > 0 ? length : 0), '\0');
  if (!text.empty() && std::fread(text.data(), 1, text.size(), input.get()) != text.size())
    text.resize(0);
  if (text.rfind("(DWF V00.55)", 0) != 0)
    return false;
  File output(std::fopen(outputPath, "wb"));
  if (!output) {
    printValue("Could not open output DWF file", outputPath);
    return false;
  }
  bool changed = false;
  std::size_t start = text.find("(Layer");
  while (start != std::string::npos) {
    const std::size_t end = text.find(')', start);
    // Without a closing bracket the piece runs to the end of the text.
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    std::vector<std::string> tokens;
    splitQuoted(tokens, piece, " ");
    if (tokens.size() == 3 && tokens[2] == "'')") {
      // "(Layer 3 '')" splits into "(Layer", "3" and "'')", so the bracket belongs to the last
      // token; the piece becomes "(Layer 3 3)".
      std::string renamed = piece;
      replaceString(renamed, "''", tokens[1]);
      replaceString(text, piece, renamed);
      if (!quiet)
        std::cout << "Replacing \"" << piece << "\" with \"" << renamed << "\"" << std::endl;
      changed = true;
    }
    // Starting one character further on keeps the same opcode from being found again.
    start = text.find("(Layer", start + 1);
  }
  if (changed)
    std::fwrite(text.data(), 1, text.size(), output.get());
  return changed;
}
