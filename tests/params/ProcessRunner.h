// Runs a program of the build and captures what it writes, for the end-to-end tests.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RunResult {
  int exitStatus = -1;  // as the shell sees it (0..255); -1 when the program did not exit normally
  std::string out;      // standard output
  std::vector<std::string> lines() const;
};

// argv[0] is the program path; env entries "NAME=value" are added to the environment.
RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                     const std::string& workingDirectory = "");
// The same, as the unprivileged user nobody.
RunResult runAsNobody(const std::vector<std::string>& argv, const std::string& workingDirectory = "");

RunResult runQx(const std::vector<std::string>& args, const std::string& workingDirectory = "");

// The settings dump of a command line: the lines printed while parsing, and name -> values.
struct Dump {
  std::vector<std::string> messages;
  std::multimap<std::string, std::string> settings;
  std::string get(const std::string& name) const;  // the first value; fails the test when absent
};
Dump runDump(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// A fresh directory under /tmp, removed with its contents when the object goes.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string file(const std::string& name, const std::string& content) const;
};

// An option table: options given after "in.dwg o.svg", the settings they give and every line
// printed while parsing.
struct OptionCase {
  std::vector<std::string> options;
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> messages = {};
};
void runOptionCases(const std::vector<OptionCase>& cases);
