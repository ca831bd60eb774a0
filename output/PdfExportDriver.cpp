/*
 * Turns the run's options into parameters for the PDF export module and runs it on an open
 * drawing. ExportPdf leads: it prepares the entities, may zoom the active viewport, fills the flag
 * words, picks the layouts, has the plot styles applied and then calls the exporter. The layout
 * list links the later steps, since both the monochrome style step and the page list read it from
 * the parameters, so it has to be filled first. The drawing is changed in place on the way:
 * transparency, unloaded references, the view and the style sheets.
 */
#include "PdfExportDriver.h"

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "Log.h"
#include "OdAssert.h"
#include "OdDbEntities.h"
#include "OdDbModel.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdGsViewSetup.h"
#include "OdPdfExport.h"
#include "PdfPlotStyles.h"
#include "Unicode.h"

// The program's version text ("V" and the number), as the banner shows it.
extern std::string g_VersionText;

namespace {

constexpr std::uint16_t kGeometryDpi = 600, kColorImageDpi = 400, kBwImageDpi = 400;
const char* const kMakerLine =
    "Brenvik Software https://www.brenvik-software.com https://www.brenvik-software.com/sylmora";

// Export switch -> its bit in the flag word.
struct FlagBit {
  int option;
  std::uint32_t bit;
};
// Switches 8, 13 and 14 have no entry because SecondFlagWord and SearchableTextMask read them. The
// bits do not follow the order of the switches, so a bit cannot be worked out from its number.
constexpr FlagBit kFlagBits[] = {{1, 0x800}, {2, 0x1},   {3, 0x40},   {4, 0x2},    {5, 0x4},
                                 {6, 0x10},  {7, 0x20},  {9, 0x100},  {10, 0x200}, {11, 0x80},
                                 {12, 0x8},  {15, 0x400}, {16, 0x1000}, {17, 0x4000}};

// A block that cannot be opened counts as empty, which keeps its layout out of the print list.
bool holdsEntities(OdDbObjectId blockId)
{
  OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(blockId);
  return block && !block->newIterator()->done();
}

// A paper layout whose overall viewport has no height has never been set up: nothing to print.
bool overallViewHeightSet(const OdDbLayout& layout)
{
  // A layout without a readable overall viewport passes; only one that opens with a height within
  // 1e-10 of zero is turned down.
  OdSmartPtr<OdDbViewport> overall = odDbOpen<OdDbViewport>(layout.overallVportId());
  return !overall || std::fabs(overall->viewHeight()) > 1e-10;
}

bool isClosedOutline(const OdDbEntity* entity)
{
  // A solid has no open form, so its type alone decides; the polylines below are asked for their
  // closed flag.
  if (entity->isKindOf(OdDbSolid::desc()))
    return true;
  if (const OdDbPolyline* light = dynamic_cast<const OdDbPolyline*>(entity))
    return light->isClosed();
  // Both older polyline kinds share one base class that holds the closed flag, and the kind test
  // before the cast makes the static_cast valid.
  if (entity->isKindOf(OdDb2dPolyline::desc()) || entity->isKindOf(OdDb3dPolyline::desc()))
    return static_cast<const OdDbComplexPolyline*>(entity)->isClosed();
  return false;
}

void makeHalfTransparent(OdDbEntity* entity)
{
  // 127 on the scale of 0 to 255 is about one half.
  const OdCmTransparency half(127);
  entity->setTransparency(half);
  // The vertices of these polylines are database entities with a transparency of their own, so
  // each one that opens is set along with its parent.
  if (const OdDbComplexPolyline* polyline = dynamic_cast<const OdDbComplexPolyline*>(entity))
    for (OdDbObjectId vertexId : polyline->vertexIds())
      if (OdSmartPtr<OdDbEntity> vertex = odDbOpen<OdDbEntity>(vertexId, OdDb::kForWrite))
        vertex->setTransparency(half);
}

// Changes the view stored in the drawing's active viewport record, hence the open for write. If
// the table or the record cannot be opened, the view stays as it was.
void zoomActiveViewportToExtents(OdDbDatabase* db)
{
  OdSmartPtr<OdDbViewportTable> table = odDbOpen<OdDbViewportTable>(db->getViewportTableId());
  if (!table)
    return;
  traceMessage("    getActiveViewportId");
  OdSmartPtr<OdDbViewportTableRecord> active =
      odDbOpen<OdDbViewportTableRecord>(table->getActiveViewportId(), OdDb::kForWrite);
  if (!active)
    return;
  traceMessage("    ZoomToExtents");
  odAbstractViewPE().zoomExtents(active.get());
}

std::string hexCode(std::uint32_t code)
{
  char text[16];
  std::snprintf(text, sizeof text, "%x", code);
  return text;
}

}  // namespace

namespace PdfExport {

// With the default switches 1, 2, 3, 6, 9, 15 and 17 set, the bits 0x800, 0x1, 0x40, 0x10, 0x100,
// 0x400 and 0x4000 add up to 0x4d51.
std::uint32_t FlagWord(const CPdfExportOptions& options)
{
  std::uint32_t flags = 0;
  for (const FlagBit& f : kFlagBits)
    if (options.GetExportOption(f.option))
      flags |= f.bit;
  return flags;
}

// Switch 13 gives 2 and switch 14 gives 1, so both together give 3 and neither gives 0.
std::uint16_t SearchableTextMask(const CPdfExportOptions& options)
{
  return std::uint16_t((options.GetExportOption(13) ? 2 : 0) | (options.GetExportOption(14) ? 1 : 0));
}

// The sense is inverted: the word is 1 while switch 8 is off.
std::uint16_t SecondFlagWord(const CPdfExportOptions& options) { return options.GetExportOption(8) ? 0 : 1; }

std::vector<OdString> LayoutsToPrint(const CPdfExportOptions& options, OdDbDatabase* db)
{
  std::vector<OdString> names;
  // The active layout is taken as it is, without the tests for entities and view height that paper
  // layouts go through below.
  if (options.IsActiveLayoutOnly()) {
    OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(db->getActiveLayoutBTRId());
    if (block)
      if (OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(block->getLayoutId()))
        names.push_back(layout->getLayoutName());
    return names;
  }
  OdSmartPtr<OdDbDictionary> layouts = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
  if (!layouts)
    return names;
  for (OdDbDictionaryIteratorPtr it = layouts->newIterator(OdDbDictionary::kDictSorted); !it->done(); it->next()) {
    OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(it->objectId());
    if (!layout)
      continue;
    const OdDbObjectId blockId = layout->getBlockTableRecordId();
    // Model space depends on its own flag alone and is put in front, so it prints first wherever
    // the sorted dictionary lists it. The continue keeps it from the paper layout tests.
    if (blockId == db->getModelSpaceId()) {
      if (options.IsModelSpace())
        names.insert(names.begin(), layout->getLayoutName());
      continue;
    }
    // Any one of the three reasons is enough, and the name is compared without regard to case. A
    // chosen layout must still hold entities and have a view height.
    const bool chosen = options.IsAllLayouts() ||
                        (options.IsCurrentPaperSpace() && blockId == db->getPaperSpaceId()) ||
                        layout->getLayoutName().iCompare(options.GetLayoutName()) == 0;
    if (chosen && holdsEntities(blockId) && overallViewHeightSet(*layout))
      names.push_back(layout->getLayoutName());
  }
  return names;
}

void PrepareDrawing(OdDbDatabase* db)
{
  OdSmartPtr<OdDbBlockTable> blocks = odDbOpen<OdDbBlockTable>(db->getBlockTableId());
  if (!blocks)
    return;
  // The block table holds the layouts' own blocks as well as the block definitions, so outlines
  // drawn through an insert are reached too.
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(true, true); !it->done(); it->step()) {
    OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(it->getRecordId(), OdDb::kForWrite);
    if (!block)
      continue;
    // The label serves the message only: the reference's path if there is one, otherwise the block
    // name.
    const OdString label = block->pathName().isEmpty() ? block->getName() : block->pathName();
    const OdDb::XrefStatus status = block->xrefStatus();
    if (status == OdDb::kXrfUnresolved || status == OdDb::kXrfFileNotFound) {
      printValue("Unresolved XRef", label);
      block->setIsUnloaded(true);
    }
    for (OdDbObjectIteratorPtr entities = block->newIterator(); !entities->done(); entities->step()) {
      OdSmartPtr<OdDbEntity> entity = odDbOpen<OdDbEntity>(entities->objectId(), OdDb::kForWrite);
      if (entity && isClosedOutline(entity.get()))
        makeHalfTransparent(entity.get());
    }
  }
}

}  // namespace PdfExport

int ExportPdf(CPdfExportOptions& options, OdDbDatabase* db)
{
  // Setting all categories also sets the numeric one, so LC_NUMERIC goes back to "C" second; in
  // the other order a locale with a decimal comma would change how numbers are read and written.
  // Both calls act on the whole process.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  PDFExportParams::ColorPolicy policy = PDFExportParams::kNoPolicy;
  // Monochrome wins when both colour modes are set.
  if (options.IsMonochrome())
    policy = PDFExportParams::kMono;
  else if (options.IsGreyscale())
    policy = PDFExportParams::kGrayscale;
  // main keeps the page height as the paper width and the width as the height: swapped back here.
  PDFPageParams page;
  // A sheet 420 mm wide and 297 mm high is held in the options as width 297 and height 420, so the
  // page gets width 420 and height 297.
  page.paperWidth = options.GetPaperHeight();
  page.paperHeight = options.GetPaperWidth();

  try {
    odRegisterPdfExport();
    OdPdfExportModulePtr module = OdPdfExportModule::cast(odrxDynamicLinker()->loadModule(OdString("TD_PdfExport")).get());
    // This module is optional: without it the export goes on and only the OLE objects are left
    // out.
    if (odrxDynamicLinker()->loadModule(OdString("OdOleSsItemHandler")).isNull())
      std::cout << "Ole module hasn't been loaded. Ole objects will not be printed\n";
    if (!db)
      return 0;
    if (!module)
      throw OdError(OdString(L"TD_PdfExport module is missing."));

    PdfExport::PrepareDrawing(db);
    if (options.GetExportOption(1))
      zoomActiveViewportToExtents(db);

    OdPdfExportPtr exporter = module->create();
    PDFExportParams params;
    params.setDatabase(db);
    params.setVersion(PDFExportParams::kPDFv1_5);
    params.setOutputPath(options.GetOutputFile());
    params.setExportFlags(PdfExport::FlagWord(options));
    params.setSearchableTextType(PdfExport::SearchableTextMask(options));
    params.setExportFlags2(PdfExport::SecondFlagWord(options));
    params.setTitle(options.GetOutputFile());
    params.setAuthor(OdString::fromUtf8("Quorvex 2023 " + g_VersionText));
    params.setCreator(OdString::fromUtf8(kMakerLine));
    params.setGeomDPI(kGeometryDpi);
    params.setColorImagesDPI(kColorImageDpi);
    params.setBWImagesDPI(kBwImageDpi);
    params.setHatchDPI(0);
    // Only the lowest bit counts: 3 turns the setting on, 2 does not.
    params.setUseHLR((options.GetExtraFlag() & 1) != 0);
    if (policy != PDFExportParams::kNoPolicy)
      params.setColorPolicy(policy);
    // Modes 1 and 2 pass through and any other value becomes 0.
    const std::int32_t mode = options.GetExtraMode();
    params.setArchived(mode == 1 || mode == 2 ? mode : 0);

    params.layouts() = PdfExport::LayoutsToPrint(options, db);
    ApplyPdfPlotStyles(options, db, params);
    if (params.layouts().empty())
      odAssertFailed("nPages", "brvPdfExport", 858);
    // One copy of the page goes with each layout, so the two lists have equal length. Without
    // switch 1 no page sizes are given here.
    if (options.GetExportOption(1))
      params.pageParams().assign(params.layouts().size(), page);

    const std::uint32_t result = exporter->exportPdf(params);
    if (result != 0) {
      std::cout << "\nPDFPrinter error returned : 0x" << hexCode(result) << ". \n"
                << exporter->exportErrorMessage(result).toUtf8();
      std::cout.flush();
      return 0;
    }
    return 1;
  } catch (const OdError& error) {
    std::cout << "Teigha Error: " << error.description().toUtf8() << "\n\n";
  } catch (...) {
    std::cout << "Unknown Error.\n\n";
  }
  std::cout.flush();
  return 0;
}
