// The writer's process-wide values. They stand apart from the writer's code because the
// vectorizing view reads the id postfix without needing the writer itself.
#include "DRAWSVG.h"

std::string g_DocumentId = "#brvSVG";
std::string g_IdPostfix;
double g_WorldToSvgScale = 1.0;
double g_FixedWidthScale = 1.0;
std::list<int32_t> g_UsedColorIndices;
int32_t g_UnifiedPageNumber = 0;
int32_t g_NodeCounter = 0;
int32_t g_ClipPathCount = 0;
double g_CurrentTextHeight = 0.0;
std::vector<std::string> g_OpenGroupList;
