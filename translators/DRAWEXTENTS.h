// DRAWEXTENTS: the translator of the ".extents" output: one JSON document per run whose "Views"
// array gives, for every view of every converted page, the view's window in drawing units, the
// raster size that shows it and the scale between the two; views other than model space also
// list the model-space texts, circles, block references and polylines with their extents in both
// units. A PNG of the same name beside the output gets a marked copy ("_new.png").
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "FormatCodes.h"
#include "OdGeExtents3d.h"
#include "SFILE.h"
#include "TRANS_BASE2.h"

class OdDbEntity;
struct FIBITMAP;

// Measures an entity's geometric extents; false when it has none. The vector driver hands the
// vectorizer's measure to the writer.
using EntityExtentsFunction = std::function<bool(const OdDbEntity* entity, OdGeExtents3d& box)>;

// The clean-up of MText contents for a JSON string: characters outside ASCII and control
// characters as "\u" escapes, "\n" codes as "\P", every backslash doubled (a doubled one stays
// doubled), one closing and one opening brace taken off the ends.
std::string CleanTextContents(const OdString& text);

// The dotted marks on an image (rows counted from the bottom); nothing happens on a null image
// and pixels outside it are not set.
void DrawDottedBox(FIBITMAP* image, const uint8_t colour[4], int x1, int y1, int x2, int y2);
void DrawDottedLine(FIBITMAP* image, const uint8_t colour[4], int x0, int y0, int x1, int y1);

class DRAWEXTENTS : public TRANS_BASE2, public SFILE {
public:
  DRAWEXTENTS();
  ~DRAWEXTENTS() override;

  // ---- Virtual slots ---------------------------------------------------------------------------
  int OpenOutput() override;
  // Ends the "Views" array and the document and closes the file: 0 when it is complete on disk.
  int CloseOutput() override;
  int OutputDrawing(unsigned char firstPage) override;
  int SupportsEllipses() override { return 1; }
  int FixOutputName(OdString& name) override;
  void FinishDocument() override {}
  int NewPage() override { return 0; }
  int ClearHyperlink() override;
  double GetLineWidthFactor() override { return GetOutputScale(0); }
  double LineweightToWidth(double, int32_t, unsigned char) override { return 0.0; }
  int WriterFlagA() override { return 1; }
  int WriterFlagB() override { return 0; }
  int CanAddColors() override { return 1; }
  int GetOutputFormat() override { return kFormatExtents; }
  int WriterFlagC() override { return 1; }

  int ResetFile();
  void SetEntityExtents(EntityExtentsFunction measure) { m_measure = std::move(measure); }

  std::ostream* m_out = nullptr;

private:
  struct Placement {
    double x1 = 0, y1 = 0;  // the view window's lower left corner, drawing units
    double scale = 0;       // pixels per drawing unit
    double height = 0;      // raster height
    OdGePoint3d shift;      // origin shift of the view
    FIBITMAP* image = nullptr;
  };
  std::ostream& S() { return *m_out; }
  void WriteViewEntities(const Placement& p);
  bool Measure(const OdDbEntity* entity, OdGeExtents3d& box) const;
  void WriteExtentsBlock(const Placement& p, const OdGeExtents3d& e, const OdGeExtents3d& rasterBox, bool lineEnd);
  void ProcessMText(const Placement& p, const OdDbEntity* entity);
  void ProcessCircle(const Placement& p, const OdDbEntity* entity);
  void ProcessInsert(const Placement& p, const OdDbEntity* entity);
  void ProcessPolyline(const Placement& p, const OdDbEntity* entity);

  EntityExtentsFunction m_measure;
  bool m_anyView = false;
  bool m_open = false;
};
