// The HTML page with its SVG drawing, as a browser shows it: headless Chromium takes a screenshot
// of the page and the drawing's ink must be in it.
#include <FreeImage.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "FileUtils.h"
#include "SvgSupport.h"

using BrowserTest = SvgTest;

namespace {

std::string FindChromium() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    const std::string path = findProgram(name);
    if (!path.empty()) return path;
  }
  return {};
}

// Pixels that are clearly not white in a PNG screenshot; -1 when it cannot be read.
long InkPixels(const std::string& png) {
  FIBITMAP* image = FreeImage_Load(FIF_PNG, png.c_str(), 0);
  if (!image) return -1;
  FIBITMAP* rgb = FreeImage_ConvertTo24Bits(image);
  FreeImage_Unload(image);
  long ink = 0;
  for (unsigned y = 0; y < FreeImage_GetHeight(rgb); ++y) {
    const BYTE* row = FreeImage_GetScanLine(rgb, int(y));
    for (unsigned x = 0; x < FreeImage_GetWidth(rgb); ++x) {
      const BYTE* p = row + 3 * x;
      if (p[0] < 160 || p[1] < 160 || p[2] < 160) ++ink;
    }
  }
  FreeImage_Unload(rgb);
  return ink;
}

// Writes <name>.svg and <name>.htm in dir, with a grid of lines when drawn is set, and returns the
// ink of the page's screenshot.
long RenderPage(BrowserTest& t, const std::string& chromium, const std::string& name, bool drawn) {
  DRAWSVG w;
  PrepareWriter(w, t.Path(name + ".svg"));
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  ColorGroupRecord& c = AddColor(AddLayer(v.layers, L"WALLS"), 5);
  if (drawn) {
    for (int i = 0; i <= 20; ++i) {
      c.lines.push_back(Line(0, i * 5.0, 100, i * 5.0));
      c.lines.push_back(Line(i * 5.0, 0, i * 5.0, 100));
    }
  } else {
    c.lines.push_back(Line(0, 0, 0.001, 0));
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(w.OutputDrawing(1), 0);
  w.m_layerNames.append(OdString(L"WALLS"));
  w.FinishDocument();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(XmlProblems(t.Path(name + ".svg")), "");
  EXPECT_TRUE(FileExists(t.Path(name + ".htm")));

  const std::string shot = t.Path(name + ".png");
  std::vector<std::string> argv = {chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--hide-scrollbars", "--user-data-dir=" + t.Path(name + "-profile"),
                                   "--window-size=1000,700", "--screenshot=" + shot};
  // The sandbox cannot start as root (CI runs as root); users of the tests are not root.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back("file://" + t.Path(name + ".htm"));
  const CommandResult r = runProgram(argv, 90);
  EXPECT_FALSE(r.timedOut);
  const long ink = InkPixels(shot);
  // QX_KEEP_SCREENSHOTS=<dir> keeps the pictures for a person to look at.
  if (const char* keep = std::getenv("QX_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(shot, std::string(keep) + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing);
  return ink;
}

}  // namespace

TEST_F(BrowserTest, PageShowsItsDrawing) {
  const std::string chromium = FindChromium();
  ASSERT_FALSE(chromium.empty()) << "chromium is not installed (scripts/install-deps.sh installs it)";
  AddDrawingLayer("WALLS");
  const long empty = RenderPage(*this, chromium, "empty", false);
  const long drawn = RenderPage(*this, chromium, "plan", true);
  ASSERT_GE(empty, 0) << "no screenshot of the empty page";
  ASSERT_GE(drawn, 0) << "no screenshot of the drawing";
  // The page's own controls are ink on both; the grid adds thousands of pixels.
  EXPECT_GT(drawn, empty + 2000) << "empty page " << empty << ", drawn page " << drawn;
}
