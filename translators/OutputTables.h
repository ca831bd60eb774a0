// Page state that the view and layout drivers set and the writers read.
#pragma once

#include <vector>

// 1 while a model-space page is converted.
extern unsigned char g_InModelSpace;
// The output scale of each space of the page being converted (index = space number).
extern std::vector<double> g_LayoutScales;
