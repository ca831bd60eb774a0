// DRAWSIMPLESVG: the translator of the simple SVG output: one plain SVG file per non-empty view of
// each page, holding a header with its style block, one group per colour of every shown layer
// with its elements, and the trailer. No block or room groups, no hyperlinks, no handles.
//
// Every file is written straight through the SFILE base's stream; the element counter runs over
// all files of the run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "FormatCodes.h"
#include "SFILE.h"
#include "SvgImages.h"
#include "TRANS_BASE2.h"

// Dash lengths of the simple writer are multiplied by it; its header sets it per file.
extern double g_LineStyleScale;

class DRAWSIMPLESVG : public TRANS_BASE2, public SFILE {
public:
  DRAWSIMPLESVG();
  ~DRAWSIMPLESVG() override;

  // ---- Virtual slots ---------------------------------------------------------------------------
  int OutputDrawing(unsigned char firstPage) override;
  int SupportsEllipses() override { return 1; }
  int FixOutputName(OdString& name) override;
  void FinishDocument() override {}
  void EndDrawing() override {}
  int NewPage() override;
  int SetHyperlink(const OdString&, const OdString&, int32_t = 0) override { return 0; }
  int ClearHyperlink() override;
  double GetLineWidthFactor() override { return GetOutputScale(0); }
  double LineweightToWidth(double width, int32_t space, unsigned char fixedWidth) override;
  int WriterFlagA() override { return 1; }
  int WriterFlagB() override { return 0; }
  int CanAddColors() override { return 1; }
  int GetOutputFormat() override { return kFormatSimpleSvg; }
  int WriterFlagC() override { return 0; }

  // ---- Files -----------------------------------------------------------------------------------
  int ResetFile();
  int BeginFile();
  int StandardizeLayerNames();

  // ---- Header, classes and colour groups -------------------------------------------------------
  void OutputHeader(const ViewRecord& view);
  int OutputTrailer();
  void BuildLineWeightClasses();
  std::string GetLineWeightClass(double width);
  int GetDashArray(const OdString& lineTypeName, std::string& dashArray, double scale);
  int OutputColorGroups(const ViewRecord& view, const OdString& drawingName);
  int OutputColorGroup(const ViewRecord& view, const std::list<LayerRecord>& layers, const OdString& drawingName);

  // ---- Element writers -------------------------------------------------------------------------
  bool OutputFill(const std::vector<PathRecord>& fills, double unused);
  bool OutputTextFonts(std::vector<FontRecord> fonts, const std::string& blockHandle);
  bool OutputText(const std::vector<TextRecord>& texts, const std::string& blockHandle, bool smallFont);
  void OutputEmbeddedImages(const std::vector<ImageRecord>& images);
  bool OutputEllipseGroups(std::vector<EllipseRecord> records, double opacity);
  bool OutputEllipses(std::vector<EllipseRecord>& records, double width, double opacity);
  int OutputLines(const std::vector<LineRecord>& lines);
  int OutputArcs(const std::vector<ArcRecord>& arcs);
  int OutputPoints(const std::vector<PointXY>& points);
  int OutputPath(const std::vector<PathRecord>& paths, bool unused);

  // ---- Members ---------------------------------------------------------------------------------
  std::string m_postfixText;
  OdArray<OdString> m_layerNames;
  std::ostream* m_out = nullptr;
  OdString m_pageBaseName;
  OdString m_basePath;
  int32_t m_viewCounter = 0;
  int32_t m_layoutCounter = 0;
  std::string m_colorText;
  uint64_t m_elementCounter = 0;
  // The line-type scale the run started with: every header scales from it, so a later page's
  // dashes are not shrunk again by the pages before it.
  double m_baseLineTypeScale = 1.0;
  bool m_baseLineTypeScaleTaken = false;
  // A file of the page could not be written completely.
  bool m_writeFailed = false;

private:
  template <class W, class A>
  friend void writeImageElement(W&, const ImageRecord&, A, double, double, const ImageStyle&);
  std::ostream& S() { return *m_out; }
  std::string Id();
  std::string X(double x);
  std::string Y(double y);
  double StrokeWidthOf(const PrimitiveRecord& r);
  void WriteDashArray(const PrimitiveRecord& r);
  void WriteStep(double dx, double dy, double x, double y);
  // Flushes and closes the page file; false when any of its text failed to reach the disk.
  bool CloseFile();
};
