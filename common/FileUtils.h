// Files, paths and directories; the command runner and the user and permission texts of
// diagnostic lines.
//
// Byte-string paths are handed to the file system as they are (UTF-8 on Linux). Wide paths are
// turned into UTF-8 (their own "\u" and "\U+" escapes decoded) before the file system sees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OdString.h"

// Tests.
bool fileExists(const std::string& path, bool verbose);
bool odFileExists(const OdString& path);
bool isFile(const std::string& path);
bool isDirectory(const std::string& path);
bool isDirectory(const std::string& path, int& error);
bool pathExists(const std::string& path, int& error);
bool directoryExists(const std::string& path);
int64_t fileSize(const std::string& path);
int64_t fileSize(int descriptor);

// Searches ignoring the case of names.
bool findFileNoCase(const std::string& path, std::string& found);
bool findDirectoryNoCase(const std::string& directory, const std::string& name, std::string& found);
bool resolveDirectoryNoCase(std::string& path);

// The outputs of the run. Every writer of an output file notes it once the file is complete, so
// that the end of the run can tell a conversion that wrote something from one that wrote nothing.
void noteOutputWritten(const std::string& path);
bool anyOutputWritten();
void forgetOutputsWritten();

// Copying and moving. copyFile is true only when every byte reached the target.
bool copyFile(const std::string& from, const std::string& to, bool binary);
bool moveFile(const std::string& from, const std::string& to);
bool moveFile(const OdString& from, const OdString& to);

// Paths.
bool splitPath(const std::string& path, std::string& directory, std::string& name, std::string& extension);
bool splitPath(const OdString& path, OdString& directory, OdString& name, OdString& extension);
std::string getExtension(const std::string& path);
OdString getShortExtension(const OdString& path);
OdString getBaseName(const OdString& path);
// A relative path joined to the working directory; an absolute or empty path is returned as it is.
std::string absolutePath(const std::string& path);

// Processes and environment.
struct CommandResult {
  int status = -1;        // exit status; -1 when the program could not be started or was killed
  bool timedOut = false;  // ended by the time limit
  std::string output;     // everything the program wrote to its standard output
};
// Runs argv[0] (looked up in PATH when it holds no "/") with the given arguments, without a
// shell, and returns its standard output. Throws std::runtime_error when it cannot be started.
std::string runCommand(const std::vector<std::string>& argv);
// The same with a time limit in seconds (0: none), standard error discarded and the exit status
// reported; never throws.
CommandResult runProgram(const std::vector<std::string>& argv, int timeLimitSeconds);
// The full path of a program found in PATH, empty when it is not there.
std::string findProgram(const std::string& name);

// The name of the effective user (from the user database, else the numeric id).
std::string currentUserName();
// Nine characters rwx for owner, group and others, or the error text when stat fails.
std::string permissionString(const char* path);
// The permission report of a path that cannot be read or written: three printValue lines,
// "Directory Permissions" (of "."), "File Permissions" (of the path) and "Current User".
void printPermissionReport(const std::string& path);
bool getEnvVar(const char* name, std::string& value);
const char* getEnv(const char* name);
