/*
 * Loads a font file whole into memory, checking first that it exists, is a regular file and keeps
 * within the caller's limit; failures leave as OdError.
 */
#include "FontFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "OdError.h"

std::vector<std::uint8_t> readFontFile(const OdString& path, std::size_t maxSize) {
  std::filesystem::path p(path.wstr());
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) throw OdError(eFileNotFound, path);
  if (!std::filesystem::is_regular_file(p, ec)) throw OdError(eCantOpenFile, OdString(L"not a file: ") + path);
  std::uintmax_t size = std::filesystem::file_size(p, ec);
  if (ec) throw OdError(eCantOpenFile, path);
  // Tested before the buffer is allocated; a file of exactly maxSize bytes still passes.
  if (size > maxSize) throw OdError(eInvalidInput, OdString(L"font file too large: ") + path);
  std::ifstream in(p, std::ios::binary);
  if (!in) throw OdError(eCantOpenFile, path);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size))) throw OdError(eFilerError, path);
  return data;
}
