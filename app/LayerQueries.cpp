// The job's layer switches and space queries, DGN level names, the default SHX fonts, the
// used-font report and the layer-name fix of old text DWF files.
#include "ConversionJob.h"

#include <fstream>
#include <iostream>

#include "FileUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "OdDbModel.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

// Gives null when no drawing is loaded, so callers need just one test before they use the table.
OdDbLayerTablePtr layerTable(OdDb::OpenMode mode)
{
  if (g_Database.isNull())
    return OdDbLayerTablePtr();
  return OdDbLayerTable::cast(g_Database->getLayerTableId().safeOpenObject(mode).get());
}

// Collects the records in a vector so that callers can run over them once per name without a new
// table iterator. The records are opened in the given mode and held by the vector's smart
// pointers.
std::vector<OdDbLayerTableRecordPtr> layerRecords(OdDbLayerTable* table, OdDb::OpenMode mode)
{
  std::vector<OdDbLayerTableRecordPtr> layers;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(it->getRecord(mode).get());
    if (!layer.isNull())
      layers.push_back(layer);
  }
  return layers;
}

// True for a block with no entities too. The class is compared exactly, so an entity of a class
// derived from OdDbViewport counts as content.
bool onlyViewports(const OdDbBlockTableRecord* block)
{
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (!entity.isNull() && entity->isA() != OdDbViewport::desc())
      return false;
  }
  return true;
}

bool hasShxExtension(const OdString& name)
{
  const int dot = name.reverseFind(L'.');
  // mid(dot) keeps the dot, so "romans.SHX" passes and "romans" does not.
  return dot >= 0 && name.mid(dot).iCompare(L".shx") == 0;
}

}  // namespace

// A missing drawing or an unknown layer answers false, the same as a layer that is off or frozen.
bool CConversionJob::IsLayerVisible(const OdString& name) const
{
  OdDbLayerTablePtr table = layerTable(OdDb::kForWrite);
  if (table.isNull())
    return false;
  const OdDbObjectId id = table->getAt(name);
  if (id.isNull())
    return false;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(id.openObject().get());
  return !layer.isNull() && !layer->isOff() && !layer->isFrozen();
}

// Changes the layer in the drawing only; the job's m_layerList is not updated here, as it is by
// the Switch functions. An unknown name is ignored.
void CConversionJob::SetLayerOnOff(const OdString& name, bool on)
{
  OdDbLayerTablePtr table = layerTable(OdDb::kForWrite);
  if (table.isNull())
    return;
  const OdDbObjectId id = table->getAt(name);
  if (id.isNull())
    return;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForWrite).get());
  if (!layer.isNull())
    layer->setIsOff(!on);
}

namespace {

// Opens the layer records once and compares every name with them, ignoring case. The result is 0
// even when a name has no layer; that is only traced.
int switchNamedLayers(CConversionJob& job, const OdArray<OdString>& names, bool on)
{
  traceMessage(on ? "Set Layers On" : "Set Layers Off");
  OdDbLayerTablePtr table = layerTable(OdDb::kForWrite);
  if (table.isNull())
    return 0;
  const std::vector<OdDbLayerTableRecordPtr> layers = layerRecords(table.get(), OdDb::kForWrite);
  for (const OdString& name : names) {
    bool matched = false;
    for (const OdDbLayerTableRecordPtr& layer : layers) {
      if (layer->getName().iCompare(name) == 0) {
        layer->setIsOff(!on);
        matched = true;
      }
    }
    if (!matched)
      traceValue("Unable to find Layer", name);
    // m_layerList is the job's own note of which layers are on, filled by LoadDrawingCompletion,
    // so it has to change together with the drawing's layers.
    for (LayerStateRecord& record : job.m_layerList)
      if (record.name.iCompare(name) == 0)
        record.on = on ? 1 : 0;
  }
  return 0;
}

// Without a drawing the entries of m_layerList are still switched, whereas switchNamedLayers
// returns before it reaches them.
int switchAllLayers(CConversionJob& job, bool on)
{
  traceMessage(on ? "Set All Layers On" : "Set All Layers Off");
  OdDbLayerTablePtr table = layerTable(OdDb::kForWrite);
  if (!table.isNull())
    for (const OdDbLayerTableRecordPtr& layer : layerRecords(table.get(), OdDb::kForWrite))
      layer->setIsOff(!on);
  for (LayerStateRecord& record : job.m_layerList)
    record.on = on ? 1 : 0;
  return 0;
}

}  // namespace

int CConversionJob::SwitchLayersOff(const OdArray<OdString>& names) { return switchNamedLayers(*this, names, false); }
int CConversionJob::SwitchLayersOn(const OdArray<OdString>& names) { return switchNamedLayers(*this, names, true); }
int CConversionJob::SwitchAllLayersOff() { return switchAllLayers(*this, false); }
int CConversionJob::SwitchAllLayersOn() { return switchAllLayers(*this, true); }

bool CConversionJob::IsModelSpaceEmpty() const
{
  if (g_Database.isNull())
    return true;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(g_Database->getModelSpaceId().openObject().get());
  // A single entity of whatever kind makes model space count as filled; viewports are not left out
  // here as they are for paper space.
  return block.isNull() || block->newIterator()->done();
}

// Viewports do not count as content, because a paper space layout normally has a viewport of its
// own even when nothing has been drawn on it.
bool CConversionJob::IsPaperSpaceEmpty() const
{
  if (g_Database.isNull())
    return true;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(g_Database->getPaperSpaceId().openObject().get());
  return block.isNull() || onlyViewports(block.get());
}

// Goes from the layout dictionary to the layout and on to its block. A break anywhere in that path
// answers true, so a caller cannot tell an unknown layout name from an empty layout.
bool CConversionJob::IsLayoutEmpty(const OdString& name) const
{
  if (g_Database.isNull())
    return true;
  OdDbDictionaryPtr layouts = OdDbDictionary::cast(g_Database->getLayoutDictionaryId(true).openObject().get());
  if (layouts.isNull())
    return true;
  OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(layouts->getAt(name).openObject().get());
  if (layout.isNull())
    return true;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(layout->getBlockTableRecordId().openObject().get());
  return block.isNull() || onlyViewports(block.get());
}

// Replaces a list of level numbers such as "5;12" with the names of the layers in use that belong
// to them. False means that the list was left alone; true means that it was rewritten, and it is
// then empty if no layer matched.
bool MapLevelsToLayers(OdString& layerList)
{
  if (layerList.isEmpty())
    return false;
  OdDbLayerTablePtr table = layerTable(OdDb::kForRead);
  if (table.isNull())
    return false;
  // Has to run before the isInUse calls below, which read the usage marks it sets.
  table->generateUsageData();
  OdArray<OdString> levels;
  splitOdString(levels, layerList, OdString(L";"));
  // Emptied only after the split, because the same string now collects the result.
  layerList.empty();
  const std::vector<OdDbLayerTableRecordPtr> layers = layerRecords(table.get(), OdDb::kForRead);
  for (const OdString& level : levels) {
    OdString first = OdString(L"Level ") + level, second = OdString(L"_Level ") + level;
    if (level.iCompare(L"0") == 0) {
      first = L"0";
      second = L"_0";
    }
    for (const OdDbLayerTableRecordPtr& layer : layers) {
      if (!layer->isInUse())
        continue;
      const OdString name = layer->getName();
      const int at = name.find(first);
      // The text must end the name: for level 5, "Level 5" and "Plan Level 5" match, but "Level
      // 51" does not.
      bool matches = at >= 0 && at + first.getLength() == name.getLength();
      if (!matches) {
        const int second_at = name.find(second);
        matches = second_at >= 0 && second_at + second.getLength() == name.getLength();
      }
      if (matches) {
        // The separator goes in only between names, so the list neither starts nor ends with one.
        if (!layerList.isEmpty())
          layerList += L";";
        layerList += name;
      }
    }
  }
  if (isDebugMode())
    printValue("Layers", layerList);
  return true;
}

// Points text styles whose SHX file cannot be found at the default fonts, in the loaded drawing
// itself. The main font and the big font are handled apart, so a style may have just one of them
// replaced.
void CheckDefaultFonts(CConversionJob* job)
{
  if (g_Database.isNull())
    return;
  OdString shxPath, bigFontPath;
  if (!g_DefaultShxFont.isEmpty()) {
    // shxPath stays empty when no default is set or its file is not found, and that alone turns
    // off the replacement below.
    shxPath = g_Services.findFile(g_DefaultShxFont, g_Database.get(), OdDbHostAppServices::kDefault);
    if (shxPath.isEmpty())
      printValue("Default SHX File Not Found", g_DefaultShxFont);
  }
  if (!g_DefaultBigFont.isEmpty()) {
    bigFontPath = g_Services.findFile(g_DefaultBigFont, g_Database.get(), OdDbHostAppServices::kDefault);
    if (bigFontPath.isEmpty())
      printValue("Default BigFont SHX File Not Found", g_DefaultBigFont);
  }
  OdSmartPtr<OdDbTextStyleTable> styles =
      OdDbTextStyleTable::cast(g_Database->getTextStyleTableId().safeOpenObject(OdDb::kForWrite).get());
  for (OdDbSymbolTableIteratorPtr it = styles->newIterator(); !it->done(); it->step()) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (style.isNull())
      continue;
    const OdString font = style->fileName();
    // A style that names a missing "romans.shx" gets the default, while a missing font with
    // another extension, or with none, keeps its name. A style without a font file name is left
    // alone.
    if (!font.isEmpty() && g_Services.findFile(font, g_Database.get(), OdDbHostAppServices::kDefault).isEmpty() &&
        hasShxExtension(font) && !shxPath.isEmpty())
      style->setFileName(shxPath);
    const OdString bigFont = style->bigFontFileName();
    if (!bigFont.isEmpty() &&
        g_Services.findFile(bigFont, g_Database.get(), OdDbHostAppServices::kDefault).isEmpty() &&
        hasShxExtension(bigFont) && !bigFontPath.isEmpty())
      style->setBigFontFileName(bigFontPath);
  }
}

// Writes to standard output one block per text style, and looks each font up with the same
// findFile call that CheckDefaultFonts uses.
void ReportUsedFonts(CConversionJob* job)
{
  if (g_Database.isNull())
    return;
  std::cout << "Used Font Files\n===============\n\n";
  OdSmartPtr<OdDbTextStyleTable> styles =
      OdDbTextStyleTable::cast(g_Database->getTextStyleTableId().safeOpenObject().get());
  for (OdDbSymbolTableIteratorPtr it = styles->newIterator(); !it->done(); it->step()) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(it->getRecord().get());
    if (style.isNull())
      continue;
    const OdString font = style->fileName();
    std::cout << "Font Name:        " << odStringToUtf8(style->getName()) << "\n";
    std::cout << "Filename :        " << odStringToUtf8(font) << "\n";
    const bool missing = g_Services.findFile(font, g_Database.get(), OdDbHostAppServices::kDefault).isEmpty();
    std::cout << (missing ? "   *** MISSING ***   " : "") << "\n";
    const OdString bigFont = style->bigFontFileName();
    // Many styles have no big font, so its line is printed only when one is named; the main font's
    // lines appear for every style.
    if (!bigFont.isEmpty()) {
      std::cout << "BigFont Filename: " << odStringToUtf8(bigFont);
      if (g_Services.findFile(bigFont, g_Database.get(), OdDbHostAppServices::kDefault).isEmpty())
        std::cout << "   *** MISSING ***   ";
      std::cout << "\n";
    }
    std::cout << "\n";
  }
  std::cout.flush();
}

// Measures by seeking to the end and then goes back, so the caller can read on from where it was.
// A failed seek shows as a negative length.
std::streamoff getFileLength(std::istream& stream)
{
  const std::streampos position = stream.tellg();
  stream.seekg(0, std::ios::end);
  const std::streamoff length = stream.tellg();
  stream.seekg(position);
  return length;
}

// Takes the same steps as the function of this name that works on C file handles, here with
// streams and std::string paths. A change to the matching rule belongs in both.
bool FixDwfLayerNames(const std::string& inputPath, const std::string& outputPath, bool overwrite, bool quiet)
{
  std::ifstream in(inputPath, std::ios::binary);
  if (!in) {
    printValue("Could not open input DWF file", inputPath);
    return false;
  }
  if (!overwrite && fileExists(outputPath, false)) {
    printMessage("Output File Exists but -over[write] parameter was not defined");
    printMessage("Program terminating");
    return false;
  }
  const std::streamoff length = getFileLength(in);
  // A negative length gives an empty text, which then fails the header test.
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // Cuts the text to the bytes that really arrived, so a short read leaves no zero bytes at its
  // end.
  text.resize(size_t(in.gcount()));
  if (text.rfind("(DWF V00.55)", 0) != 0)
    return false;

  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    printValue("Could not open output DWF file", outputPath);
    return false;
  }
  bool changed = false;
  size_t start = text.find("(Layer");
  while (start != std::string::npos) {
    const size_t end = text.find(')', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    std::vector<std::string> tokens;
    splitQuoted(tokens, piece, " ");
    // Three tokens with "'')" as the last mean an unnamed layer: "(Layer 12 '')" becomes "(Layer
    // 12 12)", while a layer that has a name is passed over.
    if (tokens.size() == 3 && tokens[2] == "'')") {
      std::string replacement = piece;
      replaceString(replacement, "''", tokens[1]);
      replaceString(text, piece, replacement);
      if (!quiet)
        std::cout << "Replacing \"" << piece << "\" with \"" << replacement << "\"" << std::endl;
      changed = true;
    }
    // The search goes on inside the changed text, one character past the current opcode, so the
    // loop moves forward even when nothing was replaced.
    start = text.find("(Layer", start + 1);
  }
  if (changed)
    out.write(text.data(), std::streamsize(text.size()));
  out.close();
  return changed;
}
