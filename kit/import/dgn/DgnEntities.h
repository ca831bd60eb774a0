// The drawing side of the DGN readers: layers from levels, colours, line weights and styles,
// and the entities that elements become, whatever the version of the file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"

class OdDbEntity;

namespace dgn {

// What an element says of its own look.
struct Symbology {
  int level = 0;
  int colour = 0;  // a colour number of the file: 0..255 (a larger one draws as 0)
  int weight = 0;  // 0..31
  int style = 0;   // 0..7
};

class EntityMaker {
public:
  explicit EntityMaker(OdDbDatabase& db) : m_db(db) {}
  // The file's colour table (256 colours 0xRRGGBB); without one, the default colours.
  void setPalette(const std::uint32_t palette[256]);
  // Each entity made with the colour number of its element, when asked for.
  void keepElementColours(std::vector<std::pair<OdDbObjectId, int>>* out) { m_colours = out; }
  std::size_t entities() const { return m_entities; }
  // The layer of a level is named after it; a level without a name gives "Level N".
  void nameLevel(int level, const OdString& name) { m_levelNames[level] = name; }

  OdCmColor colourFor(int index);
  OdDbObjectId append(OdDbObjectId owner, OdDbEntity* entity, const Symbology& look);

  void point(OdDbObjectId owner, const OdGePoint3d& p, const Symbology& look);
  // A line of no length becomes a point.
  void line(OdDbObjectId owner, const OdGePoint3d& a, const OdGePoint3d& b, const Symbology& look);
  // A closed polyline drops a last point that repeats the first.
  void polyline(OdDbObjectId owner, std::vector<OdGePoint3d> points, bool closed, const Symbology& look);
  void fill(OdDbObjectId owner, const std::vector<OdGePoint3d>& outline, int fillColour, const Symbology& look);
  // An ellipse or arc: the axes along the rotation's x and y, start and sweep (radians, negative
  // clockwise) measured from the first axis.
  void ellipse(OdDbObjectId owner, const OdGePoint3d& centre, double primary, double secondary,
               const OdGeMatrix3d& rotation, double start, double sweep, const Symbology& look);
  void text(OdDbObjectId owner, const OdGePoint3d& origin, double height, double angle, const std::wstring& text,
            const Symbology& look);

private:
  OdDbObjectId layerFor(int level);
  OdDbDatabase& m_db;
  std::uint32_t m_palette[256] = {};
  bool m_hasPalette = false;
  std::int16_t m_nearest[256] = {};
  std::map<int, OdDbObjectId> m_layers;
  std::map<int, OdString> m_levelNames;
  std::vector<std::pair<OdDbObjectId, int>>* m_colours = nullptr;
  std::size_t m_entities = 0;
};

}  // namespace dgn
