/*
 * Runs a translator against a real font map and report file beside the program. Building it loads
 * the map, and its end writes the report, so the translator lives in an inner block and the report
 * is read back after that block closes. The list of unmapped fonts is global and is cleared around
 * each phase.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FontMapFile.h"
#include "ParseCommandLine.h"
#include "ProgramDirectory.h"
#include "TestSupport.h"

namespace {
std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(FontMapFile, ReadWhenTheTranslatorIsBuiltAndReportWrittenWhenItGoes) {
  const std::string map = g_ProgramDirectory + "qx_font_map.txt";
  const std::string report = g_ProgramDirectory + "qx_unmapped_fonts.txt";
  // The stream is a temporary, so the map is closed and on disk before the translator is built.
  std::ofstream(map) << "romans ==> Arial @0.9,1.1\n[stroke]\n  ROMANS.SHX\n";
  g_UnmappedFonts.clear();
  {
    TRANS_BASE2 t;
    ASSERT_EQ(t.m_fontMap.count(L"romans"), 1u);
    EXPECT_EQ(t.m_fontMap[L"romans"].xScale, 0.9);
    EXPECT_EQ(t.IsStrokeFont(L"fonts/romans.shx"), 1);
    OdString alt;
    double xs = 1, ys = 1;
    EXPECT_TRUE(t.MapFont(L"RomanS", alt, xs, ys));
    EXPECT_EQ(ys, 1.1);
  }
  EXPECT_EQ(readAll(report), "No unmapped fonts in CAD file\n");

  // With the clean option off the old report is read back and kept.
  g_UnmappedFonts.clear();
  std::ofstream(report) << "oldfont.shx\n";
  bool clean = gClean;
  gClean = false;
  {
    TRANS_BASE2 t;
    EXPECT_EQ(g_UnmappedFonts.size(), 1u);
    addUnmappedFont(L"newfont.shx");
  }
  // Restored after the block has ended, so the option was off for both reading and writing the
  // report.
  gClean = clean;
  EXPECT_EQ(readAll(report), "oldfont.shx\nnewfont.shx\n");
  g_UnmappedFonts.clear();
  std::filesystem::remove(map);
  std::filesystem::remove(report);
}
