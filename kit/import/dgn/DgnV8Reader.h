// The reader of version 8 design files: an OLE compound document whose streams hold the
// file's header, its models and their elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "OdDbDatabase.h"

namespace dgn {

struct V8Summary {
  bool opened = false;        // the container was read and holds a design file
  std::size_t entities = 0;
};

// Whether the bytes start with the compound document signature.
bool looksLikeV8(const std::uint8_t* data, std::size_t size);

// Reads the first model's graphic elements into model space; colours, when given, receives each
// entity with the colour number of its element.
V8Summary readV8(const std::uint8_t* data, std::size_t size, OdDbDatabase& db,
                 std::vector<std::pair<OdDbObjectId, int>>* colours = nullptr);

}  // namespace dgn
