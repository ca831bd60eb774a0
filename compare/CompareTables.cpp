#include "CompareTables.h"

std::map<std::string, CompareFlags> g_CompareResults;
