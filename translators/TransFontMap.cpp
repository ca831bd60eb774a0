// The translator's side of the font mapping file and the unmapped-font report (the files
// themselves are read and written by the host services).
#include "FontMapFile.h"
#include "ParseCommandLine.h"
#include "ProgramDirectory.h"
#include "TRANS_BASE2.h"

void TRANS_BASE2::ReadFontMap() { ::ReadFontMap(g_ProgramDirectory, m_fontMap, m_strokeFonts); }

void TRANS_BASE2::ReadUnmappedFonts() { ::ReadUnmappedFonts(g_ProgramDirectory); }

void TRANS_BASE2::ReadUnmappedFontsIfKept() {
  if (!gClean) ReadUnmappedFonts();
}

void TRANS_BASE2::WriteUnmappedFonts() { ::WriteUnmappedFonts(g_ProgramDirectory); }

bool TRANS_BASE2::MapFont(const OdString& name, OdString& alternative, double& xScale, double& yScale) const {
  return ::MapFont(m_fontMap, name, alternative, xScale, yScale);
}
