// Entities: objects with graphics, and the properties every one of them carries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OdCmColor.h"
#include "OdDbObject.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

// A hyperlink attached to an entity (extended data of the application "PE_URL").
struct OdDbHyperlink {
  OdString name;           // the URL or file
  OdString description;
  OdString subLocation;
  OdString getDisplayString() const { return description.isEmpty() ? name : description; }
};

struct OdDbEntityExtras {
  std::string proxyGraphics;  // DXF 310 chunks (92 bytes), DWG proxy graphics
  std::string plotStyleName;  // UTF-8 (R2000 files name it; later files give the id)
  std::int16_t shadowMode = 0;
};

class OdDbEntity : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbEntity)
  OdDbEntity() = default;
  OdDbEntity(const OdDbEntity& other);

  // The owning block table record (model space, a layout's paper space or a block).
  OdDbObjectId blockId() const { return ownerId(); }

  OdDbObjectId layerId() const { return m_layerId; }
  OdString layer() const;  // the layer's name; empty when the id is null
  void setLayer(OdDbObjectId id) { m_layerId = id; }
  // Sets the layer by name; false when the drawing has no layer of that name.
  bool setLayer(const OdString& name);

  const OdCmColor& color() const { return m_color; }
  void setColor(const OdCmColor& c) { m_color = c; }
  std::int16_t colorIndex() const { return m_color.colorIndex(); }
  void setColorIndex(std::int16_t index) { m_color.setColorIndex(index); }

  OdDbObjectId linetypeId() const { return m_linetypeId; }
  OdString linetype() const;  // "ByLayer" and the like; empty when unset
  void setLinetype(OdDbObjectId id) { m_linetypeId = id; }
  bool setLinetype(const OdString& name);
  double linetypeScale() const { return m_linetypeScale; }
  void setLinetypeScale(double s) { m_linetypeScale = s; }

  OdDb::LineWeight lineWeight() const { return m_lineWeight; }
  void setLineWeight(OdDb::LineWeight w) { m_lineWeight = w; }

  OdDb::Visibility visibility() const { return m_invisible ? OdDb::kInvisible : OdDb::kVisible; }
  void setVisibility(OdDb::Visibility v) { m_invisible = v == OdDb::kInvisible; }

  OdCmTransparency transparency() const { return m_transparency; }
  void setTransparency(OdCmTransparency t) { m_transparency = t; }

  OdDb::PlotStyleNameType plotStyleNameType() const { return OdDb::PlotStyleNameType(m_plotStyleType); }
  OdDbObjectId plotStyleNameId() const { return m_plotStyleId; }
  OdString plotStyleName() const;
  OdDbObjectId materialId() const { return m_materialId; }

  // Copies layer, colour, line type and scale, line weight, plot style, visibility, transparency.
  void setPropertiesFrom(const OdDbEntity* other);

  std::vector<OdDbHyperlink> hyperlinks() const;
  const std::string* proxyGraphics() const { return m_entityExtras ? &m_entityExtras->proxyGraphics : nullptr; }
  OdDbEntityExtras& entityExtras() { if (!m_entityExtras) m_entityExtras = std::make_unique<OdDbEntityExtras>(); return *m_entityExtras; }
  const OdDbEntityExtras* entityExtrasIfAny() const { return m_entityExtras.get(); }

  // The codecs' view: the properties as the formats store them.
  OdDbObjectId m_layerId, m_linetypeId, m_materialId, m_plotStyleId;
  OdCmColor m_color;
  double m_linetypeScale = 1.0;
  OdCmTransparency m_transparency;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLayer;
  bool m_invisible = false;
  std::uint8_t m_plotStyleType = OdDb::kPlotStyleNameByLayer;
  std::unique_ptr<OdDbEntityExtras> m_entityExtras;
};
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
