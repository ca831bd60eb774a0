/*
 * Turns result codes into text and builds an exception's message from its code and optional
 * detail. The texts are indexed by the code's number, and what() rests on description().
 */
#include "OdError.h"

#include <array>

namespace {

constexpr const char* kTexts[] = {
    "No error",
    "Not implemented yet",
    "Not applicable",
    "Invalid input",
    "Invalid index",
    "Key not found",
    "Duplicate key",
    "Null object id",
    "Null object pointer",
    "Object was erased",
    "Not opened for write",
    "Out of memory",
    "File not found",
    "Can't open file",
    "File access error",
    "File read or write error",
    "Unexpected end of file",
    "Transaction error",
    "Invalid password",
    "Decryption error",
    "Wrong database",
    "Not that kind of class",
    "Bad DWG header",
    "DWG CRC error",
    "DWG object improperly read",
    "Invalid DXF code",
    "DXF read error",
    "Unsupported file format",
    "Incorrect init file version",
    "Invalid file version",
    "Drawing needs recovery",
    "No database",
    "Object not in database",
    "Invalid extents",
    "Invalid view",
    "Null extents",
    "Degenerate geometry",
    "Ambiguous input",
    "Lock violation",
    "Error",
};
// Checks the count only; a new code's text must also stand at the same position as in OdResult.
static_assert(std::size(kTexts) == eResultCount, "every result code needs its text");

}  // namespace

const char* odResultText(OdResult code) {
  return code >= 0 && code < eResultCount ? kTexts[code] : "Unknown error";
}

// An extended error's detail replaces the general text; with other codes it follows, as in "File
// not found: a.dwg".
OdString OdError::description() const {
  if (m_code == eExtendedError && !m_detail.isEmpty()) return m_detail;
  OdString text(odResultText(m_code));
  if (!m_detail.isEmpty()) {
    text += L": ";
    text += m_detail;
  }
  return text;
}

// The text is kept in the object because the caller gets a bare pointer; another call rewrites it.
// Building it may throw, which noexcept would turn into termination, so the fixed text serves
// instead.
const char* OdError::what() const noexcept {
  try {
    m_what = description().toUtf8();
  } catch (...) {
    return odResultText(m_code);
  }
  return m_what.c_str();
}
