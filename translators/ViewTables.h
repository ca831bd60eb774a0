// Lists that the vectorizing view fills while it draws a page and the viewer SVG writer reads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "TransRecords.h"

// Outlines of the non-rectangular viewport clips met on the page.
extern std::vector<PathRecord> g_ViewportClipPaths;
// Escaped attribute tag of the open block reference -> id of its attribute element.
extern std::map<std::string, std::string> g_AttributeIds;
