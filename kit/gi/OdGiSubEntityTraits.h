// The properties an entity's geometry is drawn with: colour, layer, line type, line weight,
// fill. Entities set them through OdGiSubEntityTraits while they draw; the view resolves the
// by-layer and by-block values into the effective traits its receiver reads.
#pragma once

#include <cstdint>

#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdGiTypes.h"

// Keeps an entity's drawing properties as plain values and puts an abstract interface in front of
// them. The record stores colour twice, as an index and as an OdCmColor, and its two colour
// setters update both; the other properties are independent, so their setters may be called in any
// order. OdGiSubEntityTraitsForData joins the two halves: calls on the interface go straight into
// the record it holds. Nothing is checked or resolved on the way, so a by-layer index is read back
// as it was set.
class OdGiSubEntityTraitsData {
public:
  // Index colour 0..257 (0 by block, 256 by layer); 7 when nothing else is known.
  std::int16_t color() const { return m_colorIndex; }
  // Same value as color(). While trueColor() is by-colour this is only the index left from before,
  // so test trueColor().isByColor() before relying on it.
  std::int16_t colorIndex() const { return m_colorIndex; }
  // The colour with its method: by-colour (RGB), by-ACI, by-layer, by-block.
  const OdCmColor& trueColor() const { return m_trueColor; }
  OdDbObjectId layer() const { return m_layer; }
  OdDbObjectId lineType() const { return m_lineType; }
  OdGiFillType fillType() const { return m_fillType; }
  OdDb::LineWeight lineWeight() const { return m_lineWeight; }
  double lineTypeScale() const { return m_lineTypeScale; }
  double thickness() const { return m_thickness; }
  OdCmTransparency transparency() const { return m_transparency; }
  OdDbObjectId plotStyleName() const { return m_plotStyle; }
  OdGsMarker selectionMarker() const { return m_marker; }

  // Writes both forms of the colour, so that an RGB value set earlier does not outlive the new
  // index. The index is stored without a range check; keeping to 0..257 is up to the caller.
  void setColor(std::int16_t index) {
    m_colorIndex = index;
    m_trueColor.setColorIndex(index);
  }
  void setTrueColor(const OdCmColor& c) {
    m_trueColor = c;
    // An RGB colour leaves the old index in place: after setColor(3) and then an RGB colour,
    // colorIndex() still gives 3 while trueColor() gives the RGB. A by-ACI colour 5 makes both 5.
    m_colorIndex = c.isByColor() ? m_colorIndex : c.colorIndex();
  }
  void setLayer(OdDbObjectId id) { m_layer = id; }
  void setLineType(OdDbObjectId id) { m_lineType = id; }
  void setFillType(OdGiFillType t) { m_fillType = t; }
  void setLineWeight(OdDb::LineWeight w) { m_lineWeight = w; }
  void setLineTypeScale(double s) { m_lineTypeScale = s; }
  void setThickness(double t) { m_thickness = t; }
  void setTransparency(OdCmTransparency t) { m_transparency = t; }
  void setPlotStyleName(OdDbObjectId id) { m_plotStyle = id; }
  void setSelectionMarker(OdGsMarker m) { m_marker = m; }

private:
  // Must agree with the index in initialColor(), or a fresh record would report two different
  // colours.
  std::int16_t m_colorIndex = 7;
  OdCmColor m_trueColor = initialColor();
  OdDbObjectId m_layer, m_lineType, m_plotStyle;
  OdGiFillType m_fillType = kOdGiFillNever;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLwDefault;
  double m_lineTypeScale = 1.0;
  double m_thickness = 0.0;
  OdCmTransparency m_transparency;
  OdGsMarker m_marker = kNullSubentIndex;
  static OdCmColor initialColor() { OdCmColor c; c.setColorIndex(7); return c; }
};

// What an entity calls while it draws; every setter may change the effective traits.
class OdGiSubEntityTraits {
public:
  virtual ~OdGiSubEntityTraits() = default;
  virtual void setColor(std::int16_t colorIndex) = 0;
  virtual void setTrueColor(const OdCmColor& color) = 0;
  virtual void setLayer(OdDbObjectId layerId) = 0;
  virtual void setLineType(OdDbObjectId lineTypeId) = 0;
  virtual void setFillType(OdGiFillType fillType) = 0;
  virtual void setLineWeight(OdDb::LineWeight lineWeight) = 0;
  virtual void setLineTypeScale(double scale) = 0;
  virtual void setThickness(double thickness) = 0;
  virtual void setTransparency(OdCmTransparency transparency) = 0;
  // There is no matching getter in this interface, nor one for the plot style name, so code
  // holding only an OdGiSubEntityTraits cannot save and restore these two.
  virtual void setSelectionMarker(OdGsMarker marker) = 0;
  virtual void setPlotStyleName(OdDbObjectId id) = 0;

  virtual std::int16_t color() const = 0;
  // Returned by value, unlike the record's reference, so the result stays unchanged when a later
  // setter runs.
  virtual OdCmColor trueColor() const = 0;
  virtual OdDbObjectId layer() const = 0;
  virtual OdDbObjectId lineType() const = 0;
  virtual OdGiFillType fillType() const = 0;
  virtual OdDb::LineWeight lineWeight() const = 0;
  virtual double lineTypeScale() const = 0;
  virtual double thickness() const = 0;
  virtual OdCmTransparency transparency() const = 0;
};

// The traits set straight on a data record (for drawing into a recorder without a view).
class OdGiSubEntityTraitsForData : public OdGiSubEntityTraits {
public:
  // The only state of this class. Being public, it lets the owner read the selection marker and
  // plot style name, or copy or replace the whole record between entities.
  OdGiSubEntityTraitsData data;
  void setColor(std::int16_t c) override { data.setColor(c); }
  void setTrueColor(const OdCmColor& c) override { data.setTrueColor(c); }
  void setLayer(OdDbObjectId id) override { data.setLayer(id); }
  void setLineType(OdDbObjectId id) override { data.setLineType(id); }
  void setFillType(OdGiFillType t) override { data.setFillType(t); }
  void setLineWeight(OdDb::LineWeight w) override { data.setLineWeight(w); }
  void setLineTypeScale(double s) override { data.setLineTypeScale(s); }
  void setThickness(double t) override { data.setThickness(t); }
  void setTransparency(OdCmTransparency t) override { data.setTransparency(t); }
  void setSelectionMarker(OdGsMarker m) override { data.setSelectionMarker(m); }
  void setPlotStyleName(OdDbObjectId id) override { data.setPlotStyleName(id); }
  std::int16_t color() const override { return data.color(); }
  OdCmColor trueColor() const override { return data.trueColor(); }
  OdDbObjectId layer() const override { return data.layer(); }
  OdDbObjectId lineType() const override { return data.lineType(); }
  OdGiFillType fillType() const override { return data.fillType(); }
  OdDb::LineWeight lineWeight() const override { return data.lineWeight(); }
  double lineTypeScale() const override { return data.lineTypeScale(); }
  double thickness() const override { return data.thickness(); }
  OdCmTransparency transparency() const override { return data.transparency(); }
};
