// The directory of the running program (with its trailing slash), set by main; the font map, the
// code-page map and the unmapped-font report are read and written beside the program.
#pragma once

#include <string>

#include "OdString.h"

extern std::string g_ProgramDirectory;
extern OdString g_ProgramDirectoryW;
