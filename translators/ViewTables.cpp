/*
 * Holds the storage of both shared lists, which start out empty.
 */
#include "ViewTables.h"

std::vector<PathRecord> g_ViewportClipPaths;
std::map<std::string, std::string> g_AttributeIds;
