// What the DWF readers (W2D streams and XPS pages) hand over, as entities of the drawing's model
// space: the readers deal with their formats' coordinates and state, this class with the model.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdGePoint2d.h"
#include "OdGeVector2d.h"

class OdDbEntity;

class DwfDrawing {
public:
  // Embedded pictures are written as files into imageDirectory (an image entity refers to a
  // file); with an empty directory they are left out.
  DwfDrawing(OdDbDatabase& db, std::string imageDirectory);

  // The layer of what follows; created on first use. An empty name means layer "0".
  void setLayer(const std::string& utf8Name);
  void setColor(const OdCmColor& color) { m_color = color; }
  void setRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // A stroke width in millimetres on paper; negative: the layer's.
  void setLineWeightMm(double mm);
  void setVisible(bool visible) { m_visible = visible; }

  void addPolyline(const std::vector<OdGePoint2d>& points, bool closed);
  // A filled area of one or more loops (holes by the even-odd rule).
  void addFill(const std::vector<std::vector<OdGePoint2d>>& loops);
  // Filled triangles of a strip: each point with the two before it.
  void addTriangleStrip(const std::vector<OdGePoint2d>& points);
  void addCircle(const OdGePoint2d& center, double radius);
  // An elliptical arc: angles in radians from the major axis, counter-clockwise.
  void addEllipse(const OdGePoint2d& center, const OdGeVector2d& majorAxis, double ratio, double start, double end);
  void addText(const OdGePoint2d& position, double height, double rotation, const std::string& utf8);
  // A picture given as the bytes of a PNG or JPEG file, its lower-left corner at origin and
  // u, v the steps of one pixel along its width and height.
  void addImage(const OdGePoint2d& origin, const OdGeVector2d& u, const OdGeVector2d& v, int columns, int rows,
                const std::string& bytes, const char* extension);

  std::size_t entityCount() const { return m_entities; }
  std::size_t imageCount() const { return m_images; }

private:
  void append(OdDbEntity* entity, bool stroked);
  OdDbDatabase& m_db;
  std::string m_imageDirectory;
  OdDbObjectId m_modelSpace, m_layer;
  OdDbBlockTableRecordPtr m_space;  // opened on the first entity
  std::map<std::string, OdDbObjectId> m_layers;
  OdCmColor m_color = OdCmColor::fromIndex(7);
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLayer;
  bool m_visible = true;
  std::size_t m_entities = 0, m_images = 0;
};
