// Text of DXF string groups into the model's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "OdCodePage.h"

namespace dxf {

// Decodes a string group: bytes in the drawing's code page (or UTF-8 from AC1021 on), then the
// file's escapes: "\U+XXXX" (a character), "\M+NXXXX" (a double-byte character of code page N),
// "^X" (control character X-64) and "^ " (a caret).
std::string decodeText(std::string_view raw, OdCodePageId codePage, bool utf8);

}  // namespace dxf
