/*
 * Defines the two line-type tables, both empty until view set-up.
 */
#include "LineTypes.h"

std::vector<LineTypeRecord> g_LineTypes;
OdArray<OdString> g_ComplexLineTypes;
