/*
 * Defines the change names, indexed by change code (5 gives "Size Changed"), and the shared map of
 * results.
 */
#include "CompareTables.h"

const char* const g_CompareChangeNames[11] = {
    "No Change",         "Layer Changed",       "Color Changed",     "Coordinate Changed",
    "Text Changed",      "Size Changed",        "Line Weight Changed", "Line Type Changed",
    "Style Changed",     "Angle Changed",       "Parameter Changed"};

std::map<std::string, CompareFlags> g_CompareResults;
