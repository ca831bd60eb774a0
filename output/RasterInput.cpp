// The raster input road: the input image as a PNG, then the one-image viewer page (SVG, SVGZ)
// or the one-page PDF. Files of this run's own are made under names no other file has, in the
// output's directory, and only those are removed: a user's plan.png beside plan.jpg, or a
// plan.svg beside the plan.svgz being written, stays as it was.
#include "RasterInput.h"

#include <FreeImage.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "Base64.h"
#include "CriticalLog.h"
#include "FileUtils.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "JobSettings.h"
#include "JobTables.h"
#include "Log.h"
#include "RasterUtils.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "Unicode.h"

namespace {

constexpr uint64_t kMaxCanvasSide = 2500;

const char* const kXLinkNamespace = "http://www.w3.org/1999/xlink";
const char* const kSvgNamespace = "http://www.w3.org/2000/svg";
const char* const kMakerNamespace = "http://www.brenvik-software.com/sylmora/smjs";

bool endsWithNoCase(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && equalsNoCase(text.substr(text.size() - end.size()), end);
}

std::string fileNameOf(const std::string& path)
{
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void removeOwnPng(const RasterPng& png)
{
  if (png.temporary && !png.path.empty())
    std::remove(png.path.c_str());
}

// Keeps the uncompressed page of a failed compression where the user looks for it: under the
// page's own name when no file has it, else under its private name.
void keepUncompressedPage(const std::string& ownSvg, const std::string& svgName)
{
  if (::link(ownSvg.c_str(), svgName.c_str()) == 0) {
    std::remove(ownSvg.c_str());
    printValue("Uncompressed SVG kept", svgName);
  } else {
    printValue("Uncompressed SVG kept", ownSvg);
  }
}

}  // namespace

std::string MakeOwnRasterFile(const std::string& besidePath, const std::string& kind, const std::string& suffix)
{
  const size_t slash = besidePath.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? std::string() : besidePath.substr(0, slash + 1);
  std::string path = directory + "qx_" + kind + "_XXXXXX" + suffix;
  const int fd = mkstemps(path.data(), int(suffix.size()));
  if (fd < 0) {
    printValue("Unable to create a temporary file in", directory.empty() ? std::string(".") : directory);
    return std::string();
  }
  ::close(fd);
  return path;
}

void CapRasterSize(uint64_t w, uint64_t h, uint64_t cap, uint64_t& cappedW, uint64_t& cappedH)
{
  cappedW = w;
  cappedH = h;
  const uint64_t longer = std::max(w, h);
  if (longer <= cap)
    return;
  const uint64_t shorter = std::min(w, h);
  const uint64_t scaled = uint64_t(std::floor(double(cap) * double(shorter) / double(longer) + 0.99));
  if (w >= h) {
    cappedW = cap;
    cappedH = scaled;
  } else {
    cappedW = scaled;
    cappedH = cap;
  }
}

std::string RasterLayerName(const std::string& baseName)
{
  std::string name;
  for (char c : baseName) {
    if (c == ' ' || c == '-' || c == '%')
      name += '_';
    else if (c == '&')
      name += "and";
    else
      name += c;
  }
  return name;
}

int ConvertRasterFile(CJobSettings*, const std::string& source, const std::string& pngPath)
{
  installImageMessageHandler();
  bool saved = false;
  if (FIBITMAP* bitmap = loadImage(source.c_str(), 0)) {
    saved = saveImage(bitmap, pngPath.c_str(), 0, false);
    // Images of 16 bits a channel or of other depths a PNG cannot hold are written as 32-bit.
    if (!saved)
      if (FIBITMAP* standard = FreeImage_ConvertTo32Bits(bitmap)) {
        saved = saveImage(standard, pngPath.c_str(), 0, false);
        FreeImage_Unload(standard);
      }
    FreeImage_Unload(bitmap);
  }
  if (!saved) {
    printValue("Error loading or converting raster file", source);
    return 0;
  }
  return 1;
}

int PrepareRasterPng(CJobSettings* job, const std::string& inputPath, RasterPng& png)
{
  const OdString found = g_Services.findFile(utf8ToOdString(inputPath));
  if (found.isEmpty()) {
    logCriticalError("Input Raster File Not Found", inputPath.c_str());
    return 0;
  }
  const std::string source = toUtf8String(found);
  if (getShortExtension(found).iCompare(L"PNG") == 0) {
    png.path = source;
    png.temporary = false;
    return 1;
  }
  // The PNG is this run's own file: a file the user already has under the input's base name
  // with ".png" is never written or removed.
  png.path = MakeOwnRasterFile(png.path, "raster", ".png");
  if (png.path.empty())
    return 0;
  png.temporary = true;
  if (ConvertRasterFile(job, source, png.path))
    return 1;
  removeOwnPng(png);
  return 0;
}

int WriteRasterSvgPage(CJobSettings*, const RasterPng& png, const std::string& svgPath,
                       const std::string& pageFileName)
{
  uint64_t w = 0, h = 0;
  if (!getImageSize(png.path, w, h))
    return 0;
  uint64_t width = 0, height = 0;
  CapRasterSize(w, h, kMaxCanvasSide, width, height);

  std::ofstream out(svgPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    printValue("Unable to open SVG file", svgPath);
    return 0;
  }
  // Names come from the input's file name: escaped for the attribute, the JSON string and the
  // element text they stand in, so that no name can end any of them early.
  const std::string layer = svgAttr(RasterLayerName(png.pageName));
  const std::string fileName = svgText(jsonString(pageFileName));
  const std::string pageName = svgText(jsonString(png.pageName));
  out << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
      << "<!--Generated by Quorvex " << g_VersionText << " from Brenvik Software-->\n"
      << "<!-- Brenvik Software: https://www.brenvik-software.com -->\n"
      << "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.0//EN'\n"
      << "'http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd'>\n"
      << "<svg contentScriptType = \"text/ecmascript\" xmlns:xlink = \"" << kXLinkNamespace
      << "\" zoomAndPan = \"magnify\" contentStyleType = \"text/css\" preserveAspectRatio = \"xMidYMid meet\" "
      << "width = \"" << width << "\" height = \"" << height << "\" viewBox = \"0 0 " << width << ' ' << height
      << "\" version = \"1.1\" xmlns = \"" << kSvgNamespace << "\" xmlns:smjs = \"" << kMakerNamespace
      << "\" >\n"
      << "<metadata>\n"
      << "<text id = \"sylmora_multiPages\">\n"
      << "{ \"multiPages\": 1,\n"
      << "\t\"currentPage\" : 1,\n"
      << "\t\"pages\" : [\n"
      << "        { \"fileName\":\"" << fileName << "\", \"pageName\" : \"" << pageName << "\"},\n"
      << "\t]\n"
      << "}\n"
      << "</text>\n"
      << "</metadata>\n"
      << "<g id=\"sm_main_drawing\">\n"
      << "<g id=\"layer_" << layer << "\" display=\"inline\">\n"
      << "<image x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
      << "\" xlink:href=\"data:image/png;base64,\n";
  base64Begin(&out);
  const int encoded = base64_encode(png.path.c_str());
  base64Begin(static_cast<std::ostream*>(nullptr));
  out << "\" /></g></g></svg>\n";
  out.close();
  if (encoded != 0 || out.fail()) {
    printValue("Error writing SVG file", svgPath);
    std::remove(svgPath.c_str());
    return 0;
  }
  return 1;
}

int CompressRasterSvg(const std::string& svgPath, const std::string& svgzPath)
{
  std::FILE* in = std::fopen(svgPath.c_str(), "rb");
  if (!in) {
    printValue("Unable to open SVG file for compression", svgPath);
    return 0;
  }
  gzFile out = gzopen(svgzPath.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    printValue("Unable to open SVGZ file for output", svgzPath);
    return 0;
  }
  bool complete = true;
  char piece[128];
  for (size_t n; complete && (n = std::fread(piece, 1, sizeof piece, in)) > 0;)
    complete = gzwrite(out, piece, unsigned(n)) == int(n);
  if (std::ferror(in))
    complete = false;
  std::fclose(in);
  // Only a compressed file closed whole replaces the page: a full disk shows at the close.
  if (gzclose(out) != Z_OK)
    complete = false;
  if (!complete) {
    printValue("Error compressing SVG file", svgzPath);
    std::remove(svgzPath.c_str());
    return 0;
  }
  std::remove(svgPath.c_str());
  return 1;
}

int ConvertRasterInput(CJobSettings* job, const OdString& inputName)
{
  const int format = job->GetOutputFormat();
  if (format != kFormatViewerSvg && format != kFormatViewerSvgz && format != kFormatPdf) {
    printMessage("Output Format Not Supported for Direct Raster Conversion");
    return 0;
  }
  std::string output = toUtf8String(job->GetOutputName());
  const std::string input = toUtf8String(inputName);
  std::string inputDirectory, baseName, extension;
  splitPath(input, inputDirectory, baseName, extension);

  RasterPng png;
  png.pageName = baseName;
  const bool inputIsPng = equalsNoCase(extension, "png");
  if (inputIsPng && format != kFormatPdf) {
    png.path = input;
  } else {
    // The temporary PNG is made beside the output.
    png.path = output;
    if (!PrepareRasterPng(job, input, png))
      return 0;
  }

  if (format == kFormatPdf) {
    const int written = WriteRasterPdfPage(job, png, output);
    removeOwnPng(png);
    if (written)
      noteOutputWritten(output);
    return written;
  }

  std::string svgName = output;
  replaceAll(svgName, ".svgz", ".svg");
  if (format == kFormatViewerSvgz && !endsWithNoCase(output, ".svgz"))
    output += "z";
  const std::string pageFileName = fileNameOf(svgName);
  if (format == kFormatViewerSvg) {
    const int written = WriteRasterSvgPage(job, png, svgName, pageFileName);
    removeOwnPng(png);
    if (written)
      noteOutputWritten(svgName);
    return written;
  }

  // SVGZ: the page is written under a private name and compressed from there.
  const std::string ownSvg = MakeOwnRasterFile(output, "page", ".svg");
  if (ownSvg.empty()) {
    removeOwnPng(png);
    return 0;
  }
  if (gDebug && !inputIsPng) {
    printValue("Temporary File", ownSvg);
    printValue("Compressed File", output);
  }
  const int written = WriteRasterSvgPage(job, png, ownSvg, pageFileName);
  removeOwnPng(png);
  if (!written) {
    std::remove(ownSvg.c_str());
    return 0;
  }
  if (!CompressRasterSvg(ownSvg, output)) {
    keepUncompressedPage(ownSvg, svgName);
    return 0;
  }
  noteOutputWritten(output);
  return 1;
}
