/*
 * Defines the per-space output scales, empty until a page fills them.
 */
#include "OutputTables.h"

std::vector<double> g_LayoutScales;
