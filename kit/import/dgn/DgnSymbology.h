// Colours, line weights and line styles of design files, as the drawing model holds them.
#pragma once

#include <cstdint>

#include "OdDbDatabase.h"
#include "OdDb.h"

namespace dgn {

// The colour of an index for a file without a colour table of its own.
std::uint32_t defaultColour(int index);
// The indexed colour (1 to 255) nearest to a true colour 0xRRGGBB.
std::int16_t nearestIndexedColour(std::uint32_t rgb);
// The line weight of a design-file weight 0..31: the weights the viewer's DGN pen table maps.
OdDb::LineWeight lineWeightFor(int weight);
// The line type of a line style 0..7 (made on first use); null for style 0, the solid line.
OdDbObjectId linetypeFor(OdDbDatabase& db, int style);

}  // namespace dgn
