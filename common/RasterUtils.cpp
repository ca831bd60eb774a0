#include "RasterUtils.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <iostream>
#include <mutex>

#include "CriticalLog.h"
#include "FileUtils.h"
#include "Log.h"
#include "OdGiRasterImageLoader.h"
#include "OdLimits.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

RasterFindFileHook gFindFileHook;
std::string gConverterProgram = "convert";
int gConverterTimeLimit = 60;

void ensureFreeImage() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

void printImageMessage(FREE_IMAGE_FORMAT, const char* message) { std::cout << (message ? message : "") << std::endl; }

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// FreeImage leaves a truncated or empty file behind when a save fails: save into a fresh file
// beside the target and put it in place only when the save succeeded.
bool saveReplacing(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const char* path, int flags) {
  std::string target = path;
  std::string temp;
  for (int i = 0; i < 100 && temp.empty(); ++i) {
    std::string candidate = target + ".part" + std::to_string(::getpid()) + "_" + std::to_string(i);
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp = candidate;
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (temp.empty()) {
    bool existed = fileExists(target, false);
    bool saved = FreeImage_Save(format, bitmap, path, flags) != FALSE;
    if (!saved && !existed) std::remove(path);
    return saved;
  }
  bool saved = FreeImage_Save(format, bitmap, temp.c_str(), flags) != FALSE && ::rename(temp.c_str(), path) == 0;
  if (!saved) std::remove(temp.c_str());
  return saved;
}

std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// Where a flipped copy goes when the caller named no output, or named the input itself: beside
// the requested output, else in the run's output directory, else beside the input; never onto
// the input.
std::string flippedCopyPath(const std::string& found, const std::string& requested) {
  std::string reference = requested.empty() ? found : requested;
  std::string dir, name, ext;
  splitPath(reference, dir, name, ext);
  if (requested.empty() && !gCriticalErrorLogDir.isEmpty()) {
    std::string logPath = criticalErrorLogPath();
    dir = logPath.substr(0, logPath.size() - std::string("critical_errors.log").size());
  }
  std::string suffix = ext.empty() ? std::string() : "." + ext;
  std::string candidate = dir + name + "_flipped" + suffix;
  for (int i = 2; sameFile(candidate, found); ++i) candidate = dir + name + "_flipped" + std::to_string(i) + suffix;
  return candidate;
}

// The input of a conversion: found ignoring case, else through the host services.
bool locateInput(const std::string& input, std::string& found) {
  if (findFileNoCase(input, found)) return true;
  if (gFindFileHook) {
    OdString answer = gFindFileHook(utf8ToOdString(input));
    if (!answer.isEmpty()) {
      found = toUtf8String(answer);
      return true;
    }
  }
  printValue("Input Raster File Not Found", input);
  return false;
}

// The external converter gets the found input and the output as absolute paths, so that
// neither can be read as an option ("-"), a pipe ("|"), a file list ("@") or a coder prefix
// ("msl:"); the output coder is given explicitly, and no shell is involved.
void runExternalConverter(const std::string& found, const std::string& output) {
  std::string program = findProgram(gConverterProgram);
  if (program.empty()) {
    printValue("Raster converter not found", gConverterProgram);
    return;
  }
  std::vector<std::string> argv = {program, absolutePath(found) + "[0]", "png:" + absolutePath(output)};
  CommandResult result = runProgram(argv, gConverterTimeLimit);
  if (result.timedOut) printValue("Raster conversion timed out", found);
}

}  // namespace

void setRasterFindFileHook(RasterFindFileHook hook) { gFindFileHook = std::move(hook); }

void setExternalConverter(const std::string& program, int timeLimitSeconds) {
  gConverterProgram = program;
  gConverterTimeLimit = timeLimitSeconds;
}

void installImageMessageHandler() {
  ensureFreeImage();
  FreeImage_SetOutputMessage(printImageMessage);
}

FIBITMAP* loadImage(const char* path, int flags) {
  if (!path) return nullptr;
  ensureFreeImage();
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
  if (format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format)) {
    // What a header declares is judged before FreeImage allocates or decodes any pixel; a
    // plugin that cannot read the header alone loads every pixel even when asked for the
    // header only.
    const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) && FreeImage_FIFSupportsNoPixels(format);
    switch (headerOnly ? OdGiRasterFileVerdict::kAcceptable : odGiRasterFileVerdict(path, odLimits().bitmapPixels)) {
      case OdGiRasterFileVerdict::kAcceptable: break;
      case OdGiRasterFileVerdict::kUnsupportedLayout: printValue("Unsupported Raster Layout", path); return nullptr;
      case OdGiRasterFileVerdict::kTooLarge: printValue("Raster image too large", path); return nullptr;
    }
    return FreeImage_Load(format, path, flags);
  }
  printValue("Unsupported Raster Type", int(format));
  return nullptr;
}

bool saveImage(FIBITMAP* bitmap, const char* path, int flags, bool reduceColors) {
  if (!bitmap || !path) return false;
  ensureFreeImage();
  FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path);
  if (format == FIF_UNKNOWN) return false;
  int depth = int(FreeImage_GetBPP(bitmap));
  if (!FreeImage_FIFSupportsWriting(format) || !FreeImage_FIFSupportsExportBPP(format, depth)) return false;
  if (!reduceColors || (depth != 24 && depth != 32)) return saveReplacing(format, bitmap, path, flags);
  FIBITMAP* reduced = FreeImage_ColorQuantize(bitmap, FIQ_LFPQUANT);
  if (!reduced) reduced = FreeImage_ColorQuantize(bitmap, FIQ_NNQUANT);
  if (!reduced) return false;
  bool saved = saveReplacing(format, reduced, path, flags);
  FreeImage_Unload(reduced);
  return saved;
}

bool getImageSize(const std::string& path, uint64_t& width, uint64_t& height) {
  std::string found;
  if (!findFileNoCase(path, found)) {
    printValue("Input Raster File Not Found", path);
    return false;
  }
  installImageMessageHandler();
  FIBITMAP* bitmap = loadImage(found.c_str(), 0);
  if (!bitmap) {
    printValue("Unable to Load Image File", path);
    return false;
  }
  width = FreeImage_GetWidth(bitmap);
  height = FreeImage_GetHeight(bitmap);
  FreeImage_Unload(bitmap);
  return true;
}

int convertImage(const std::string& input, std::string& output) {
  std::string found;
  if (!findFileNoCase(input, found)) {
    printValue("Input Raster File Not Found", input);
    return 1;
  }
  // The source image stays as it is: a flip in place would change the user's file on every run.
  if (output.empty() || sameFile(output, found)) output = flippedCopyPath(found, output);
  installImageMessageHandler();
  FIBITMAP* bitmap = loadImage(found.c_str(), 0);
  if (!bitmap) {
    printValue("Unable to Load Image File", input);
    return 2;
  }
  FreeImage_FlipVertical(bitmap);
  if (!saveImage(bitmap, output.c_str(), 0, false)) printValue("Error loading or converter raster file", found.c_str());
  FreeImage_Unload(bitmap);
  return 0;
}

int convertImageWithBrightness(const std::string& input, const std::string& output, int brightness) {
  std::string found;
  if (!locateInput(input, found)) return 1;
  installImageMessageHandler();
  FIBITMAP* bitmap = loadImage(found.c_str(), 0);
  if (!bitmap) return 1;
  if (!FreeImage_AdjustBrightness(bitmap, (brightness - 50) * 2.0)) printMessage("Error adjusting brightness");
  if (!saveImage(bitmap, output.c_str(), 0, false)) printValue("Error loading or converter raster file", found.c_str());
  FreeImage_Unload(bitmap);
  return 0;
}

int ConvertToPNG(const std::string& input, const std::string& output, int brightness) {
  traceValue("ConvertToPNG", input);
  std::string found;
  if (!locateInput(input, found)) return 1;
  // An output that names the input itself is not removed: that would delete the source.
  const bool outputIsInput = sameFile(output, found);
  if (!outputIsInput && fileExists(output, false)) std::remove(output.c_str());

  installImageMessageHandler();
  bool saved = false;
  if (FIBITMAP* bitmap = loadImage(found.c_str(), 0)) {
    if (brightness != 50) {
      printValue("Adjusting brightness", brightness);
      if (!FreeImage_AdjustBrightness(bitmap, (brightness - 50) * 2.0)) printMessage("Error adjusting brightness");
    }
    saved = saveImage(bitmap, output.c_str(), 0, false);
    if (!saved) printValue("Error loading or converter raster file", found.c_str());
    FreeImage_Unload(bitmap);
  }
  // The external converter only where FreeImage cannot read the input or write the output.
  if (!saved) {
    if (!outputIsInput) std::remove(output.c_str());
    runExternalConverter(found, output);
  }
  return fileExists(output, false) ? 0 : 2;
}

bool findRasterFile(const std::string& imagePath, std::string& foundPath, bool repositoryMode,
                    const OdString& drawingPath) {
  if (!repositoryMode && fileExists(imagePath, false)) {
    foundPath = imagePath;
    return true;
  }
  std::string dir, name, ext;
  splitPath(imagePath, dir, name, ext);
  std::string found;
  if (findFileNoCase(name + "." + ext, found)) {
    foundPath = found;
    return true;
  }
  std::string drawingDir, drawingName, drawingExt;
  splitPath(toUtf8String(drawingPath), drawingDir, drawingName, drawingExt);
  if (findFileNoCase(drawingDir + name + ".png", found)) {
    foundPath = found;
    return true;
  }
  if (!equalsNoCase(ext, "png") && findFileNoCase(drawingDir + name + "." + ext, found)) {
    foundPath = found;
    return true;
  }

  replaceAll(dir, "\\", "/");
  // "../" and "./" are taken from the drawing's directory; a relative drawing path is first
  // taken from the working directory, so that its parent exists.
  std::string base = withoutTrailingSeparators(absolutePath(drawingDir.empty() ? std::string(".") : drawingDir));
  std::string candidateDir;
  if (dir.size() >= 3 && dir[0] == '.' && dir[1] == '.' && dir.find('/') == 2) {
    std::string rest = dir.substr(3);
    size_t cut = base.find_last_of("/\\");
    std::string parent = cut == std::string::npos ? base : base.substr(0, cut);
    candidateDir = parent + "/" + rest;
  } else if (dir.size() >= 2 && dir[0] == '.' && dir[1] != '.' && dir.find('/') == 1) {
    candidateDir = base + "/" + dir.substr(2);
  } else {
    return false;
  }
  candidateDir = withoutTrailingSeparators(candidateDir);
  resolveDirectoryNoCase(candidateDir);
  if (findFileNoCase(joinPath(candidateDir, name + "." + ext), found)) {
    foundPath = found;
    return true;
  }
  return false;
}
