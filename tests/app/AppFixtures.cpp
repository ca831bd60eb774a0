/*
 * Gives the end-to-end tests checks on a run's output lines, small file helpers and builders for
 * DXF input. dxfDrawing gathers the group pairs of a whole drawing around the caller's two section
 * bodies and leaves the formatting to dxfGroups. runEzdxf wraps a script so that its failure shows
 * in the run's output and exit status.
 */
#include "AppFixtures.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

bool hasLine(const RunResult& run, const std::string& line)
{
  const auto lines = run.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool hasLineStartingWith(const RunResult& run, const std::string& start)
{
  // Searching backwards from position 0 can match only at the start of the line.
  for (const std::string& line : run.lines())
    if (line.rfind(start, 0) == 0)
      return true;
  return false;
}

int lineIndex(const std::vector<std::string>& lines, const std::string& text)
{
  const auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : int(it - lines.begin());
}

std::string readWholeFile(const std::string& path)
{
  // Binary mode keeps line endings as written. A file that can't be opened gives an empty text,
  // just like an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool exists(const std::string& path)
{
  struct stat info;
  // True for directories as well as files.
  return stat(path.c_str(), &info) == 0;
}

std::string dxfGroups(const std::vector<std::pair<int, std::string>>& groups)
{
  std::string text;
  for (const auto& [code, value] : groups)
    text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

std::string dxfDrawing(const std::vector<std::pair<int, std::string>>& blocks,
                       const std::vector<std::pair<int, std::string>>& entities, const std::string& styleFont,
                       const std::string& extraLayer)
{
  std::vector<std::pair<int, std::string>> g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
                                                {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"}};
  // Group 70 of a table is an upper limit on its entries, so 2 fits with or without the extra
  // layer.
  g.insert(g.end(), {{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"},
                     {6, "CONTINUOUS"}});
  if (!extraLayer.empty())
    g.insert(g.end(), {{0, "LAYER"}, {2, extraLayer}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}});
  g.insert(g.end(), {{0, "ENDTAB"}});
  g.insert(g.end(), {{0, "TABLE"}, {2, "STYLE"}, {70, "1"}, {0, "STYLE"}, {2, "Standard"}, {70, "0"}, {40, "0.0"},
                     {41, "1.0"}, {50, "0.0"}, {71, "0"}, {42, "2.5"}, {3, styleFont}, {4, ""}, {0, "ENDTAB"},
                     {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  // The caller's groups go in unchecked, so each block must bring its own BLOCK and ENDBLK.
  g.insert(g.end(), blocks.begin(), blocks.end());
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  g.insert(g.end(), entities.begin(), entities.end());
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return dxfGroups(g);
}

RunResult runEzdxf(const std::string& script, const std::string& file)
{
  // Failures are printed on standard output (the runner keeps only that) as the last line.
  std::string indented;
  std::istringstream lines(script);
  // Each line is indented to form the body of the try statement; lines inside a multi-line Python
  // string gain the four spaces too.
  for (std::string line; std::getline(lines, line);)
    indented += "    " + line + "\n";
  // The import stands outside the try, so a missing ezdxf ends in Python's own traceback on
  // standard error.
  const std::string program = "import sys, ezdxf\ntry:\n" + indented +
                              "except Exception as error:\n    print(type(error).__name__ + ': ' + str(error))\n"
                              "    sys.exit(1)\n";
  return runProcess({"/usr/bin/python3", "-c", program, file});
}
