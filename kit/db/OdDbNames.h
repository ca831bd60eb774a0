// Case folding of record and dictionary names (the formats compare them case-insensitively).
#pragma once

#include <string>
#include <string_view>

// The key under which a UTF-8 name is indexed: ASCII lowered fast, other text through towlower.
std::string odDbFoldName(std::string_view utf8);
