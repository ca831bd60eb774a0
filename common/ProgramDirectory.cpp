// The directory of the running program, set by main; every subsystem that reads files beside
// the program (font map, code-page map, unmapped-font report) reads it. Kept in a file of its
// own so that a test program may define its own copy.
#include <string>

#include "OdString.h"

std::string g_ProgramDirectory;
OdString g_ProgramDirectoryW;
