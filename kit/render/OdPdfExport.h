// The kit's PDF export module ("TD_PdfExport"): layouts of a drawing drawn as vector pages of one
// PDF file on cairo PDF surfaces. One page per layout name, in the order of the list (an empty
// list prints the active layout); the page size comes from the page record (millimetres) or,
// when that is 0, from the layout's paper. Layers a plot leaves out (not plottable, and
// "Defpoints") are neither drawn nor counted in the extents.
#pragma once

#include <cstdint>
#include <vector>

#include "OdDbDatabase.h"
#include "OdRxModule.h"
#include "OdSmartPtr.h"
#include "OdString.h"

// The size of one page in millimetres and its margins (millimetres, taken off each side).
struct PDFPageParams {
  double paperWidth = 0.0;
  double paperHeight = 0.0;
  double leftMargin = 0.0, rightMargin = 0.0, topMargin = 0.0, bottomMargin = 0.0;
};

// What one export writes: filled field by field by the caller, read by OdPdfExport::exportPdf.
class PDFExportParams {
public:
  enum PDFExportVersions : std::uint16_t { kPDFv1_4 = 14, kPDFv1_5 = 15 };
  // Bits of the flag word the exporter interprets; the other bits are kept and passed on.
  enum PDFExportFlags : std::uint32_t { kZoomToExtentsMode = 0x800 };
  // Bits of the searchable-text mask: TrueType text is written as real (selectable, searchable)
  // text when kSearchableTrueType is set, as outlines otherwise. Shape-font (SHX) text is always
  // drawn as vector strokes: a shape font has no glyph a PDF reader could show.
  enum SearchableTextType : std::uint16_t { kSearchableShx = 1, kSearchableTrueType = 2 };
  enum ColorPolicy : std::uint8_t { kNoPolicy = 0, kMono = 1, kGrayscale = 2 };

  void setDatabase(OdDbDatabase* db) { m_database = db; }
  OdDbDatabase* database() const { return m_database.get(); }
  void setVersion(PDFExportVersions v) { m_version = v; }
  PDFExportVersions version() const { return m_version; }
  // The file the export writes. It replaces an existing file only when the export succeeds.
  void setOutputPath(const OdString& path) { m_outputPath = path; }
  OdString outputPath() const { return m_outputPath; }
  void setExportFlags(std::uint32_t flags) { m_flags = flags; }
  std::uint32_t exportFlags() const { return m_flags; }
  void setSearchableTextType(std::uint16_t mask) { m_searchable = mask; }
  std::uint16_t searchableTextType() const { return m_searchable; }
  void setExportFlags2(std::uint16_t flags) { m_flags2 = flags; }
  std::uint16_t exportFlags2() const { return m_flags2; }
  void setTitle(const OdString& s) { m_title = s; }
  OdString title() const { return m_title; }
  void setAuthor(const OdString& s) { m_author = s; }
  OdString author() const { return m_author; }
  void setCreator(const OdString& s) { m_creator = s; }
  OdString creator() const { return m_creator; }
  // Resolution of the geometry (it sets the chord deviation of curves: one dot on the paper) and
  // of raster images; images are embedded at their own resolution when it is lower.
  void setGeomDPI(std::uint16_t dpi) { m_geomDpi = dpi; }
  std::uint16_t geomDPI() const { return m_geomDpi; }
  void setColorImagesDPI(std::uint16_t dpi) { m_colorImageDpi = dpi; }
  std::uint16_t colorImagesDPI() const { return m_colorImageDpi; }
  void setBWImagesDPI(std::uint16_t dpi) { m_bwImageDpi = dpi; }
  std::uint16_t bwImagesDPI() const { return m_bwImageDpi; }
  // Hatch resolution (0: the geometry's); passed on, the vector pages do not need it.
  void setHatchDPI(std::uint16_t dpi) { m_hatchDpi = dpi; }
  std::uint16_t hatchDPI() const { return m_hatchDpi; }
  // Whether hidden-line removal is asked for; the exporter draws parallel wireframe views only.
  void setUseHLR(bool on) { m_useHlr = on; }
  bool useHLR() const { return m_useHlr; }
  void setColorPolicy(ColorPolicy p) { m_colorPolicy = p; }
  ColorPolicy colorPolicy() const { return m_colorPolicy; }
  // The archive mode (1 or 2, 0 none); passed on, the pages are the same in every mode.
  void setArchived(std::int32_t mode) { m_archived = mode; }
  std::int32_t archived() const { return m_archived; }

  // The layouts to draw, one page each, in this order.
  std::vector<OdString>& layouts() { return m_layouts; }
  const std::vector<OdString>& layouts() const { return m_layouts; }
  // Page i belongs to layout i; a layout without a record (or with a 0 size) takes its paper.
  std::vector<PDFPageParams>& pageParams() { return m_pages; }
  const std::vector<PDFPageParams>& pageParams() const { return m_pages; }

  // Where the plot style tables named by the layouts are found (";"-separated directories; empty:
  // no tables are applied).
  void setPlotStyleDirectories(const OdString& list) { m_plotStyleDirectories = list; }
  OdString plotStyleDirectories() const { return m_plotStyleDirectories; }

private:
  OdDbDatabasePtr m_database;
  PDFExportVersions m_version = kPDFv1_5;
  OdString m_outputPath, m_title, m_author, m_creator, m_plotStyleDirectories;
  std::uint32_t m_flags = 0;
  std::uint16_t m_searchable = 0, m_flags2 = 0;
  std::uint16_t m_geomDpi = 600, m_colorImageDpi = 400, m_bwImageDpi = 400, m_hatchDpi = 0;
  bool m_useHlr = false;
  ColorPolicy m_colorPolicy = kNoPolicy;
  std::int32_t m_archived = 0;
  std::vector<OdString> m_layouts;
  std::vector<PDFPageParams> m_pages;
};

// The export's results: 0 when the file was written.
enum PDFResult : std::uint32_t {
  exOk = 0,
  exNoDatabase = 0x0001,
  exNoOutputFile = 0x0002,
  exNoLayouts = 0x0003,
  exLayoutNotFound = 0x0004,
  exUnsupportedVersion = 0x0005,
  exInvalidPageSize = 0x0006,
  exCannotCreateFile = 0x0007,
  exCannotWriteFile = 0x0008,
  exDrawingFailed = 0x0009,
};

// Millimetres to points and back, so that a size in points survives the trip through
// millimetres exactly (612 pt, 215.9 mm, 612 pt).
double pdfPointsToMillimetres(double points);
double pdfMillimetresToPoints(double millimetres);

class OdPdfExport : public OdRxObject {
public:
  OD_RX_DECLARE(OdPdfExport)
  // Writes the PDF; a PDFResult. The output file appears only when the whole export succeeded.
  virtual std::uint32_t exportPdf(PDFExportParams& params);
  // The text of a result code.
  virtual OdString exportErrorMessage(std::uint32_t code) const;
};
using OdPdfExportPtr = OdSmartPtr<OdPdfExport>;

class OdPdfExportModule : public OdRxModule {
public:
  OD_RX_DECLARE(OdPdfExportModule)
  OdPdfExportPtr create() const;
};
using OdPdfExportModulePtr = OdSmartPtr<OdPdfExportModule>;

// Makes "TD_PdfExport" and "OdOleSsItemHandler" (OLE frames are drawn on the pages through the
// kit's item handler) loadable. Safe to call more than once.
void odRegisterPdfExport();
