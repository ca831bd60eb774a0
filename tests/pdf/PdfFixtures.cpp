/*
 * Builds small drawings directly in the database and reads finished PDFs back by running
 * command-line tools. addPaperLayout creates a block and a layout that refer to each other, and
 * addLine puts the visible content into a block. pdfInfo, pdfText and renderPage take their bytes
 * from shellOutput and pass on or parse what the tool printed, while qpdfChecks looks only at the
 * exit status. The tools' error output is discarded, so a tool that cannot run shows up as empty
 * text, an unread PdfInfo, an empty PagePixels or false.
 */
#include "PdfFixtures.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "HostServices.h"
#include "OdDbEntities.h"
#include "OdDbModel.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"

OdDbDatabasePtr newDrawing() { return g_Services.createDatabase(true); }

OdDbObjectId addPaperLayout(OdDbDatabase* db, const std::string& name, bool drawn, double paperWidth,
                            double paperHeight)
{
  OdSmartPtr<OdDbBlockTable> blocks = odDbOpen<OdDbBlockTable>(db->getBlockTableId(), OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  block->setNameA("*Paper_Space_" + name);
  // The block joins the table first, because add returns the id that the layout stores and that
  // addLine opens.
  const OdDbObjectId blockId = blocks->add(block.get());
  OdSmartPtr<OdDbLayout> layout = OdDbLayout::createObject();
  layout->m_layoutName = name;
  layout->m_blockRecordId = blockId;
  layout->m_paperWidth = paperWidth;
  layout->m_paperHeight = paperHeight;
  OdSmartPtr<OdDbDictionary> layouts = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true), OdDb::kForWrite);
  const OdDbObjectId layoutId = layouts->setAt(OdString::fromUtf8(name), layout.get());
  // The layout has an id only once the dictionary has taken it, so the link back from the block
  // comes last.
  block->setLayoutId(layoutId);
  if (drawn)
    addLine(db, blockId, 0, 0, 100, 50);
  return layoutId;
}

void addLine(OdDbDatabase* db, OdDbObjectId blockId, double x0, double y0, double x1, double y1, int colorIndex)
{
  OdSmartPtr<OdDbBlockTableRecord> block =
      odDbOpen<OdDbBlockTableRecord>(blockId.isNull() ? db->getModelSpaceId() : blockId, OdDb::kForWrite);
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->setStartPoint(OdGePoint3d(x0, y0, 0));
  line->setEndPoint(OdGePoint3d(x1, y1, 0));
  line->setColorIndex(std::int16_t(colorIndex));
  block->appendOdDbEntity(line.get());
}

std::string shellOutput(const std::string& command)
{
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Appending by length keeps zero bytes, which the binary image read by renderPage can contain.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
      out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

namespace {
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Gives the rest of the line after the name and colon, without leading spaces, or an empty string
// when no line starts with that name. The name goes into the pattern unescaped, so it must hold no
// regex characters.
std::string field(const std::string& text, const std::string& name)
{
  const std::regex line("(^|\n)" + name + ":[ ]*([^\n]*)");
  std::smatch m;
  return std::regex_search(text, m, line) ? m[2].str() : std::string();
}
}  // namespace

PdfInfo pdfInfo(const std::string& path)
{
  PdfInfo info;
  // pdfinfo lists the size of each page only when a page range is given; the large last page
  // covers the whole file.
  const std::string text = shellOutput("pdfinfo -f 1 -l 100000 " + quoted(path) + " 2>/dev/null");
  if (text.empty())
    return info;
  info.read = true;
  info.pages = std::atoi(field(text, "Pages").c_str());
  info.title = field(text, "Title");
  info.author = field(text, "Author");
  info.creator = field(text, "Creator");
  info.version = field(text, "PDF version");
  const std::regex size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts");
  for (std::sregex_iterator it(text.begin(), text.end(), size), end; it != end; ++it)
    info.sizes.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str())});
  return info;
}

bool qpdfChecks(const std::string& path)
{
  return std::system(("qpdf --check " + quoted(path) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string pdfText(const std::string& path) { return shellOutput("pdftotext " + quoted(path) + " - 2>/dev/null"); }

int PagePixels::count(bool (*test)(unsigned char, unsigned char, unsigned char)) const
{
  int n = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    n += test(rgb[i], rgb[i + 1], rgb[i + 2]);
  return n;
}

PagePixels renderPage(const std::string& path, int page, int dpi)
{
  PagePixels pixels;
  const std::string ppm = shellOutput("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) + " -r " +
                                      std::to_string(dpi) + " " + quoted(path) + " 2>/dev/null");
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  in >> magic >> pixels.width >> pixels.height >> maxValue;
  // One whitespace byte separates the header from the pixels and the extraction above leaves it
  // unread. Kept in the stream, it would shift every colour channel by one.
  in.get();
  if (magic != "P6" || pixels.width <= 0 || pixels.height <= 0)
    return PagePixels();
  pixels.rgb.resize(std::size_t(pixels.width) * pixels.height * 3);
  in.read(reinterpret_cast<char*>(pixels.rgb.data()), std::streamsize(pixels.rgb.size()));
  return pixels;
}
