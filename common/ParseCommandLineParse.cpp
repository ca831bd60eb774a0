// The command line: tokens, positional files, the options the parser handles itself, the output
// name derived from the input, and the splitting and path functions the dispatcher shares.
#include "FormatCodes.h"
#include "ParseCommandLine.h"

#include <charconv>
#include <climits>
#include <vector>

#include "FileUtils.h"
#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

bool startsWithDash(const OdString& token)
{
  return token.getAt(0) == L'-';
}

bool isEndMarker(const OdString& token)
{
  return token == L" ";
}

// An output name that ends in a separator, or names a directory that exists.
bool namesDirectory(const OdString& name)
{
  if (name.isEmpty())
    return false;
  const wchar_t last = name.getAt(name.getLength() - 1);
  return last == L'/' || last == L'\\' || isDirectory(toUtf8String(name));
}

// "%20".."%29" in this order, each over the whole text, so "%2521" ends as "%21".
void decodePercentEscapes(OdString& text)
{
  static const wchar_t* const kCodes[] = {L"%20", L"%21", L"%22", L"%23", L"%24",
                                          L"%25", L"%26", L"%27", L"%28", L"%29"};
  static const wchar_t* const kChars[] = {L" ", L"!", L"\"", L"#", L"$", L"%", L"&", L"'", L"(", L")"};
  for (int i = 0; i < 10; ++i)
    text.replace(OdString(kCodes[i]), OdString(kChars[i]));
}

// The leading whole number of a numeric text, as atoi reads it, in 64 bits.
bool leadingInteger(const std::string& text, long long& value)
{
  const char* first = text.c_str();
  const char* last = first + text.size();
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range)
    return false;
  if (result.ec != std::errc())
    value = 0;
  return true;
}

}  // namespace

bool IsIntegerOutOfRange(const OdString& text)
{
  const std::string bytes = odStringToUtf8(text);
  if (!isNumeric(bytes) || bytes.find('.') != std::string::npos)
    return false;
  long long value = 0;
  if (!leadingInteger(bytes, value))
    return true;
  return value < INT_MIN || value > INT_MAX;
}

void SplitOption(const OdString& token, OdString& name, int& switchValue, OdString& value)
{
  value.empty();
  const int equals = token.find(L'=');
  if (equals < 0) {
    name = token;
    return;
  }
  name = token.left(equals);
  value = token.mid(equals + 1);
  while (value.getLength() >= 2 && value.getAt(0) == L'"' && value.getAt(value.getLength() - 1) == L'"')
    value = value.mid(1, value.getLength() - 2);
  if (value.iCompare(L"ON") == 0 || value.iCompare(L"TRUE") == 0) {
    switchValue = 1;
    value.empty();
    return;
  }
  if (value.iCompare(L"OFF") == 0 || value.iCompare(L"FALSE") == 0) {
    switchValue = 0;
    value.empty();
    return;
  }
  const std::string bytes = odStringToUtf8(value);
  if (!isNumeric(bytes))
    return;
  if (bytes.find('.') != std::string::npos) {
    switchValue = 0;
    return;
  }
  // A number that does not fit in 32 bits leaves the switch value alone; the options that read
  // integers see IsIntegerOutOfRange and refuse it.
  long long number = 0;
  if (leadingInteger(bytes, number) && number >= INT_MIN && number <= INT_MAX)
    switchValue = int(number);
}

void SplitNameValue(const OdString& token, OdString& name, OdString& value)
{
  value.empty();
  const int equals = token.find(L'=');
  if (equals < 0) {
    name = token;
    return;
  }
  name = token.left(equals);
  value = token.mid(equals + 1);
}

void EnsureTrailingSeparator(OdString& path)
{
  if (path.isEmpty())
    return;
  char separator = '/';
  pathSeparatorOf(path, separator);
  path.trimRight(L' ');
  if (path.isEmpty())
    return;
  const int lastIndex = path.getLength() - 1;
  const wchar_t last = path.getAt(lastIndex);
  if (last == L'"' || last == L'\'')
    path.setAt(lastIndex, wchar_t(separator));
  else if (last != L'/' && last != L'\\')
    path += wchar_t(separator);
}

int CParseCommandLine::GetOutputExtension(int format, const OdString& inputFile, OdString& outputFile,
                                          const OdString& inputDirectory, const OdString& outputDirectory,
                                          int wholeName)
{
  if (!outputDirectory.isEmpty()) {
    char separator = '/';
    pathSeparatorOf(inputFile, separator);
    const int at = inputFile.reverseFind(wchar_t(separator));
    outputFile = outputDirectory + (at >= 0 ? inputFile.mid(at + 1) : inputFile);
  } else {
    outputFile = inputFile;
  }
  // Only a dot inside the file name starts an extension: a dot in a directory name must not cut
  // the path, and a name that begins with a dot keeps it.
  const int dot = outputFile.reverseFind(L'.');
  if (dot > 0 && dot > lastPathSeparator(outputFile) + 1)
    outputFile = outputFile.left(dot);

  static const struct { int code; const wchar_t* extension; } kExtensions[] = {
      {1000, L".dwf"}, {1001, L".svf"}, {1004, L".ai"},  {1005, L".eps"}, {1006, L".ps"},
      {1007, L".pdf"}, {1008, L".plt"}, {1009, L".hp2"}, {1010, L".igs"}, {1011, L".cdl"},
      {1012, L".cgm"}, {1013, L".dwg"}, {1014, L".dxf"}, {1016, L".svg"}, {1017, L".svg"},
      {1018, L".svg"}, {1020, L".txt"}, {1022, L".swf"}, {1023, L".js"},  {2000, L".jpg"},
      {2001, L".png"}, {2002, L".gif"}, {2003, L".tif"}, {2004, L".wmf"}, {2005, L".psd"},
      {2006, L".tga"}, {2007, L".eps"}, {2008, L".sun"}, {2009, L".wpg"}, {2010, L".pct"},
      {2011, L".gem"}, {2012, L".mac"}, {2013, L".pcx"}, {2017, L".pdf"}, {2018, L".png"},
      {2100, L".awd"}, {2101, L".cal"}, {2102, L".g4"},  {2103, L".tif"}, {2105, L".fax"},
      {2106, L".ica"}, {2107, L".ica"}, {2108, L".wfx"}};
  for (const auto& entry : kExtensions) {
    if (entry.code == format) {
      outputFile += entry.extension;
      break;
    }
  }
  return 1;
}

int CParseCommandLine::Parse(int argc, char** argv)
{
  // 1-2. Tokens, decoded, with the end marker after them.
  std::vector<OdString> tokens;
  for (int i = 1; i < argc; ++i) {
    OdString token(argv[i] ? argv[i] : "");
    decodePercentEscapes(token);
    if (token.getAt(0) == L'\u2013' || token.getAt(0) == L'\u2014')
      token.setAt(0, L'-');
    tokens.push_back(token);
  }
  int count = int(tokens.size());
  tokens.push_back(OdString(L" "));

  // 3. Positional input and output.
  if (count >= 1 && !startsWithDash(tokens[0])) {
    tokens[0] = OdString(L"-i=") + tokens[0];
    if (count >= 2 && !startsWithDash(tokens[1]))
      tokens[1] = OdString(L"-o=") + tokens[1];
  }

  // 4. A bare word is the value of the token before it.
  for (int p = 0; p < count; ++p) {
    while (p + 1 < int(tokens.size()) && !startsWithDash(tokens[p + 1]) && !isEndMarker(tokens[p + 1])) {
      tokens[p] += L"=";
      tokens[p] += tokens[p + 1];
      tokens.erase(tokens.begin() + p + 1);
      --count;
    }
  }

  // 5.
  for (int p = 0; p < count; ++p) {
    tokens[p].replace(L'\\', L'/');
    tokens[p].replace(OdString(L"%20"), OdString(L" "));
  }

  // 6. What belongs to one command line.
  IgnoreBlocks.empty();
  LayersOff.empty();
  LayersOn.empty();
  HandleLayers.empty();
  LayoutName.empty();
  UserPassword = OdAnsiString();
  MasterPassword = OdAnsiString();
  Author = OdAnsiString();
  Keywords = OdAnsiString();
  Subject = OdAnsiString();
  Title = OdAnsiString();
  InputFile.empty();
  OutputFile.empty();
  CSVFileName.empty();
  StampName.empty();
  DatabaseName.empty();
  NoHatch = false;
  SpaceMode = 0;
  DefaultFont = L"ARIAL";
  DefaultItalicFont = L"ARIALI";
  FormatExt = L"dwf";
  Language = 0;

  // 7. Each token.
  bool inputGiven = false;
  bool outputGiven = false;
  for (int p = 0; p < count; ++p) {
    const OdString& token = tokens[p];
    if (!startsWithDash(token)) {
      if (p == 0) {
        InputFile = token;
        inputGiven = true;
      } else if (p == 1) {
        OutputFile = token;
        outputGiven = true;
      }
      continue;
    }
    int switchValue = 0;
    const OdString body = token.mid(1);
    gCurrentArg = body;
    OdString name, value;
    SplitOption(body, name, switchValue, value);
    if (name.iCompare(L"I") == 0 || name.iCompare(L"O") == 0) {
      const bool input = name.iCompare(L"I") == 0;
      OdString file;
      if (body.getLength() > 2) {
        file = body.mid(2);
      } else {
        // "-I" alone takes the next token whole.
        file = tokens[p + 1];
        ++p;
      }
      if (input) {
        InputFile = file;
        inputGiven = true;
      } else {
        OutputFile = file;
        outputGiven = true;
      }
    } else if (name.iCompare(L"STAMP") == 0) {
      StampName = body.getLength() > 6 ? body.mid(6) : OdString();
    } else if (name.iCompare(L"Z") == 0) {
      InputDirectory.empty();
      OutputDirectory.empty();
      Watermark.empty();
      SpaceMode = 0;
      ColorMode = 0;
      Version = 4;
      Margin = 0;
      Orientation = -1;
      Units = 0;
      Format = kFormatDwf;
      Precision = 2;
      SubDirectories = false;
      HighPrecision = false;
      Width = 1000;
      Height = 1000;
      DPI = 0;
      RasterROR = 300;
      RasterQuality = 25;
      FaxCompression = 2;
      CcittCompression = 2;
    } else if (name == L"?") {
      PrintHelp();
    } else {
      ParseOption(name, switchValue, value);
    }
  }

  // 8. The output name follows the input unless one was given.
  if (inputGiven && !outputGiven)
    GetOutputExtension(Format, InputFile, OutputFile, InputDirectory, OutputDirectory, 1);
  // An output that names a directory takes the input's name inside it: a nameless ".svg" there
  // would be a hidden file, and a directory can never be rewritten as the output.
  if (inputGiven && outputGiven && namesDirectory(OutputFile)) {
    OdString directory = OutputFile;
    EnsureTrailingSeparator(directory);
    GetOutputExtension(Format, InputFile, OutputFile, InputDirectory, directory, 1);
  }

  // 9. Subdirectory mode keeps directories and file names apart.
  if (SubDirectories) {
    if (InputDirectory.isEmpty())
      InputDirectory = InputFile;
    int at = lastPathSeparator(InputDirectory);
    if (at >= 0)
      InputDirectory = InputDirectory.left(at + 1);
    at = lastPathSeparator(InputFile);
    if (!InputFile.isEmpty() && at >= 0)
      InputFile = InputFile.mid(at + 1);
    if (!OutputDirectory.isEmpty()) {
      at = lastPathSeparator(OutputDirectory);
      if (at >= 0)
        OutputDirectory = OutputDirectory.left(at + 1);
    } else {
      OutputDirectory = InputDirectory;
    }
    at = lastPathSeparator(OutputFile);
    if (!OutputFile.isEmpty() && at >= 0)
      OutputFile = OutputFile.mid(at + 1);
  }

  // 10.
  std::string ctb;
  if (CTBFileName.isEmpty() && getEnvVar("CTBFILE", ctb))
    CTBFileName = OdString(ctb);

  // No PDF writer of this system encrypts or restricts a document yet.
  const bool protectedPdf = !UserPassword.isEmpty() || !MasterPassword.isEmpty() || PreventEdit || PreventCopy ||
                            PreventPrint || PreventAnnotate || PreventAssembly || PreventHiResPrint ||
                            PreventDocOpen || PreventDocSecure || PreventFillForms || PreventAccessSupport;
  if (protectedPdf && (Format == kFormatPdf || Format == 2017))
    printMessage("PDF passwords and restrictions are not supported: the PDF is written without protection");
  return 0;
}
