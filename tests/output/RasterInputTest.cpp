// Raster images as the input: the one-image viewer page (SVG, SVGZ) and the one-page PDF, run
// through the program on the corpus images and on small images made here, and the driver's
// steps where a run cannot reach a failure (a full disk, a PDF that cannot be saved).
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "JobSettings.h"
#include "ProcessRunner.h"
#include "RasterInput.h"

namespace {

const std::string kImages = "../shared/corpus/images/";

struct TestJob : CJobSettings {
  void SetPartialOff(const OdString&) override {}
  void SetIgnoredBlocks(const OdString&) override {}
  int SetUnits(int32_t) override { return 0; }
  bool GetAllLayers() const override { return false; }
  int ReleaseDatabase(bool) override { return 0; }
  bool IsModelSpaceEmpty() const override { return true; }
  bool IsPaperSpaceEmpty() const override { return true; }
};

RunResult runQx2023(const std::vector<std::string>& args)
{
  std::vector<std::string> argv = {QX_RASTER_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, {"ASAN_OPTIONS=detect_leaks=0"});
}

std::string readAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::set<std::string> filesIn(const std::string& directory)
{
  std::set<std::string> names;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

std::vector<std::string> linesOf(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& wanted)
{
  for (const std::string& l : lines)
    if (l == wanted)
      return true;
  return false;
}

// An image made by ImageMagick (`convert`, arguments as given, output last).
void makeImage(const std::vector<std::string>& args)
{
  std::vector<std::string> argv = {"/usr/bin/convert"};
  argv.insert(argv.end(), args.begin(), args.end());
  ASSERT_EQ(runProcess(argv).exitStatus, 0) << args.back();
}

// The PNG embedded in a viewer page, written to pngPath.
void extractEmbeddedPng(const std::string& svg, const std::string& pngPath)
{
  const std::string start = "data:image/png;base64,";
  const size_t from = svg.find(start);
  ASSERT_NE(from, std::string::npos);
  const size_t to = svg.find('"', from);
  const std::string base64Path = pngPath + ".b64";
  std::ofstream(base64Path) << svg.substr(from + start.size(), to - from - start.size());
  const RunResult decoded = runProcess({"/usr/bin/base64", "-d", base64Path});
  ASSERT_EQ(decoded.exitStatus, 0);
  std::ofstream(pngPath, std::ios::binary) << decoded.out;
}

// The root mean square difference of two images (page 0 of each), 0 to 1.
double pixelError(const std::string& a, const std::string& b)
{
  const RunResult r = runProcess({"/bin/sh", "-c", "compare -metric RMSE '" + a + "[0]' '" + b + "[0]' null: 2>&1"});
  const size_t open = r.out.find('(');
  return open == std::string::npos ? 1.0 : std::stod(r.out.substr(open + 1));
}

std::string pdfInfo(const std::string& pdf, const std::string& key)
{
  for (const std::string& l : runProcess({"/usr/bin/pdfinfo", pdf}).lines())
    if (l.rfind(key + ":", 0) == 0)
      return std::regex_replace(l.substr(key.size() + 1), std::regex("^ +"), "");
  return "(no " + key + ")";
}

// The box of the dark pixels of a page rendered at 72 dpi.
struct Box {
  int w = 0, h = 0, x = 0, y = 0;
};
Box darkBox(const std::string& pdf, const std::string& prefix)
{
  EXPECT_EQ(runProcess({"/usr/bin/pdftoppm", "-r", "72", "-aa", "no", "-png", "-singlefile", pdf, prefix}).exitStatus, 0);
  const std::string text = runProcess({"/usr/bin/convert", prefix + ".png", "-bordercolor", "white", "-border", "1",
                                       "-fuzz", "50%", "-format", "%@", "info:"}).out;
  Box box;
  EXPECT_EQ(std::sscanf(text.c_str(), "%dx%d+%d+%d", &box.w, &box.h, &box.x, &box.y), 4) << text;
  box.x -= 1;
  box.y -= 1;
  return box;
}

// A 1-bit white PNG of any size (ImageMagick refuses the largest).
void makeWhitePng(const std::string& path, unsigned width, unsigned height)
{
  FIBITMAP* bitmap = FreeImage_Allocate(int(width), int(height), 1);
  ASSERT_NE(bitmap, nullptr);
  RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  palette[0] = RGBQUAD{0, 0, 0, 0};
  palette[1] = RGBQUAD{255, 255, 255, 0};
  for (unsigned y = 0; y < height; ++y)
    std::memset(FreeImage_GetScanLine(bitmap, int(y)), 0xFF, FreeImage_GetPitch(bitmap));
  EXPECT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0));
  FreeImage_Unload(bitmap);
}

}  // namespace

TEST(RasterInputSizes, TheLongerSideIsCappedAndTheShorterRoundedUp)
{
  struct Case {
    uint64_t w, h, cap, W, H;
  };
  const Case cases[] = {
      {5000, 1000, 2500, 2500, 500},  {1000, 5000, 2500, 500, 2500},   {2500, 100, 2500, 2500, 100},
      {2501, 1, 2500, 2500, 1},       {7000, 3001, 2500, 2500, 1072},  {20000, 10000, 14380, 14380, 7190},
      {10000, 20000, 14380, 7190, 14380}, {1000, 500, 14380, 1000, 500}, {3, 3, 2500, 3, 3},
  };
  for (const Case& c : cases) {
    uint64_t W = 0, H = 0;
    CapRasterSize(c.w, c.h, c.cap, W, H);
    EXPECT_EQ(W, c.W) << c.w << "x" << c.h;
    EXPECT_EQ(H, c.H) << c.w << "x" << c.h;
  }
}

TEST(RasterInputNames, BlanksDashesAndPercentsBecomeUnderscoresAndAmpersandsAnd)
{
  EXPECT_EQ(RasterLayerName("my plan-1 50%&more"), "my_plan_1_50_andmore");
  EXPECT_EQ(RasterLayerName("plan"), "plan");
  EXPECT_EQ(RasterLayerName("a&&b"), "aandandb");
}

// A compression that runs out of room keeps the page and leaves no broken SVGZ; one that
// succeeds holds the page's text and removes the page.
TEST(RasterInputCompression, AFullDiskKeepsTheSvgAndLeavesNoSvgz)
{
  TempDir dir;
  std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
  unsigned seed = 7;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    page += char('A' + (seed >> 16) % 26);
  }
  const std::string svg = dir.file("p.svg", page);
  const std::string svgz = dir.path + "/p.svgz";

  // The child may write files of 4 KiB at most: the compressed page (about 120 KiB) does not fit.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(CompressRasterSvg(svg, svgz) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the compression reported success";
  EXPECT_EQ(readAll(svg), page);
  EXPECT_FALSE(exists(svgz));

  ASSERT_EQ(CompressRasterSvg(svg, svgz), 1);
  EXPECT_FALSE(exists(svg));
  EXPECT_EQ(runProcess({"/bin/gzip", "-dc", svgz}).out, page);
}

TEST(RasterInputPdf, APdfThatCannotBeSavedIsAFailureAndLeavesNothing)
{
  TempDir dir;
  const std::string png = dir.path + "/i.png";
  makeImage({"-size", "40x30", "xc:black", png});
  TestJob job;
  RasterPng image{png, "i", false};
  EXPECT_EQ(WriteRasterPdfPage(&job, image, dir.path + "/missing/x.pdf"), 0);
  EXPECT_FALSE(exists(dir.path + "/missing/x.pdf"));
  // The same page where it can be written.
  EXPECT_EQ(WriteRasterPdfPage(&job, image, dir.path + "/x.pdf"), 1);
  EXPECT_EQ(pdfInfo(dir.path + "/x.pdf", "Page size"), "60 x 50 pts");
  EXPECT_TRUE(exists(png));
}

// plan.jpg converted beside the user's own plan.png: the page embeds the JPEG's pixels, and the
// user's file is neither written nor removed; no file of the run's own is left.
TEST(RasterInputRun, AJpegBecomesAOneImagePageAndAUsersPngSurvives)
{
  TempDir dir;
  const std::string jpg = dir.path + "/plan.jpg";
  const std::string userPng = readAll(kImages + "im_palette_small.png");
  ASSERT_FALSE(userPng.empty());
  dir.file("plan.jpg", readAll(kImages + "im_rgb_150dpi.jpg"));
  dir.file("plan.png", userPng);

  const RunResult r = runQx2023({jpg, dir.path + "/plan.svg", "-F=SVG"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(readAll(dir.path + "/plan.png"), userPng);
  EXPECT_EQ(filesIn(dir.path), (std::set<std::string>{"plan.jpg", "plan.png", "plan.svg"}));

  const std::string svg = readAll(dir.path + "/plan.svg");
  const std::vector<std::string> lines = linesOf(svg);
  ASSERT_GT(lines.size(), 21u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
  EXPECT_EQ(lines[1], "<!--Generated by Quorvex V23.12.114 from Brenvik Software-->");
  EXPECT_EQ(lines[3], "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.0//EN'");
  EXPECT_NE(lines[5].find(" width = \"400\" height = \"300\" viewBox = \"0 0 400 300\" "), std::string::npos);
  const std::vector<std::string> expected = {
      "<metadata>", "<text id = \"sylmora_multiPages\">", "{ \"multiPages\": 1,", "\t\"currentPage\" : 1,",
      "\t\"pages\" : [", "        { \"fileName\":\"plan.svg\", \"pageName\" : \"plan\"},", "\t]", "}", "</text>",
      "</metadata>", "<g id=\"sm_main_drawing\">", "<g id=\"layer_plan\" display=\"inline\">",
      "<image x=\"0\" y=\"0\" width=\"400\" height=\"300\" xlink:href=\"data:image/png;base64,"};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[6 + i], expected[i]);
  EXPECT_EQ(lines.back(), "\" /></g></g></svg>");
  for (size_t i = 19; i + 1 < lines.size(); ++i)
    EXPECT_LE(lines[i].size(), 72u);
  EXPECT_EQ(runProcess({"/usr/bin/xmllint", "--noout", dir.path + "/plan.svg"}).exitStatus, 0);

  // FreeImage's JPEG decoder and ImageMagick's differ by a few levels at colour edges.
  extractEmbeddedPng(svg, dir.path + "/embedded.png");
  EXPECT_LT(pixelError(dir.path + "/embedded.png", jpg), 0.01);
}

// Each corpus image as a page: its first page's size and pixels, exactly.
TEST(RasterInputRun, CorpusImagesBecomePagesOfTheirOwnPixels)
{
  struct Case {
    const char* file;
    const char* size;
  };
  const Case cases[] = {{"im_palette_small.png", "64\" height = \"48"},
                        {"im_rgb_150dpi.jpg", "400\" height = \"300"},
                        {"im_rgba_plan.png", "320\" height = \"240"},
                        {"im_scan_bilevel_g4_300dpi.tif", "1200\" height = \"850"},
                        {"im_two_pages_lzw.tif", "256\" height = \"256"}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string input = kImages + c.file;
    const RunResult r = runQx2023({input, dir.path + "/page.svg", "-F=SVG"});
    ASSERT_EQ(r.exitStatus, 0) << c.file << "\n" << r.out;
    EXPECT_EQ(filesIn(dir.path), (std::set<std::string>{"page.svg"})) << c.file;
    const std::string svg = readAll(dir.path + "/page.svg");
    EXPECT_NE(svg.find(std::string("width = \"") + c.size + "\""), std::string::npos) << c.file;
    EXPECT_EQ(runProcess({"/usr/bin/xmllint", "--noout", dir.path + "/page.svg"}).exitStatus, 0) << c.file;
    extractEmbeddedPng(svg, dir.path + "/embedded.png");
    const bool lossless = std::string(c.file).find(".jpg") == std::string::npos;
    EXPECT_LE(pixelError(dir.path + "/embedded.png", input), lossless ? 0.0 : 0.01) << c.file;
    if (std::string(c.file).find(".png") != std::string::npos)
      EXPECT_EQ(readAll(dir.path + "/embedded.png"), readAll(input)) << c.file << " is embedded as it is";
  }
}

// The page as a browser shows it, at the image's own size, is the image.
TEST(RasterInputRun, TheBrowserShowsThePageAsTheImage)
{
  struct Case {
    const char* file;
    int w, h;
    double error;
  };
  const Case cases[] = {{"im_rgb_150dpi.jpg", 400, 300, 0.01}, {"im_scan_bilevel_g4_300dpi.tif", 1200, 850, 0.001}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string input = std::string(QX_ROOT) + "/" + kImages + c.file;
    ASSERT_EQ(runQx2023({input, dir.path + "/page.svg", "-F=SVG"}).exitStatus, 0) << c.file;
    const std::string size = "width:" + std::to_string(c.w) + "px;height:" + std::to_string(c.h) + "px";
    dir.file("page.html", "<!DOCTYPE html><html><body style=\"margin:0;background:#fff\"><img src=\"file://" +
                              dir.path + "/page.svg\" style=\"" + size + ";display:block\"></body></html>");
    std::vector<std::string> argv = {"/usr/bin/chromium", "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + dir.path + "/profile",
                                     "--screenshot=" + dir.path + "/shot.png",
                                     "--window-size=" + std::to_string(c.w) + "," + std::to_string(c.h),
                                     "file://" + dir.path + "/page.html"};
    if (::geteuid() == 0)
      argv.insert(argv.begin() + 1, "--no-sandbox");
    runProcess(argv);
    ASSERT_TRUE(exists(dir.path + "/shot.png")) << "Chromium made no picture of " << c.file;
    EXPECT_LT(pixelError(dir.path + "/shot.png", input), c.error) << c.file;
  }
}

TEST(RasterInputRun, LargeImagesGetTheViewersCanvasSize)
{
  TempDir dir;
  makeImage({"-size", "5000x1000", "xc:white", "-depth", "1", dir.path + "/wide.png"});
  makeImage({"-size", "1000x5000", "xc:white", "-depth", "1", dir.path + "/tall.png"});
  for (const auto& [name, size] : {std::pair<std::string, std::string>{"wide", "2500\" height = \"500"},
                                   {"tall", "500\" height = \"2500"}}) {
    ASSERT_EQ(runQx2023({dir.path + "/" + name + ".png", dir.path + "/" + name + ".svg", "-F=SVG"}).exitStatus, 0);
    const std::string svg = readAll(dir.path + "/" + name + ".svg");
    EXPECT_NE(svg.find("width = \"" + size + "\""), std::string::npos) << name;
    EXPECT_NE(svg.find("viewBox = \"0 0 " + std::regex_replace(size, std::regex("\" height = \""), " ") + "\""),
              std::string::npos)
        << name;
  }
}

// Names from the input's file name: the layer id of the Part's example, and names that would
// otherwise end the attribute or the page list's JSON string early.
TEST(RasterInputRun, NamesWithBlanksSignsAndQuotesMakeAWellFormedPage)
{
  TempDir dir;
  const std::string jpg = readAll(kImages + "im_rgb_150dpi.jpg");
  dir.file("my plan-1 50%&more.jpg", jpg);
  ASSERT_EQ(runQx2023({dir.path + "/my plan-1 50%&more.jpg", dir.path + "/my plan-1 50%&more.svg", "-F=SVG"})
                .exitStatus,
            0);
  const std::string page = dir.path + "/my plan-1 50%&more.svg";
  EXPECT_TRUE(hasLine(linesOf(readAll(page)), "<g id=\"layer_my_plan_1_50_andmore\" display=\"inline\">"));
  EXPECT_EQ(runProcess({"/usr/bin/xmllint", "--noout", page}).exitStatus, 0);

  dir.file("a\"b<c.jpg", jpg);
  ASSERT_EQ(runQx2023({dir.path + "/a\"b<c.jpg", dir.path + "/q.svg", "-F=SVG"}).exitStatus, 0);
  const std::vector<std::string> lines = linesOf(readAll(dir.path + "/q.svg"));
  EXPECT_EQ(runProcess({"/usr/bin/xmllint", "--noout", dir.path + "/q.svg"}).exitStatus, 0);
  EXPECT_TRUE(hasLine(lines, "        { \"fileName\":\"q.svg\", \"pageName\" : \"a\\\"b&lt;c\"},"));
  EXPECT_TRUE(hasLine(lines, "<g id=\"layer_a&quot;b&lt;c\" display=\"inline\">"));
}

// SVGZ: the compressed page only, under the .svgz name; a plan.svg the user already has there
// stays as it was.
TEST(RasterInputRun, SvgzHoldsThePageAndLeavesAUsersSvgAlone)
{
  TempDir dir;
  dir.file("plan.jpg", readAll(kImages + "im_rgb_150dpi.jpg"));
  dir.file("plan.svg", "the user's page");
  const RunResult r = runQx2023({dir.path + "/plan.jpg", dir.path + "/plan.svg", "-F=SVGZ"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(filesIn(dir.path), (std::set<std::string>{"plan.jpg", "plan.svg", "plan.svgz"}));
  EXPECT_EQ(readAll(dir.path + "/plan.svg"), "the user's page");
  const std::string svgz = readAll(dir.path + "/plan.svgz");
  ASSERT_GE(svgz.size(), 2u);
  EXPECT_EQ(svgz.substr(0, 2), "\x1f\x8b");
  const std::string page = runProcess({"/bin/gzip", "-dc", dir.path + "/plan.svgz"}).out;
  EXPECT_EQ(page.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n", 0), 0u);
  EXPECT_TRUE(hasLine(linesOf(page), "<g id=\"layer_plan\" display=\"inline\">"));
  EXPECT_TRUE(hasLine(linesOf(page), "\" /></g></g></svg>"));
}

// A compression that fails (here: the SVGZ name is taken by a directory) keeps the uncompressed
// page under its own name, or, where the user has a file of that name, under the run's name.
TEST(RasterInputRun, AFailedSvgzKeepsTheUncompressedPage)
{
  for (const bool userSvg : {false, true}) {
    TempDir dir;
    dir.file("plan.jpg", readAll(kImages + "im_rgb_150dpi.jpg"));
    ASSERT_EQ(::mkdir((dir.path + "/plan.svgz").c_str(), 0755), 0);
    if (userSvg)
      dir.file("plan.svg", "the user's page");
    const RunResult r = runQx2023({dir.path + "/plan.jpg", dir.path + "/plan.svg", "-F=SVGZ"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    std::string kept = dir.path + "/plan.svg";
    for (const std::string& name : filesIn(dir.path))
      if (name.rfind("qx_page_", 0) == 0)
        kept = dir.path + "/" + name;
    EXPECT_EQ(filesIn(dir.path).size(), userSvg ? 4u : 3u) << r.out;
    EXPECT_TRUE(hasLine(r.lines(), "Uncompressed SVG kept: " + kept)) << r.out;
    EXPECT_TRUE(hasLine(linesOf(readAll(kept)), "<g id=\"layer_plan\" display=\"inline\">")) << kept;
    if (userSvg)
      EXPECT_EQ(readAll(dir.path + "/plan.svg"), "the user's page");
  }
}

// Each corpus image as a PDF: one page of the image and its margins, a sound file, PDF 1.3.
TEST(RasterInputRun, CorpusImagesBecomeOnePagePdfs)
{
  struct Case {
    const char* file;
    const char* pageSize;
  };
  const Case cases[] = {{"im_palette_small.png", "84 x 68 pts"},
                        {"im_rgb_150dpi.jpg", "420 x 320 pts"},
                        {"im_rgba_plan.png", "340 x 260 pts"},
                        {"im_scan_bilevel_g4_300dpi.tif", "1220 x 870 pts"},
                        {"im_two_pages_lzw.tif", "276 x 276 pts"}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string pdf = dir.path + "/page.pdf";
    const RunResult r = runQx2023({kImages + c.file, pdf, "-F=PDF"});
    ASSERT_EQ(r.exitStatus, 0) << c.file << "\n" << r.out;
    EXPECT_EQ(filesIn(dir.path), (std::set<std::string>{"page.pdf"})) << c.file;
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "1") << c.file;
    EXPECT_EQ(pdfInfo(pdf, "Page size"), c.pageSize) << c.file;
    EXPECT_EQ(pdfInfo(pdf, "PDF version"), "1.3") << c.file;
    EXPECT_EQ(runProcess({"/usr/bin/qpdf", "--check", pdf}).exitStatus, 0) << c.file;
  }
  EXPECT_TRUE(exists(kImages + "im_palette_small.png"));
}

// The page of the image with its margins, or the job's paper; the whole image is drawn inside
// (a black image: its rendered box is where the image lands).
TEST(RasterInputRun, TheImageFitsItsPdfPage)
{
  TempDir dir;
  const std::string png = dir.path + "/black.png";
  makeImage({"-size", "1000x500", "xc:black", png});
  struct Case {
    std::vector<std::string> options;
    const char* pageSize;
    Box box;
  };
  // The renderer may add the row and the column that the image's edge touches.
  const Case cases[] = {{{}, "1020 x 520 pts", {1000, 500, 10, 10}},
                        {{"-UA"}, "792 x 612 pts (letter)", {792, 396, 0, 216}}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {png, dir.path + "/black.pdf", "-F=PDF"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(runQx2023(args).exitStatus, 0);
    EXPECT_EQ(pdfInfo(dir.path + "/black.pdf", "Page size"), c.pageSize);
    const Box box = darkBox(dir.path + "/black.pdf", dir.path + "/render");
    EXPECT_NEAR(box.w, c.box.w, 1) << c.pageSize;
    EXPECT_NEAR(box.h, c.box.h, 1) << c.pageSize;
    EXPECT_NEAR(box.x, c.box.x, 1) << c.pageSize;
    EXPECT_NEAR(box.y, c.box.y, 1) << c.pageSize;
  }
}

TEST(RasterInputRun, VeryLargeImagesGetTheLargestPdfPage)
{
  TempDir dir;
  struct Case {
    unsigned w, h;
    std::string size, page;
  };
  for (const Case& c : {Case{20000, 10000, "20000x10000", "14400 x 7210 pts"},
                        Case{10000, 20000, "10000x20000", "7210 x 14400 pts"}}) {
    const std::string& size = c.size;
    const std::string& page = c.page;
    const std::string png = dir.path + "/" + size + ".png";
    makeWhitePng(png, c.w, c.h);
    ASSERT_EQ(runQx2023({png, dir.path + "/" + size + ".pdf", "-F=PDF"}).exitStatus, 0) << size;
    EXPECT_EQ(pdfInfo(dir.path + "/" + size + ".pdf", "Page size"), page);
  }
}

// libharu reads no interlaced PNG: the page is made from a plain copy, which does not stay.
TEST(RasterInputRun, AnInterlacedPngBecomesAPdfPage)
{
  TempDir dir;
  const std::string png = dir.path + "/inter.png";
  makeImage({kImages + "im_rgb_150dpi.jpg", "-interlace", "PNG", png});
  const std::string before = readAll(png);
  const RunResult r = runQx2023({png, dir.path + "/inter.pdf", "-F=PDF"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(pdfInfo(dir.path + "/inter.pdf", "Page size"), "420 x 320 pts");
  EXPECT_EQ(filesIn(dir.path), (std::set<std::string>{"inter.png", "inter.pdf"}));
  EXPECT_EQ(readAll(png), before);
}

TEST(RasterInputRun, FailuresWriteNothingAndSaySo)
{
  TempDir dir;
  dir.file("plan.jpg", readAll(kImages + "im_rgb_150dpi.jpg"));
  dir.file("broken.jpg", "not a picture");
  // A header that declares ten billion pixels in a few bytes.
  dir.file("huge.ppm", "P3 100000 100000 255\n0 0 0\n");
  // A group 4 TIFF of sixteen one-bit samples a pixel, on which FreeImage's reader aborts.
  dir.file("fax.tif", readAll("tests/fuzz_regressions/raster_image_fuzzer/crash-0b72863e9ca48e60"));
  struct Case {
    std::string input, output, format, message;
    int exitStatus;
  };
  const Case cases[] = {
      {"plan.jpg", "plan.dwg", "-F=DWG", "Output Format Not Supported for Direct Raster Conversion", 24},
      {"broken.jpg", "broken.svg", "-F=SVG", "Error loading or converting raster file: " + dir.path + "/broken.jpg",
       255},
      {"broken.jpg", "broken.pdf", "-F=PDF", "Error loading or converting raster file: " + dir.path + "/broken.jpg",
       255},
      {"huge.ppm", "huge.svg", "-F=SVG", "Raster image too large: " + dir.path + "/huge.ppm", 255},
      {"fax.tif", "fax.svg", "-F=SVG", "Unsupported Raster Layout: " + dir.path + "/fax.tif", 255},
      {"fax.tif", "fax.pdf", "-F=PDF", "Unsupported Raster Layout: " + dir.path + "/fax.tif", 255},
  };
  for (const Case& c : cases) {
    const RunResult r = runQx2023({dir.path + "/" + c.input, dir.path + "/" + c.output, c.format});
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.output << "\n" << r.out;
    EXPECT_TRUE(hasLine(r.lines(), c.message)) << c.output << "\n" << r.out;
    EXPECT_EQ(filesIn(dir.path), (std::set<std::string>{"plan.jpg", "broken.jpg", "huge.ppm", "fax.tif"})) << c.output;
  }
}
