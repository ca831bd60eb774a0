// The front of the program: start-up, the checks of input and output, the banner and the
// argument trace.
#include "ProgramEntry.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include "CriticalLog.h"
#include "DrawingVersion.h"
#include "FileUtils.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "ResultCodes.h"
#include "StringUtils.h"
#include "Unicode.h"

// Prepares the process and vets the file names before a conversion. The first functions set
// process-wide state: the random seed, the locale and the program directory in a narrow and a wide
// form. The check then takes parsed parameters, writes the cleaned names back into them for the
// later steps, and answers with 0 or the code the run must end with. It tests the output before
// the input, and works out the log's name last.
const std::string g_VersionNumber = "23.12.114";
// Built from the constant above, which must stay defined first: within one source file, globals
// are initialised in order of definition. The result is "V23.12.114".
const std::string g_VersionLabel = "V" + g_VersionNumber;

// The seeds run from 0 to 31999 and repeat every 32 seconds, so two runs started in the same
// millisecond of that cycle draw the same numbers.
void seedRandomGenerator()
{
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  std::srand(unsigned(ms % 32000));
}

void setProcessLocale()
{
  std::setlocale(LC_ALL, "");
  // Must follow the LC_ALL call, which sets the numeric category too; in the other order a locale
  // with a decimal comma would change how numbers are read and printed.
  std::setlocale(LC_NUMERIC, "C");
}

void setProgramDirectory(const char* programPath)
{
  // A null path becomes an empty string here, because building a std::string from a null pointer
  // is undefined.
  g_ProgramDirectory = programPath ? programPath : "";
  if (g_ProgramDirectory.find('/') == std::string::npos) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
      g_ProgramDirectory = std::string(cwd) + "/" + g_ProgramDirectory;
  }
  // The wide copy is taken while the program's name is still attached; each form is then cut on
  // its own. "/opt/qx/bin/tool" has its last slash at 11, so both end as "/opt/qx/bin/".
  g_ProgramDirectoryW = OdString(g_ProgramDirectory);
  const int slash = g_ProgramDirectoryW.reverseFind(L'/');
  if (slash >= 0)
    g_ProgramDirectoryW = g_ProgramDirectoryW.left(slash) + L"/";
  const int separator = lastPathSeparator(g_ProgramDirectory);
  if (separator >= 1)
    g_ProgramDirectory.resize(size_t(separator) + 1);
  else
    g_ProgramDirectory.clear();
}

namespace {

// Surrounding double quotes removed and doubled slashes made single.
OdString normaliseName(OdString name)
{
  while (name.getAt(0) == L'"')
    name = name.mid(1);
  // The emptiness test comes first so that a name made only of quotes never leads to a read at
  // index -1.
  while (!name.isEmpty() && name.getAt(name.getLength() - 1) == L'"')
    name = name.left(name.getLength() - 1);
  name.replace(OdString(L"//"), OdString(L"/"));
  return name;
}

void printPermissions(const std::string& path)
{
  printValue("Directory Permissions", permissionString("."));
  printValue("File Permissions", permissionString(path.c_str()));
  printValue("Current User", currentUserName());
}

// -668 when the output exists and cannot be rewritten, -669 when its directory cannot be written.
int checkOutput(const OdString& outputName)
{
  const std::string output = odStringToUtf8(outputName);
  if (fileExists(output, false)) {
    // access() tests permission without opening the file, so the old output keeps its contents if
    // the run stops later.
    if (access(output.c_str(), W_OK) != 0) {
      printValue("Can not rewrite output file. Check if file is in use or directory permissions don't allow write",
                 outputName);
      printPermissions(output);
      return kExitOutputNotRewritable;
    }
    traceValue("Output File Exists", outputName);
    return 0;
  }
  // The marker holds no slash or backslash, so it cannot be mistaken for a path separator during
  // the split; only the directory part then gets its "\U+" form.
  std::string escaped = escapeUnicode(outputName, OdString(L"_u**"), OdString());
  std::string directory, name, extension;
  splitPath(escaped, directory, name, extension);
  replaceAll(directory, "_u**", "\\U+");
  while (!directory.empty() && directory.front() == '"')
    directory.erase(0, 1);
  while (!directory.empty() && (directory.back() == '"' || directory.back() == '/' || directory.back() == '\\'))
    directory.pop_back();
  if (directory.empty())
    directory = ".";
  const std::string directoryPath = toUtf8String(OdString(directory));
  if (access(directoryPath.c_str(), W_OK) != 0) {
    printValue("Can not write to output directory. Check directory permissions", directory);
    printPermissions(directoryPath);
    return kExitOutputDirectoryNotWritable;
  }
  return 0;
}

// The log file's name: the one given, else the output (or input) name with ".log" for its
// extension.
OdString logFileNameOf(const CParseCommandLine& params, const OdString& inputName, const OdString& outputName)
{
  OdString name = params.GetLogFileName();
  if (!name.isEmpty())
    return name;
  name = outputName.isEmpty() ? inputName : outputName;
  // Only the name's own extension changes: a directory such as "a.svg/" keeps its name, so the
  // log lands beside the output and not in a directory that does not exist.
  const OdString extension = getShortExtension(name);
  if (!extension.isEmpty()) {
    const OdString ending = OdString(L".") + extension;
    // For "a.svg/plan.svg" the ending ".svg" starts at 14 - 4 = 10, which gives "a.svg/plan.log".
    const int at = name.getLength() - ending.getLength();
    if (at >= 0 && name.mid(at) == ending)
      name = name.left(at) + L".log";
    else
      name.replace(ending, OdString(L".log"));
  }
  return name;
}

}  // namespace

int checkInputAndOutput(CParseCommandLine& params, OdString& logFileName)
{
  OdString inputName(latin1ToUtf8(escapeUnicode(params.GetInputFile(), OdString(L"\\u"), OdString())));

  OdString directory, baseName, extension;
  splitPath(inputName, directory, baseName, extension);
  if (extension.iCompare(L"dwg") == 0 || extension.iCompare(L"dxf") == 0) {
    printMessage("getAutoCADVersion");
    const int version = getAutoCADVersion(inputName);
    // Leaves before anything is stored, so params still hold the names as they were given.
    if (version < 0)
      return version;
  }

  inputName = normaliseName(inputName);
  params.SetInputFile(inputName);
  const OdString outputName = normaliseName(params.GetOutputFile());
  params.SetOutputFile(outputName);

  // With both names bad, the run reports the output's code, not -666.
  const int outputCheck = checkOutput(outputName);
  if (outputCheck != 0)
    return outputCheck;
  setCriticalErrorLogDirectory(outputName);

  const std::string inputPath = toUtf8String(inputName);
  if (isDebugMode()) {
    printValue("Original Input file", inputName);
    printValue("String version Input file", inputPath);
    printPermissions(inputPath);
  }

  // A missing input is only noted here, so that the log's name is still worked out before -666 is
  // returned.
  bool inputMissing = false;
  if (!fileExists(inputPath, false)) {
    printValue("Input File Does Not Exist", inputPath);
    traceValue("ERROR: Input File Does Not Exist, stopping conversion", inputPath);
    printValue("Directory Permissions", permissionString("."));
    traceValue("File Permissions", escapeUnicode(OdString(permissionString(inputPath.c_str())), OdString(L"\\u"), OdString()));
    printValue("Current User", currentUserName());
    inputMissing = true;
  }

  // An empty name is what tells handOffSettings that no log file was asked for.
  logFileName.empty();
  if (params.GetLog()) {
    logFileName = logFileNameOf(params, inputName, outputName);
    if (inputMissing)
      traceValue("ERROR: Input File Does Not Exist, stopping conversion", inputName);
    traceValue("Version", g_VersionLabel);
  }
  return inputMissing ? -666 : 0;
}

void printBanner()
{
  std::cout << "qx2023 drawing converter " << g_VersionLabel << std::endl;
  std::cout << "Converts AutoCAD drawings for the Sylmora web viewer." << std::endl;
}

void traceArguments(int argc, char** argv)
{
  // Trace these masked copies and not argv, whose text may hold secrets.
  const std::vector<std::string> arguments = MaskedArguments(argc, argv);
  for (size_t i = 0; i < arguments.size(); ++i)
    traceValue(("Parameter #" + std::to_string(i + 1)).c_str(), arguments[i]);
}

