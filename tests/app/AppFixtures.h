// Small drawings and checks shared by the end-to-end tests of the program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ProcessRunner.h"

bool hasLine(const RunResult& run, const std::string& line);
bool hasLineStartingWith(const RunResult& run, const std::string& start);
// Index of the first line equal to text, or -1.
int lineIndex(const std::vector<std::string>& lines, const std::string& text);
std::string readWholeFile(const std::string& path);
bool exists(const std::string& path);

// DXF text from (group code, value) pairs.
std::string dxfGroups(const std::vector<std::pair<int, std::string>>& groups);
// An R12 DXF with the given blocks section body and entities section body (groups each).
std::string dxfDrawing(const std::vector<std::pair<int, std::string>>& blocks,
                       const std::vector<std::pair<int, std::string>>& entities,
                       const std::string& styleFont = "txt.shx", const std::string& extraLayer = "");

// Runs python3-ezdxf on a file: the printed result of the script (the file is sys.argv[1]).
RunResult runEzdxf(const std::string& script, const std::string& file);
